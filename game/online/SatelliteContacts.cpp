#include "game/online/SatelliteContacts.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace game {

namespace {

bool touching(const engine::GameObject& a, const engine::GameObject& b) {
    const auto mine = a.getComponentsInChildren<engine::Collider>();
    const auto theirs = b.getComponentsInChildren<engine::Collider>();
    for (const engine::Collider* x : mine) {
        if (!x->isActiveAndEnabled()) continue;
        for (const engine::Collider* y : theirs)
            if (y->isActiveAndEnabled() && engine::overlaps(x->world(), y->world())) return true;
    }
    return false;
}

}  // namespace

bool SatelliteContacts::begin(const engine::GameObject& other) {
    const std::uint64_t id = other.instanceId();
    if (std::find(touching_.begin(), touching_.end(), id) != touching_.end()) return false;
    touching_.push_back(id);
    return true;
}

void SatelliteContacts::prune(const engine::GameObject& self,
                              const std::vector<engine::GameObject*>& satellites) {
    std::erase_if(touching_, [&](std::uint64_t id) {
        const auto it = std::find_if(satellites.begin(), satellites.end(), [id](const engine::GameObject* g) {
            return g && !g->isDestroyed() && g->instanceId() == id;
        });
        return it == satellites.end() || !touching(self, **it);
    });
}

}  // namespace game
