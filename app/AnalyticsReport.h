// `zorvex --analytics`: the level-end events recorded in the data directory, read back one line each.
#pragma once

#include <filesystem>
#include <ostream>

#include "platform/Analytics.h"

namespace app {

class AnalyticsReport {
public:
    // Writes the events recorded in <dataDir>/analytics.db, one line each, oldest first:
    //   2026-12-23T10:00:00.000Z level_end time=61.5 coins=40 rockets=7 hits=2 bonus=15
    // False (with a line on `out`) when the store cannot be read; no file means no events, and reading
    // creates none.
    static bool print(const std::filesystem::path& dataDir, std::ostream& out);
    static void writeEvent(const platform::AnalyticsEvent& event, std::ostream& out);
};

}  // namespace app
