/*
 * Keeps the satellites one satellite is touching, so that begin() answers true once per pass. An
 * entry stays until prune() finds its satellite gone or no enabled colliders overlapping, so
 * prune() has to run before a later pass can count. Collider pointers are cached, and one
 * hierarchy version covers both the own ones and those of the touching satellites.
 */
#include "game/online/SatelliteContacts.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace game {

namespace {

std::vector<const engine::Collider*> collidersOf(const engine::GameObject& g) {
    const auto all = g.getComponentsInChildren<engine::Collider>();
    return {all.begin(), all.end()};
}

const engine::GameObject* find(const std::vector<engine::GameObject*>& satellites, std::uint64_t id) {
    const auto it = std::find_if(satellites.begin(), satellites.end(), [id](const engine::GameObject* g) {
        return g && !g->isDestroyed() && g->instanceId() == id;
    });
    return it == satellites.end() ? nullptr : *it;
}

bool overlapping(const std::vector<const engine::Collider*>& a,
                 const std::vector<const engine::Collider*>& b) {
    for (const engine::Collider* x : a) {
        // The cache also holds disabled colliders, so their state is tested on each check.
        if (!x->isActiveAndEnabled()) continue;
        for (const engine::Collider* y : b)
            if (y->isActiveAndEnabled() && engine::overlaps(x->world(), y->world())) return true;
    }
    return false;
}

}  // namespace

bool SatelliteContacts::begin(const engine::GameObject& other) {
    const std::uint64_t id = other.instanceId();
    if (std::any_of(touching_.begin(), touching_.end(), [id](const Touch& t) { return t.id == id; }))
        return false;
    // Collected at once, because refresh() does nothing while the hierarchy version stands still
    // and would leave the new entry without colliders.
    touching_.push_back({id, collidersOf(other)});
    return true;
}

void SatelliteContacts::refresh(const engine::Engine& e, const engine::GameObject& self,
                                const std::vector<engine::GameObject*>& satellites) {
    if (known_ && version_ == e.hierarchyVersion()) return;
    mine_ = collidersOf(self);
    for (Touch& t : touching_)
        if (const engine::GameObject* g = find(satellites, t.id)) t.colliders = collidersOf(*g);
    version_ = e.hierarchyVersion();
    known_ = true;
}

void SatelliteContacts::prune(const engine::GameObject& self,
                              const std::vector<engine::GameObject*>& satellites) {
    // A satellite gone from the list is dropped before its colliders could be read.
    std::erase_if(touching_, [&](const Touch& t) { return !find(satellites, t.id); });
    // With nothing touching, the own colliders are not needed; a stale cache is caught by its
    // version at the next refresh.
    if (touching_.empty()) return;
    refresh(self.engine(), self, satellites);
    std::erase_if(touching_, [&](const Touch& t) { return !overlapping(mine_, t.colliders); });
}

}  // namespace game
