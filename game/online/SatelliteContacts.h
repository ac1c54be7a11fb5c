// SatelliteContacts: the other satellites one satellite is touching, so that a pass counts as one
// collision whatever colliders the two models carry (Sputnik 2's wings touch as well as its hull).
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/EngineFwd.h"

namespace game {

class SatelliteContacts {
public:
    // True when `other` was not touching yet: a pass begins and its collision counts.
    bool begin(const engine::GameObject& other);
    // Forgets the satellites that no collider of `self` overlaps any more, and those gone from
    // `satellites`, so the next pass counts again.
    void prune(const engine::GameObject& self, const std::vector<engine::GameObject*>& satellites);
    bool empty() const { return touching_.empty(); }

private:
    struct Touch {
        std::uint64_t id = 0;  // the other's instance id
        std::vector<const engine::Collider*> colliders;
    };
    // The colliders of a satellite's hierarchy, found again only when the engine's hierarchy changed
    // (a collider added or removed, a wing broken off): a pass is checked every step.
    void refresh(const engine::Engine& e, const engine::GameObject& self,
                 const std::vector<engine::GameObject*>& satellites);

    std::vector<Touch> touching_;
    std::vector<const engine::Collider*> mine_;
    std::uint64_t version_ = 0;
    bool known_ = false;  // mine_ and the colliders of the touching ones hold for version_
};

}  // namespace game
