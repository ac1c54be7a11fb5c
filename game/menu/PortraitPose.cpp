// The object's place by the window's shape.
#include "game/menu/PortraitPose.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"

namespace game {

void PortraitPose::start() {
    place();
}

void PortraitPose::update() {
    // Every frame: a window turned or resized moves the object at once.
    place();
}

std::optional<engine::Vec3> PortraitPose::framedPosition() const {
    if (!framing || !framing->canvas) return std::nullopt;
    const engine::GameObject* camObj = engine().findWithTag("MainCamera");
    const engine::Camera* cam = camObj ? camObj->getComponent<engine::Camera>() : nullptr;
    const engine::Input& in = engine().input();
    if (!cam || in.screenWidth <= 0 || in.screenHeight <= 0) return std::nullopt;
    const float w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
    const float t = std::tan(glm::radians(cam->verticalFov(w / h)) * 0.5f);
    const float s = framing->canvas->scaleFactor();
    const auto safe = framing->canvas->safeRect();
    // The depth at which a world unit spans the wanted canvas units, then the point seen there.
    const float depth = h * 0.5f / (framing->canvasPerUnit * s * t);
    const float px = (safe.x + safe.w * 0.5f) * s, py = (safe.y + safe.h * 0.5f + framing->canvasY) * s;
    const engine::Vec3 eye = camObj->transform().position();
    const engine::Vec3 seen(eye.x + (2 * px / w - 1) * depth * t * w / h,
                            eye.y + (1 - 2 * py / h) * depth * t, eye.z + depth);
    return seen - transform().localRotation() * framing->aim;
}

void PortraitPose::place() {
    const engine::Input& in = engine().input();
    const bool upright = in.screenHeight > in.screenWidth;
    const std::optional<engine::Vec3> euler = upright ? portraitEuler : landscapeEuler;
    if (euler) transform().setLocalEulerAngles(*euler);
    std::optional<engine::Vec3> framed = upright ? framedPosition() : std::nullopt;
    transform().setLocalPosition(framed ? *framed : (upright ? portrait : landscape));
}

}  // namespace game
