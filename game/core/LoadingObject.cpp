// Finding the loading object that serves the scenes.
#include "game/core/LoadingObject.h"

#include <cstdint>
#include <limits>

#include "engine/Engine.h"
#include "game/core/DayStamp.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace game {

LoadingObject* LoadingObject::find(const engine::Engine& e) {
    // The survivor is always the oldest: every later one is a duplicate on its way out.
    LoadingObject* best = nullptr;
    std::uint64_t bestId = std::numeric_limits<std::uint64_t>::max();
    for (engine::GameObject* g : e.findGameObjectsWithTag(kName)) {
        auto* z = g->getComponent<LoadingObject>();
        if (z && g->instanceId() < bestId) {
            best = z;
            bestId = g->instanceId();
        }
    }
    return best;
}

bool LoadingObject::showPaced(engine::Engine& e, LoadingObject* zagruzka) {
    platform::SettingsStore* store = e.service<platform::SettingsStore>();
    const platform::Clock* clock = e.service<platform::Clock>();
    if (!store || !clock) return false;
    const platform::DateTime now = clock->utcNow();
    const DayStamp::Check check = DayStamp::check(*store, DayStamp::Pair::Ads, now);
    e.log().info("c = " + std::to_string(check.now) + " s = " + std::to_string(check.last));
    if (!check.elapsed || !zagruzka || !zagruzka->show()) return false;
    DayStamp::save(*store, DayStamp::Pair::Ads, now);
    return true;
}

}  // namespace game
