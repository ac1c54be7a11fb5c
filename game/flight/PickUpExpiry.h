// How a pick-up pool (the solo run's or the room's) lets its pick-ups go: one that is hidden was taken
// by a satellite and frees its slot; one left lying `lifeTime` seconds is taken back and hidden.
#pragma once

#include <cstddef>

#include "engine/GameObject.h"

namespace game::flight {

template <class Pool>
void expirePickUps(Pool& pool) {
    for (int k = 0; k < Pool::kCount; ++k) {
        const auto s = static_cast<std::size_t>(k);
        if (pool.sost[s] != 1 || pool.timeStart[s] == 0 || !pool.g[s]) continue;
        if (!pool.g[s]->activeSelf()) {
            pool.sost[s] = 0;
        } else if (pool.timer - pool.timeStart[s] >= pool.lifeTime) {
            pool.sost[s] = 0;
            pool.g[s]->setActive(false);
        }
    }
}

}  // namespace game::flight
