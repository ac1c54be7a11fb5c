// `zorvex --analytics`: the recorded events read back one line each, oldest first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/AnalyticsReport.h"
#include "platform/Clock.h"
#include "platform/SqliteAnalytics.h"
#include "tests/platform/TempDir.h"

namespace app {
namespace {

TEST(AnalyticsReport, ReadsTheStoreBackOneLinePerEvent) {
    TempDir dir;
    std::ostringstream none;
    EXPECT_TRUE(AnalyticsReport::print(dir.path(), none));
    EXPECT_EQ(none.str(), "no analytics events recorded\n");
    // Checked before any store exists, so a report that created the database itself would be
    // caught.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "analytics.db"));  // reading creates nothing

    {
        // The inner scope destroys the store before the report reads the same directory again.
        auto start = platform::Clock::parseIso("2026-12-23T10:00:00Z");
        ASSERT_TRUE(start);
        // A hand-driven clock makes the recorded times predictable: the first event is at 10:00:00
        // and the second, 90 seconds on, at 10:01:30.
        platform::ManualClock clock(*start);
        platform::SqliteAnalytics store(dir.path(), clock);
        store.logEvent("level_end", {{"time", 61.5}, {"coins", std::int64_t{40}}});
        clock.advance(std::chrono::seconds(90));
        // A string must come back in quotes, and a zero must be printed rather than left out.
        store.logEvent("level_end", {{"trassa", std::string("ostrova")}, {"place", std::int64_t{0}}});
    }
    std::ostringstream out;
    EXPECT_TRUE(AnalyticsReport::print(dir.path(), out));
    const std::string text = out.str();
    EXPECT_NE(text.find("level_end time=61.5 coins=40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("level_end trassa=\"ostrova\" place=0\n"), std::string::npos) << text;
    EXPECT_LT(text.find("time=61.5"), text.find("trassa="));
    // rfind with position 0 matches only at the very start, so the text has to open with the first
    // event's time.
    EXPECT_EQ(text.rfind("2026-12-23T10:00:00", 0), 0u) << text;
}

}  // namespace
}  // namespace app
