// forTextScript: the floating name label over a room satellite. It turns with the run manager's camera
// while the run is under way, so every nickname reads upright and face on.
#pragma once

#include "game/hud/forGameTextScript.h"

namespace game {

class forTextScript : public forGameTextScript {
public:
    void start() override;
};

}  // namespace game
