// Logging the level-end event behind the loading object's `UseApp`.
#include "game/core/LevelEndAnalytics.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "game/core/LoadingObject.h"

namespace game {

// The shared gate of the three public loggers. The loading object is looked up on each call, and a
// missing one, as in a run scene started on its own, gives false before the analytics service is
// even asked for.
bool LevelEndAnalytics::logLevelEnd(engine::Engine& e, const platform::AnalyticsParams& params) {
    const LoadingObject* z = LoadingObject::find(e);
    if (!z || !z->cloudServicesUsable()) return false;
    platform::Analytics* analytics = e.service<platform::Analytics>();
    if (!analytics) return false;
    analytics->logEvent(kEventName, params);
    return true;
}

bool LevelEndAnalytics::logSolo(engine::Engine& e, float time, int coins, int rockets, int hits, int bonus) {
    // The counts are widened to 64-bit integers and the time to double before they go into the
    // parameter list.
    return logLevelEnd(e, {{"time", static_cast<double>(time)},
                           {"coins", std::int64_t{coins}},
                           {"rockets", std::int64_t{rockets}},
                           {"hits", std::int64_t{hits}},
                           {"bonus", std::int64_t{bonus}}});
}

bool LevelEndAnalytics::logOnline(engine::Engine& e, float time, int coins, int rockets, int hits,
                                  int bonus) {
    // Goes out under the same event name as the solo run, so the key suffix is what tells the two
    // apart.
    return logLevelEnd(e, {{"time_online", static_cast<double>(time)},
                           {"coins_online", std::int64_t{coins}},
                           {"rockets_online", std::int64_t{rockets}},
                           {"hits_online", std::int64_t{hits}},
                           {"bonus_online", std::int64_t{bonus}}});
}

bool LevelEndAnalytics::logRace(engine::Engine& e, int route, int timeMs, int points, int apparat,
                                int place) {
    // The route indexes kTrassaNames below, so it must be in range first: -1 becomes 0 and 11
    // becomes 10. This runs before the checks in logLevelEnd, so the warning appears even when no
    // event is logged.
    if (route < 0 || route >= kRouteCount) {
        e.log().warning("analytics: route " + std::to_string(route) + " out of range, clamped");
        route = std::clamp(route, 0, kRouteCount - 1);
    }
    return logLevelEnd(e, {{"trassa", std::string(kTrassaNames[route])},
                           {"time", std::int64_t{timeMs}},
                           {"points", std::int64_t{points}},
                           {"apparat", std::int64_t{apparat}},
                           {"place", std::int64_t{place}}});
}

}  // namespace game
