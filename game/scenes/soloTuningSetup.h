// The solo run's power-ups: the pick-up pool with its two pick-ups and their kind displays, the noose
// with its ring of loops, Sputnik 2's breakaway wings, and the motion of the satellite's coin and
// pick-up collect effects.
#pragma once

#include <cstddef>

#include "engine/GameObject.h"
#include "game/core/EngineFwd.h"
#include "game/flight/tuningOnlineScript.h"

namespace game {

class BallController;
class tunScript;
class udavkaScript;

// The pool "tuningManager" with the pick-ups "tuning0" and "tuning1" (tag "tuning", hidden until put
// out), the noose "udavka" with its loops "petlya0".."petlya39" (tag "petlya", hidden until laid), a
// break-off rule on each wing of Sputnik 2, and the flight of the collect effects. Build the
// satellite first: it takes the pool and the noose, and hears of a contact before the other side.
tunScript& setupTuning(engine::Engine& e, BallController& ball);

// One pick-up object "tuning<k>" (tag "tuning", hidden) with its trigger, cage and kind display
// (tuningOnlineScript showing the first kind of its slot); the online room builds its pick-ups so too.
engine::GameObject& buildPickUp(engine::Engine& e, int k);
// The noose "udavka" with its loops, bound to no satellite yet; the online room builds one per copy.
udavkaScript& buildNoose(engine::Engine& e);

// Fills a pick-up pool (the solo run's or the room's) with pick-ups "tuning0".. built as above.
template <class Pool>
void buildPickUps(engine::Engine& e, Pool& pool) {
    for (int k = 0; k < Pool::kCount; ++k) {
        engine::GameObject& pu = buildPickUp(e, k);
        const auto s = static_cast<std::size_t>(k);
        pool.g[s] = &pu;
        pool.t[s] = &pu.transform();
        pool.gTuningScript[s] = pu.getComponent<tuningOnlineScript>();
    }
}

}  // namespace game
