// The hit marker's ring: play it, then hide the marker when it has burnt out.
#include "game/solo/dopCircleVzriv.h"

#include "engine/GameObject.h"
#include "engine/Visual.h"

namespace game {

void dopCircleVzriv::startVzriv() {
    if (auto* ring = gameObject().getComponentInChildren<engine::ParticleEffect>(true)) ring->play();
    // A restarted ring burns for its full time again.
    cancelInvoke("stopVzriv");
    invoke("stopVzriv", lifeTime, [this] { stopVzriv(); });
}

void dopCircleVzriv::stopVzriv() {
    gameObject().setActive(false);
}

}  // namespace game
