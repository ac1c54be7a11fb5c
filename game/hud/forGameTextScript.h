// forGameTextScript: a caption in the race scene that turns with the camera, so it always reads face on.
#pragma once

#include <functional>

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace game {

class forGameTextScript : public engine::Component {
public:
    // The camera. The race scene hands in its run manager's camera; left empty, the camera tagged
    // "MainCamera" is taken when the scene starts.
    engine::Transform* tr = nullptr;
    // Whether the race is under way and not ended, as its run manager reports it; unset, always.
    std::function<bool()> isRunning;

    void start() override;
    void update() override;
};

}  // namespace game
