// Reading the recorded analytics events back for the command line.
#include "app/AnalyticsReport.h"

#include <exception>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>

#include "engine/StateDump.h"
#include "platform/Clock.h"
#include "platform/SqliteAnalytics.h"

namespace app {

void AnalyticsReport::writeEvent(const platform::AnalyticsEvent& event, std::ostream& out) {
    out << platform::Clock::formatIso(event.time) << ' ' << event.name;
    for (const auto& [name, value] : event.params) {
        out << ' ' << name << '=';
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The branch is picked at compile time for each type the variant can hold, so a
                // type other than string or double falls through to the stream's own operator<<.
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

bool AnalyticsReport::print(const std::filesystem::path& dataDir, std::ostream& out) {
    std::error_code ec;
    // Checked before the store is opened, because reading must not create a database. The
    // error_code overload keeps a failed lookup from throwing out here, ahead of the try block.
    if (!std::filesystem::exists(dataDir / platform::SqliteAnalytics::kFileName, ec)) {
        out << "no analytics events recorded\n";
        return true;
    }
    try {
        platform::SystemClock clock;
        // The store's own log lines go to the same stream as the report. The clock is declared
        // first and so is destroyed after the store built on it.
        platform::SqliteAnalytics store(dataDir, clock,
                                        [&out](const std::string& line) { out << line << '\n'; });
        // Fetched in full before the first event is written, so a throw from here leaves no
        // half-printed list above the error line.
        const auto events = store.events();
        if (events.empty()) out << "no analytics events recorded\n";
        for (const auto& ev : events) writeEvent(ev, out);
        return true;
    } catch (const std::exception& ex) {
        out << "cannot read analytics: " << ex.what() << '\n';
        return false;
    }
}

}  // namespace app
