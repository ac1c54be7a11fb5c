// The level-end analytics event the three run managers log when their results panel opens, only while
// the loading object reports the cloud services usable.
#pragma once

#include "platform/Analytics.h"

namespace engine {
class Engine;
}

namespace game {

class LevelEndAnalytics {
public:
    static constexpr const char* kEventName = "level_end";
    static constexpr int kRouteCount = 11;
    // The routes' names in the race event, by route number.
    static constexpr const char* kTrassaNames[kRouteCount] = {
        "vladivostokmoskva", "ostrova", "vostokevropa", "aziyalatino", "sanhosenatal", "kosmodromi", "gdeeto",
        "prizraki",          "amerika", "aziya",        "porti"};

    // Each returns true when the event was logged: the loading object's `UseApp` is set and an
    // analytics client is present. Otherwise nothing happens and the run goes on.
    // Solo run: "time" (seconds), "coins", "rockets", "hits", "bonus".
    static bool logSolo(engine::Engine& engine, float time, int coins, int rockets, int hits, int bonus);
    // Online run: the same five values as "time_online" .. "bonus_online".
    static bool logOnline(engine::Engine& engine, float time, int coins, int rockets, int hits, int bonus);
    // Race: "trassa" (route name), "time" (ms), "points", "apparat" (model), "place" (0 first, 4 not
    // listed). A route outside 0..10 is clamped, with a log line.
    static bool logRace(engine::Engine& engine, int route, int timeMs, int points, int apparat, int place);

private:
    static bool logLevelEnd(engine::Engine& engine, const platform::AnalyticsParams& params);
};

}  // namespace game
