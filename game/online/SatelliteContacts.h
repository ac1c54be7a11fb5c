// SatelliteContacts: the other satellites one satellite is touching, so that a pass counts as one
// collision whatever colliders the two models carry (Sputnik 2's wings touch as well as its hull).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}  // namespace engine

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
    std::vector<std::uint64_t> touching_;  // instance ids
};

}  // namespace game
