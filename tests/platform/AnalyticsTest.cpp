// Both analytics clients keep events and their parameters in order and with their kinds; the SQLite
// one also across reopening and while the game still has the file open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "platform/MemoryAnalytics.h"
#include "platform/SqliteAnalytics.h"

namespace {

using namespace std::chrono_literals;
using platform::AnalyticsEvent;
using platform::AnalyticsParams;
using platform::Clock;
using platform::ManualClock;

// The three level-end events the game logs, plus the odd cases.
std::vector<AnalyticsEvent> sampleEvents(Clock::TimePoint start) {
    // The times only move forward, to 90, 180, 181 and 182 seconds after the start. Between them
    // the events carry text, doubles, integers up to both 64-bit limits, no parameters at all, and
    // a name full of SQL. The last one has the key "z" twice around "a", so a client that sorted
    // its parameters or kept them in a map by key would not give the same list back.
    return {
        {start,
         "level_end",
         {{"time", 83.46},
          {"coins", std::int64_t{57}},
          {"rockets", std::int64_t{12}},
          {"hits", std::int64_t{2}},
          {"bonus", std::int64_t{40}}}},
        {start + 90s,
         "level_end",
         {{"trassa", std::string("vladivostokmoskva")},
          {"time", std::int64_t{148250}},
          {"points", std::int64_t{9}},
          {"apparat", std::int64_t{2}},
          {"place", std::int64_t{4}}}},
        {start + 180s,
         "level_end",
         {{"time_online", 3.0},
          {"coins_online", std::int64_t{0}},
          {"rockets_online", std::int64_t{-1}},
          {"hits_online", std::int64_t{INT64_MAX}},
          {"bonus_online", std::int64_t{INT64_MIN}}}},
        {start + 181s, "empty", {}},
        {start + 182s,
         "x'); DROP TABLE events;--",
         {{"z", std::string("last")}, {"a", std::string("Первый")}, {"z", std::string("")}}},
    };
}

// logEvent takes no time, so the clock is moved to the event's own time just before each call. It
// has to be the same clock the client was built with, or the times read back would not equal those
// in the list.
void logAll(platform::Analytics& analytics, ManualClock& clock, const std::vector<AnalyticsEvent>& events) {
    for (const auto& e : events) {
        clock.set(e.time);
        analytics.logEvent(e.name, e.params);
    }
}

TEST(AnalyticsTest, MemoryKeepsEventsInOrder) {
    ManualClock clock(*Clock::parseIso("2026-12-23T10:00:00Z"));
    const auto expected = sampleEvents(clock.now());
    platform::MemoryAnalytics analytics(clock);
    logAll(analytics, clock, expected);
    EXPECT_EQ(analytics.events(), expected);
}

TEST(AnalyticsTest, SqliteReadsBackEventsInOrderWithTheirKinds) {
    TempDir dir;
    // The extra 250 ms run through every sample time, so a client that stored whole seconds would
    // fail the comparison.
    ManualClock clock(*Clock::parseIso("2026-12-23T10:00:00.250Z"));
    const auto expected = sampleEvents(clock.now());
    LogCapture log;
    {
        // Both clients in this scope close at its end, so the one opened after it can only find
        // what reached the file.
        platform::SqliteAnalytics analytics(dir.path(), clock, log.sink());
        logAll(analytics, clock, expected);
        EXPECT_EQ(analytics.events(), expected);

        // Another process (`zorvex --analytics`) can read while the game has the file open.
        platform::SqliteAnalytics reader(dir.path(), clock, log.sink());
        EXPECT_EQ(reader.events(), expected);
    }
    platform::SqliteAnalytics reopened(dir.path(), clock, log.sink());
    const auto events = reopened.events();
    EXPECT_EQ(events, expected);
    // 3.0 must come back as a double, not as the integer 3.
    ASSERT_EQ(events.size(), expected.size());
    // This is "time_online" of the third sample. The size assertion above ends the test before the
    // index could run past a short list.
    EXPECT_TRUE(std::holds_alternative<double>(events[2].params[0].second));
    EXPECT_TRUE(log.lines().empty());
}

TEST(AnalyticsTest, SqliteKeepsNotANumber) {
    TempDir dir;
    ManualClock clock(Clock::TimePoint{});
    platform::SqliteAnalytics analytics(dir.path(), clock, [](const std::string&) {});
    // SQLite turns a bound NaN into NULL, so the client must bring it back as a double by its own
    // means. A NaN also never equals itself, which rules out comparing whole events here.
    analytics.logEvent("level_end", {{"time", std::nan("")}, {"coins", std::int64_t{1}}});
    const auto events = analytics.events();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].params.size(), 2u);
    // get_if gives null for any other kind, so a time that came back as text or an integer fails
    // the next assertion.
    const auto* time = std::get_if<double>(&events[0].params[0].second);
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(std::isnan(*time));
}

TEST(AnalyticsTest, SqliteStartsAfreshFromADamagedFile) {
    TempDir dir;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // client opens the file.
    std::ofstream(dir.path() / "analytics.db", std::ios::binary) << "definitely not a database";
    ManualClock clock(Clock::TimePoint{});
    LogCapture log;
    platform::SqliteAnalytics analytics(dir.path(), clock, log.sink());
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_TRUE(analytics.events().empty());
    // Being empty is not enough: the fresh file must also take an event and give it back.
    analytics.logEvent("level_end", {{"coins", std::int64_t{3}}});
    EXPECT_EQ(analytics.events().size(), 1u);
}

}  // namespace
