// Keeps a 3D object where the screen's shape wants it: one local position in a landscape window and
// another in a portrait one (the garage stage beside the parts, or above them on an upright phone).
#pragma once

#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace game {

class PortraitPose : public engine::Component {
public:
    void start() override;
    void update() override;

    engine::Vec3 landscape{0, 0, 0};
    engine::Vec3 portrait{0, 0, 0};

private:
    void place();
};

}  // namespace game
