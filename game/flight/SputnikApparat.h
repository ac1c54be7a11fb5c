// The three satellite models a scene carries (apparat) and the one in play: armed with its collider and,
// for Sputnik 1, its trail; the other two removed. Shared by the solo, race and ghost satellites.
#pragma once

#include <array>

#include "game/core/SputnikModels.h"

namespace engine {
class Collider;
class Engine;
class GameObject;
class TrailRenderer;
}  // namespace engine

namespace game::flight {

struct SputnikApparat {
    static constexpr int kModelCount = SputnikModels::kModelCount;
    using Models = std::array<engine::GameObject*, kModelCount>;
    // Ghosts fly without colliders: they pass no cities and take no towers.
    using Colliders = std::array<engine::Collider*, kModelCount>;

    // Shows model `m` with its collider and removes the other two for the rest of the scene (a second
    // call finds nothing left to remove); the trail runs for model 0 only. Returns the model in play,
    // null for a number outside 0..2 (nothing changes then).
    static engine::GameObject* enable(engine::Engine& e, Models& apparat, Colliders* colliders,
                                      engine::TrailRenderer* trail, int m);
    // Hides model `m`, its collider and (model 0) its trail.
    static void disable(Models& apparat, Colliders* colliders, engine::TrailRenderer* trail, int m);
};

}  // namespace game::flight
