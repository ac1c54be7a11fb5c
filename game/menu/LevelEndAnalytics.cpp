// Logging the level-end event behind the loading object's `UseApp`, and reading the events back.
#include "game/menu/LevelEndAnalytics.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <variant>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/menu/ZagruzkaScript.h"
#include "platform/Clock.h"
#include "platform/SqliteAnalytics.h"

namespace game {

// Logs one event when a level ends and prints the recorded events back as text. logSolo(),
// logOnline() and logRace() each build their own parameter list and hand it to logLevelEnd(),
// which logs nothing and returns false unless the loading object exists with `UseApp` set and an
// analytics service is present. All three share one event name, so only the parameters tell the
// modes apart. printAnalytics() needs no engine: it opens the store in the given folder itself and
// passes each event to writeEvent().
bool LevelEndAnalytics::logLevelEnd(engine::Engine& e, const platform::AnalyticsParams& params) {
    const ZagruzkaScript* z = ZagruzkaScript::find(e);
    if (!z || !z->UseApp) return false;
    platform::Analytics* analytics = e.service<platform::Analytics>();
    if (!analytics) return false;
    analytics->logEvent(kEventName, params);
    return true;
}

bool LevelEndAnalytics::logSolo(engine::Engine& e, float time, int coins, int rockets, int hits, int bonus) {
    // The casts choose the type each value is stored as, and writeEvent() formats by that type:
    // doubles through StateDump::number(), integers as they are.
    return logLevelEnd(e, {{"time", static_cast<double>(time)},
                           {"coins", std::int64_t{coins}},
                           {"rockets", std::int64_t{rockets}},
                           {"hits", std::int64_t{hits}},
                           {"bonus", std::int64_t{bonus}}});
}

bool LevelEndAnalytics::logOnline(engine::Engine& e, float time, int coins, int rockets, int hits,
                                  int bonus) {
    return logLevelEnd(e, {{"time_online", static_cast<double>(time)},
                           {"coins_online", std::int64_t{coins}},
                           {"rockets_online", std::int64_t{rockets}},
                           {"hits_online", std::int64_t{hits}},
                           {"bonus_online", std::int64_t{bonus}}});
}

bool LevelEndAnalytics::logRace(engine::Engine& e, int route, int timeMs, int points, int apparat,
                                int place) {
    // `route` indexes kTrassaNames, so it must be in range before the lookup. A bad route still
    // logs the race under the nearest name: -1 becomes 0, kRouteCount becomes kRouteCount - 1.
    if (route < 0 || route >= kRouteCount) {
        e.log().warning("analytics: route " + std::to_string(route) + " out of range, clamped");
        route = std::clamp(route, 0, kRouteCount - 1);
    }
    // `time` here is whole milliseconds, while logSolo() sends a floating-point value under the
    // same name; `trassa` marks the event as a race.
    return logLevelEnd(e, {{"trassa", std::string(kTrassaNames[route])},
                           {"time", std::int64_t{timeMs}},
                           {"points", std::int64_t{points}},
                           {"apparat", std::int64_t{apparat}},
                           {"place", std::int64_t{place}}});
}

void LevelEndAnalytics::writeEvent(const platform::AnalyticsEvent& event, std::ostream& out) {
    out << platform::Clock::formatIso(event.time) << ' ' << event.name;
    for (const auto& [name, value] : event.params) {
        out << ' ' << name << '=';
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The branches must be chosen at compile time, because the lambda is compiled once
                // for each type the value can hold.
                if constexpr (std::is_same_v<T, std::string>)
                    out << engine::StateDump::quote(v);
                else if constexpr (std::is_same_v<T, double>)
                    out << engine::StateDump::number(v);
                else
                    out << v;
            },
            value);
    }
    out << '\n';
}

bool LevelEndAnalytics::printAnalytics(const std::filesystem::path& dataDir, std::ostream& out) {
    std::error_code ec;
    // With an error code this check does not throw, which matters outside the try block. A failed
    // check counts as no file, and that is reported as success.
    if (!std::filesystem::exists(dataDir / platform::SqliteAnalytics::kFileName, ec)) {
        out << "no analytics events recorded\n";
        return true;
    }
    try {
        platform::SystemClock clock;
        platform::SqliteAnalytics store(dataDir, clock,
                                        [&out](const std::string& line) { out << line << '\n'; });
        // The events are read in full before the first is printed, so a failed read leaves no
        // partial list, only the error message and false.
        const auto events = store.events();
        if (events.empty()) out << "no analytics events recorded\n";
        for (const auto& ev : events) writeEvent(ev, out);
        return true;
    } catch (const std::exception& ex) {
        out << "cannot read analytics: " << ex.what() << '\n';
        return false;
    }
}

}  // namespace game
