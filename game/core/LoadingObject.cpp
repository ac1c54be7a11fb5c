// Finding the loading object that serves the scenes.
#include "game/core/LoadingObject.h"

#include <cstdint>
#include <limits>

#include "engine/Engine.h"

namespace game {

LoadingObject* LoadingObject::find(const engine::Engine& e) {
    // The survivor is always the oldest: every later one is a duplicate on its way out.
    LoadingObject* best = nullptr;
    std::uint64_t bestId = std::numeric_limits<std::uint64_t>::max();
    for (engine::GameObject* g : e.findGameObjectsWithTag(kName)) {
        auto* z = g->getComponent<LoadingObject>();
        if (z && g->instanceId() < bestId) {
            best = z;
            bestId = g->instanceId();
        }
    }
    return best;
}

}  // namespace game
