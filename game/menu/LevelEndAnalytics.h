// The level-end analytics event the three run managers log when their results panel opens (only while
// the loading object reports the cloud services usable), and the read-back for `zorvex --analytics`.
#pragma once

#include <filesystem>
#include <ostream>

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

    // Writes the events recorded in <dataDir>/analytics.db, one line each, oldest first:
    //   2026-12-23T10:00:00.000Z level_end time=61.5 coins=40 rockets=7 hits=2 bonus=15
    // False (with a line on `out`) when the store cannot be read; no file means no events.
    static bool printAnalytics(const std::filesystem::path& dataDir, std::ostream& out);
    static void writeEvent(const platform::AnalyticsEvent& event, std::ostream& out);

private:
    static bool logLevelEnd(engine::Engine& engine, const platform::AnalyticsParams& params);
};

}  // namespace game
