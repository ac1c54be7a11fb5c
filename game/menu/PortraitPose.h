// Keeps a 3D object where the screen's shape wants it: one local pose in a landscape window and
// another in a portrait one (the garage stage beside the parts, or above them on an upright phone).
// Upright it can also be framed against the UI: placed so a point of it shows at a height of the
// canvas and at a size in canvas units, whatever the phone's length.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace engine {
class UICanvas;
}

namespace game {

class PortraitPose : public engine::Component {
public:
    void start() override;
    void update() override;

    engine::Vec3 landscape{0, 0, 0};
    engine::Vec3 portrait{0, 0, 0};
    // Turned differently upright (Euler degrees); none: the object keeps its rotation.
    std::optional<engine::Vec3> landscapeEuler, portraitEuler;

    // Upright framing: `aim` (a local point) shows `canvasY` units below the canvas's safe centre, and
    // one world unit there spans `canvasPerUnit` canvas units. Replaces `portrait` when set.
    struct Framing {
        const engine::UICanvas* canvas = nullptr;
        float canvasY = 0;
        float canvasPerUnit = 80;
        engine::Vec3 aim{0};
    };
    std::optional<Framing> framing;

    // The local position that frames the object so, seen by the main camera; none without a camera.
    std::optional<engine::Vec3> framedPosition() const;

private:
    void place();
};

}  // namespace game
