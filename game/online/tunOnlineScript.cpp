// The room's pick-up schedule: the master's tick on the shared clock, the placing event and its
// receipt, and the local expiry.
#include "game/online/tunOnlineScript.h"

#include <string>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/core/LocalTime.h"
#include "game/core/StationPool.h"
#include "game/core/StationTable.h"
#include "game/flight/PickUpExpiry.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/online/RoomEvents.h"

namespace game {

// Keeps the two pick-up slots filled and aged on one client. Each physics step advances a local
// timer; on the master client it may also draw a row and a kind for each empty slot and announce
// them to the others. Local placing and received events both end in place(), so every copy gets
// the same bookkeeping. lastTickTime is written on sending and on receipt, so a client that
// becomes master keeps the pace already set.
void tunOnlineScript::start() {
    rnd.initState(LocalTime::clockSeed(engine()));
    stationPool::linkPickUps<tuningOnlineScript>(*this, "tunOnlineScript");
    service_ = engine().service<platform::RoomService>();
    if (service_) service_->addListener(this);
}

void tunOnlineScript::onDestroy() {
    // The service is looked up again first, so a pointer the engine no longer hands out is not
    // called.
    if (service_ && service_ == engine().service<platform::RoomService>()) service_->removeListener(this);
    service_ = nullptr;
}

void tunOnlineScript::fixedUpdate() {
    if (roomEvents::runUnderWay(engine())) step(engine().time().deltaTime);
}

void tunOnlineScript::step(float dt) {
    timer += dt;
    engine::Engine& e = engine();
    if (roomEvents::isMaster(e)) {
        const double now = roomEvents::serverTime(e);
        // The tick moves only when something is placed. If both slots stayed out longer than
        // kTick, one that comes free is refilled on the next step.
        if (now - lastTickTime > roomEvents::kTick) {
            // Both can be refilled in one tick, each with its own event.
            for (int k = 0; k < kCount; ++k) {
                const auto s = static_cast<std::size_t>(k);
                if (sost[s] != 0 || !g[s]) continue;
                const int row = rnd.rangeInt(0, StationTable::kCount - 1);
                const int kind = rnd.rangeInt(kKindMin[s], kKindMax[s]);
                if (service_)
                    service_->raiseEvent(roomEvents::kTuning, roomEvents::pair(row, kind),
                                         platform::EventReceivers::Others, true);
                // The event went to Others only, so the master has to place its own copy here.
                place(k, row, kind);
                lastTickTime = now;
            }
        }
    }
    // A pick-up placed in this step has timeStart equal to timer, so it enters this check with age
    // zero.
    flight::expirePickUps(*this);
}

void tunOnlineScript::place(int slot, int indPos, int tipe) {
    const auto s = static_cast<std::size_t>(slot);
    timeStart[s] = timer;
    sost[s] = 1;
    position[s] = indPos;
    setPosVishka(slot, indPos, tipe);
}

void tunOnlineScript::setPosVishka(int indVishka, int indPos, int tipe) {
    if (indVishka < 0 || indVishka >= kCount || !g[static_cast<std::size_t>(indVishka)]) return;
    const auto s = static_cast<std::size_t>(indVishka);
    stationPool::showPickUp(*this, s, indPos, tipe);
}

void tunOnlineScript::onEvent(std::uint8_t code, const platform::NetValues& payload, std::int32_t sender) {
    if (code != roomEvents::kTuning || !isActiveAndEnabled()) return;
    engine::Engine& e = engine();
    if (!roomEvents::runUnderWay(e)) return;
    const auto v = roomEvents::readPair(payload);
    if (!v || (*v)[0] < 0 || (*v)[0] >= StationTable::kCount || (*v)[1] < 0 ||
        (*v)[1] > kKindMax[kCount - 1]) {
        e.log().warning(
            engine::cat("room: pick-up event from ", sender, " is not a row and a kind, ignored"));
        return;
    }
    // The event names no slot, so the kind decides it: 4 goes to slot 0, 5 to slot 1.
    const int kind = (*v)[1];
    // Whatever the slot held before: a pick-up already out moves to the new place and kind.
    place(kind > kKindMax[0] ? 1 : 0, (*v)[0], kind);
    lastTickTime = roomEvents::serverTime(e);
}

void tunOnlineScript::dumpState(engine::StateDump& out) const {
    out.add("timer", timer);
    out.add("lastTickTime", lastTickTime);
    stationPool::dumpPickUps(*this, out, false);
}

}  // namespace game
