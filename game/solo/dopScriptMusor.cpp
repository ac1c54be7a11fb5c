// Placing a debris group opposite the satellite.
#include "game/solo/dopScriptMusor.h"

#include "engine/Transform.h"

namespace game {

void dopScriptMusor::zapusk(engine::Transform& t) {
    // The opposite point through the globe's centre: a satellite at (0, 0, 21) puts the pieces at
    // (0, 0, -21), facing (0, 0, 1).
    const engine::Vec3 p = -t.position();
    const float len = glm::length(p);
    for (engine::Transform* piece : m) {
        if (!piece) continue;
        piece->setPosition(p);
        // At the centre there is no inward direction, so the rotation is kept.
        if (len <= 0) continue;
        const engine::Vec3 inward = -p / len;
        const engine::Quat r = piece->rotation();
        piece->setRotation(
            glm::normalize(engine::rotationBetween(glm::normalize(engine::forwardOf(r)), inward) * r));
    }
}

}  // namespace game
