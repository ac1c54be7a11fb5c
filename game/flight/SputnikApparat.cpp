/*
 * Leaves one satellite model in play and strips the rest from the caller's arrays. Enabling
 * destroys the unused models and clears their slots, so those arrays are the only record of what
 * is left; disabling then merely hides the chosen model.
 */
#include "game/flight/SputnikApparat.h"

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"

namespace game::flight {

engine::GameObject* SputnikApparat::enable(engine::Engine& e, Models& apparat, Colliders* colliders,
                                           engine::TrailRenderer* trail, int m) {
    if (m < 0 || m >= kModelCount) return nullptr;
    for (std::size_t i = 0; i < apparat.size(); ++i) {
        // The choice is final for these arrays: after a call with 1, a call with 2 finds slot 2
        // already cleared and returns null.
        if (static_cast<int>(i) == m) continue;
        if (apparat[i]) e.destroy(*apparat[i]);
        apparat[i] = nullptr;
        if (colliders) {
            if ((*colliders)[i]) (*colliders)[i]->enabled = false;
            (*colliders)[i] = nullptr;
        }
    }
    const auto s = static_cast<std::size_t>(m);
    engine::GameObject* air = apparat[s];
    if (air) air->setActive(true);
    if (colliders && (*colliders)[s]) (*colliders)[s]->enabled = true;
    if (trail) {
        trail->enabled = m == 0;
        trail->emitting = m == 0;
        // Clearing drops the points of an earlier flight, which would otherwise be drawn joined to
        // the new position.
        if (m == 0) trail->clear();
    }
    return air;
}

void SputnikApparat::disable(Models& apparat, Colliders* colliders, engine::TrailRenderer* trail, int m) {
    if (m < 0 || m >= kModelCount) return;
    const auto s = static_cast<std::size_t>(m);
    if (apparat[s]) apparat[s]->setActive(false);
    if (colliders && (*colliders)[s]) (*colliders)[s]->enabled = false;
    if (m == 0 && trail) {
        trail->emitting = false;
        trail->enabled = false;
    }
}

}  // namespace game::flight
