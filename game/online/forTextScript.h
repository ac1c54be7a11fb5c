// forTextScript: the floating name label over a room satellite. It turns with the run manager's camera
// while the run is under way, so every nickname reads upright and face on, and it stands close above its
// satellite as the camera sees it, whichever way that satellite heads.
#pragma once

#include "game/hud/forGameTextScript.h"

namespace game {

class forTextScript : public forGameTextScript {
public:
    // World units over the satellite's centre along the camera's up, clear of the model's antennas.
    static constexpr float kLift = 1.35f;
    // And toward the camera, so the model never hides it.
    static constexpr float kToCamera = 0.6f;

    void start() override;
    void update() override;
};

}  // namespace game
