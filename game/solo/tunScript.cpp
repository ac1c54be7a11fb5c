// The pick-up pool's schedule: spawning at random table rows and kinds, expiry, taken pick-ups.
#include "game/solo/tunScript.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/core/StationPool.h"
#include "game/core/StationTable.h"
#include "game/flight/PickUpExpiry.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/solo/GameManager.h"
#include "game/solo/dopScript.h"

namespace game {

void tunScript::start() {
    rnd.initState(dopScript::clockSeed(engine()));
    stationPool::linkPickUps<tuningOnlineScript>(*this, "tunScript");
}

// Without a run manager the pool stays idle and its clock does not advance.
bool tunScript::isRunning() const {
    const GameManager* gm = RunHost::of<GameManager>(engine());
    return gm && gm->isStartGame && !gm->isEndGame;
}

void tunScript::fixedUpdate() {
    if (!isRunning()) return;
    step(engine().time().deltaTime);
}

// `k` is used as an index unchecked, so it must be 0 or 1; step also makes sure the object exists.
void tunScript::spawn(int k) {
    const auto s = static_cast<std::size_t>(k);
    // Row first, then kind, both from the pool's own generator.
    c = rnd.rangeInt(0, StationTable::kCount - 1);
    // The two ranges do not overlap, so both pick-ups can be out together without carrying the
    // same kind.
    tipe = rnd.rangeInt(kKindMin[s], kKindMax[s]);
    timeStart[s] = timer;
    sost[s] = 1;
    position[s] = c;
    setPosVishka(k, c, tipe);
    lastTickTime = timer;
}

void tunScript::step(float dt) {
    timer += dt;

    // The pause is tested once, before the loop, so two free pick-ups appear in the same step
    // although the first spawn resets lastTickTime. After a spawn at 10.0 s the next needs the
    // timer above 11.0.
    if (lastTickTime + kPause < timer) {
        for (int k = 0; k < kCount; ++k)
            if (sost[static_cast<std::size_t>(k)] != 1 && g[static_cast<std::size_t>(k)]) spawn(k);
    }

    // Runs after spawning, so a pick-up freed here is put out again on a later step at the
    // earliest.
    flight::expirePickUps(*this);
}

// Only places and shows the pick-up; spawn has already recorded its state, start time and row.
void tunScript::setPosVishka(int indVishka, int indPos, int kind) {
    if (indVishka < 0 || indVishka >= kCount || !g[static_cast<std::size_t>(indVishka)]) {
        engine().log().warning(engine::cat("tunScript: no pick-up ", indVishka, ", ignored"));
        return;
    }
    if (indPos < 0 || indPos >= StationTable::kCount) {
        engine().log().warning(engine::cat("tunScript: row ", indPos, " is outside the table, clamped"));
        indPos = StationTable::clampIndex(indPos);
    }
    const auto s = static_cast<std::size_t>(indVishka);
    stationPool::showPickUp(*this, s, indPos, kind);
}

// Matches by address, so an empty slot cannot match any object.
int tunScript::indexOf(const engine::GameObject& obj) const {
    for (int k = 0; k < kCount; ++k)
        if (g[static_cast<std::size_t>(k)] == &obj) return k;
    return -1;
}

void tunScript::dumpState(engine::StateDump& out) const {
    out.add("timer", timer);
    out.add("lastTickTime", lastTickTime);
    out.add("lifeTime", lifeTime);
    stationPool::dumpPickUps(*this, out, true);
}

}  // namespace game
