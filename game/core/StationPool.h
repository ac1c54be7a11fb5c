// What the station pools and the pick-up pools of the solo run and the room share: lighting a slot at
// a row of the station table, and linking each slot's object at start.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/StateDump.h"
#include "engine/Transform.h"
#include "game/core/StationTable.h"

namespace game::stationPool {

// Slot `s` of `pool` lit at table row `row` at the pool's time: placed and upright there, and shown.
template <class Pool>
void lightSlot(Pool& pool, std::size_t s, int row) {
    const StationTable& table = StationTable::instance();
    pool.timeStart[s] = pool.timer;
    pool.sost[s] = 1;
    pool.position[s] = row;
    pool.t[s]->setPosition(table.position(row));
    pool.t[s]->setEulerAngles(table.rotation(row));
    pool.g[s]->setActive(true);
}

// Pick-up slot `s` of `pool` shown at table row `row` as power-up `kind`.
template <class Pool>
void showPickUp(Pool& pool, std::size_t s, int row, int kind) {
    engine::Transform& tr = pool.t[s] ? *pool.t[s] : pool.g[s]->transform();
    const StationTable& table = StationTable::instance();
    tr.setPosition(table.position(row));
    tr.setEulerAngles(table.rotation(row));
    if (pool.gTuningScript[s]) pool.gTuningScript[s]->setTipe(kind);
    pool.g[s]->setActive(true);
}

// Each pick-up slot's state and table row for the pool's dump, with the kind it shows when `withKind`.
template <class Pool>
void dumpPickUps(const Pool& pool, engine::StateDump& out, bool withKind) {
    for (int k = 0; k < Pool::kCount; ++k) {
        const auto s = static_cast<std::size_t>(k);
        const std::string n = std::to_string(k);
        out.add("sost" + n, pool.sost[s]);
        out.add("position" + n, pool.position[s]);
        if (withKind) out.add("tipe" + n, pool.gTuningScript[s] ? pool.gTuningScript[s]->tipe : -1);
    }
}

// Each pick-up slot's transform and power-up component, from its object; a slot without an object is
// logged as never coming out. `Script` is the pick-up's component.
template <class Script, class Pool>
void linkPickUps(Pool& pool, const char* name) {
    for (int k = 0; k < Pool::kCount; ++k) {
        const auto s = static_cast<std::size_t>(k);
        if (!pool.g[s]) {
            pool.engine().log().warning(
                engine::cat(name, ": pick-up ", k, " has no object; it never comes out"));
            continue;
        }
        if (!pool.t[s]) pool.t[s] = &pool.g[s]->transform();
        if (!pool.gTuningScript[s])
            pool.gTuningScript[s] = pool.g[s]->template getComponentInChildren<Script>(true);
    }
}

}  // namespace game::stationPool
