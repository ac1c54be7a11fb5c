// Steady rotation by frame time.
#include "game/menu/SpinObject.h"

#include "engine/Engine.h"

namespace game {

// Turns the object by speed times frame time, so 90 degrees per second over 0.5 s gives 45.
void SpinObject::update() {
    const float angle = degreesPerSecond * engine().time().deltaTime;
    if (angle == 0.0f) return;
    engine::Transform& t = transform();
    const engine::Quat turn = engine::angleAxisDeg(angle, axis);
    // Normalizing keeps rounding errors from building up over many frames.
    t.setLocalRotation(glm::normalize(ownAxis ? t.localRotation() * turn : turn * t.localRotation()));
}

}  // namespace game
