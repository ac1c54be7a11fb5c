// The room's station schedule: the master's one-second tick on the shared clock, the lighting event and
// its receipt, and the local expiry.
#include "game/online/dopOnlineScript.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/core/LocalTime.h"
#include "game/core/StationPool.h"
#include "game/core/StationTable.h"
#include "game/online/RoomEvents.h"

namespace game {

// Prepares the slots before any station can light. Slots are used from 0 without gaps, so the
// first one lacking its object cuts the count: a totalCount of 6 with g[3] empty becomes 3. The
// other methods rely on this when they use g[s] below totalCount without a null check.
void dopOnlineScript::start() {
    rnd.initState(LocalTime::clockSeed(engine()));
    int usable = std::clamp(totalCount, 0, kSlots);
    for (int i = 0; i < usable; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (!t[s] && g[s]) t[s] = &g[s]->transform();
        // Lowering the bound to i also ends the loop.
        if (!g[s] || !t[s]) usable = i;
    }
    if (usable != totalCount) {
        engine().log().warning(
            engine::cat("dopOnlineScript: totalCount ", totalCount, " clamped to ", usable));
        totalCount = usable;
    }
    service_ = engine().service<platform::RoomService>();
    if (service_) service_->addListener(this);
}

void dopOnlineScript::onDestroy() {
    // A service that has since been replaced is not called.
    if (service_ && service_ == engine().service<platform::RoomService>()) service_->removeListener(this);
    service_ = nullptr;
}

void dopOnlineScript::fixedUpdate() {
    if (roomEvents::runUnderWay(engine())) step(engine().time().deltaTime);
}

// Master and followers share the expiry below; only the lighting is the master's. The timer is
// local run time, while the tick is measured on the room's shared clock.
void dopOnlineScript::step(float dt) {
    timer += dt;
    engine::Engine& e = engine();
    if (roomEvents::isMaster(e) && count < totalCount) {
        const double now = roomEvents::serverTime(e);
        // lastTickTime is also set when a station event arrives, so a client that becomes master
        // carries on the pace and does not light one at once.
        if (now - lastTickTime > roomEvents::kTick) {
            const int row = rnd.rangeInt(0, StationTable::kCount - 1);
            // Sent to the others only, because the master lights its own station directly below.
            if (service_)
                service_->raiseEvent(roomEvents::kVishka, {row}, platform::EventReceivers::Others, true);
            if (light(row) >= 0) ++count;
            lastTime = timer;
            lastTickTime = now;
        }
    }
    for (int i = 0; i < totalCount; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (sost[s] != 1 || timeStart[s] == 0) continue;
        // A station lit at 10.0 goes out at 15.0. One that is already hidden gives its slot back
        // at once, without waiting for the five seconds.
        const bool shown = g[s]->activeSelf();
        // A hidden station was taken by a satellite on this client.
        if (shown && timer - timeStart[s] < onDeltaTime) continue;
        timeStart[s] = timer;
        sost[s] = 0;
        if (shown) g[s]->setActive(false);
        // Balances the increment made when the station was lit, which lets the master light
        // another.
        --count;
    }
}

void dopOnlineScript::setPosVishka(int indPos) {
    light(indPos);
}

// Takes the lowest free slot and leaves `count` to the caller, who raises it only on a result of 0
// or more. With none free the index falls back to `count`; when all lit slots were counted that
// equals totalCount, and the answer is -1.
int dopOnlineScript::light(int indPos) {
    int slot = -1;
    for (int i = 0; i < totalCount && slot < 0; ++i)
        if (sost[static_cast<std::size_t>(i)] == 0) slot = i;
    if (slot < 0) slot = count;
    if (slot < 0 || slot >= totalCount) return -1;
    const auto s = static_cast<std::size_t>(slot);
    stationPool::lightSlot(*this, s, indPos);
    return slot;
}

void dopOnlineScript::onEvent(std::uint8_t code, const platform::NetValues& payload, std::int32_t sender) {
    if (code != roomEvents::kVishka || !isActiveAndEnabled()) return;
    engine::Engine& e = engine();
    // Stations announced outside a run are dropped, since the expiry in step() does not run then.
    if (!roomEvents::runUnderWay(e)) return;
    const std::optional<std::int32_t> row = roomEvents::readInt(payload);
    // The row picks an entry of the station table, so anything outside 0 to kCount - 1 is refused
    // before it reaches light().
    if (!row || *row < 0 || *row >= StationTable::kCount) {
        e.log().warning(engine::cat("room: station event from ", sender, " is not a table row, ignored"));
        return;
    }
    // Counted only when a slot took it: a station this client could not show would otherwise stay in
    // the count for good, and after a hand-over this client, as master, would light ever fewer.
    if (light(*row) >= 0) ++count;
    lastTime = timer;
    // This client's own reading of the shared clock on receipt; should it become master, it waits
    // a full tick from here.
    lastTickTime = roomEvents::serverTime(e);
}

void dopOnlineScript::dumpState(engine::StateDump& out) const {
    out.add("totalCount", totalCount);
    out.add("count", count);
    out.add("timer", timer);
    out.add("lastTickTime", lastTickTime);
    out.add("lit", litStations(sost, position, totalCount, false));
}

}  // namespace game
