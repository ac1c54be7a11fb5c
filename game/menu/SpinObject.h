// Turns its object steadily about an axis: the menu's Earth and the model on the garage stage.
#pragma once

#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace game {

class SpinObject : public engine::Component {
public:
    void update() override;

    engine::Vec3 axis{0, 1, 0};
    float degreesPerSecond = 5.0f;
    // True: the axis is the object's own (a tilted globe turns about its tilted pole); false: the
    // parent's frame (a model on a turntable).
    bool ownAxis = false;
};

}  // namespace game
