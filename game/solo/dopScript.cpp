// The station pool's schedule: one new station a little over a second after the last, expiry after
// `onDeltaTime`, and slots freed once the satellite has hidden a station it took.
#include "game/solo/dopScript.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/core/LocalTime.h"
#include "game/core/StationPool.h"
#include "game/core/StationTable.h"
#include "game/run/RunHost.h"

namespace game {

int dopScript::clockSeed(const engine::Engine& e) {
    return LocalTime::clockSeed(e);
}

void dopScript::start() {
    rnd.initState(clockSeed(engine()));
    for (int i = 0; i < kSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (!t[s] && g[s]) t[s] = &g[s]->transform();
    }
    // Everyone who reads the pool (the satellite's pointers and magnet) can trust totalCount.
    if (const int n = usable(); n != totalCount) {
        engine().log().warning(engine::cat("dopScript: totalCount ", totalCount, " clamped to ", n,
                                           " (pool of ", kSlots, " slots, ", n, " with a station object)"));
        totalCount = n;
    }
}

int dopScript::usable() const {
    const int n = std::clamp(totalCount, 0, kSlots);
    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (!g[s] || !t[s]) return i;
    }
    return n;
}

bool dopScript::isRunning() const {
    switch (tipeManager) {
        case kManagerSolo:
        case kManagerGonki: {
            // The solo run's pool, or one placed in a race: only while that mode's run is on.
            const RunHost* run = RunHost::of(engine());
            const RunHost::Mode mode =
                tipeManager == kManagerSolo ? RunHost::Mode::Solo : RunHost::Mode::Race;
            return run && run->mode() == mode && run->running();
        }
        default:
            return true;
    }
}

void dopScript::fixedUpdate() {
    if (!isRunning()) return;
    step(engine().time().deltaTime);
}

void dopScript::step(float dt) {
    const int n = usable();
    timer += dt;

    // Strictly more than a second since the last lighting, one station per step at most. The row is
    // drawn only when a slot can take it, so waiting for a slot to rest leaves the sequence alone.
    if (timer > lastTime + kPause && count < n && freeSlot() >= 0) {
        setPosVishka(rnd.rangeInt(0, StationTable::kCount - 1));
        lastTime = timer;
    }

    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (sost[s] != 1 || timeStart[s] == 0) continue;
        if (g[s]->activeSelf()) {
            if (timer - timeStart[s] >= onDeltaTime) {
                timeStart[s] = timer;
                sost[s] = 0;
                g[s]->setActive(false);
                --count;
            }
        } else {
            // The satellite took it and hid it.
            timeStart[s] = timer;
            sost[s] = 0;
            --count;
        }
    }
}

void dopScript::setPosVishka(int indPos) {
    if (indPos < 0 || indPos >= StationTable::kCount) {
        engine().log().warning(
            engine::cat("dopScript: station row ", indPos, " is outside the table, clamped"));
        indPos = StationTable::clampIndex(indPos);
    }
    const int i = freeSlot();
    if (i < 0) return;
    const auto s = static_cast<std::size_t>(i);
    stationPool::lightSlot(*this, s, indPos);
    // Counted here rather than by the caller, so `count` always equals the lit slots.
    ++count;
}

int dopScript::freeSlot() const {
    const int n = usable();
    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // timeStart is 0 for a slot never lit.
        if (sost[s] == 0 && (timeStart[s] == 0 || timer - timeStart[s] > kPause)) return i;
    }
    return -1;
}

void dopScript::dumpState(engine::StateDump& out) const {
    out.add("totalCount", totalCount);
    out.add("count", count);
    out.add("timer", timer);
    out.add("lastTime", lastTime);
    out.add("onDeltaTime", onDeltaTime);
    out.add("tipeManager", tipeManager);
    out.add("lit", litStations(sost, position, kSlots, true));
}

bool dopScript::setState(const std::string& field, double value) {
    if (field == "totalCount")
        totalCount = std::clamp(static_cast<int>(value), 0, kSlots);
    else if (field == "onDeltaTime")
        onDeltaTime = std::max(0.0f, static_cast<float>(value));
    else
        return false;
    return true;
}

}  // namespace game
