// Parsing, formatting and breaking down of times, and the local offsets the clocks report.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "platform/Clock.h"

namespace {

using namespace std::chrono;
using platform::Clock;
using platform::DateTime;
using platform::ManualClock;
using TimePoint = Clock::TimePoint;

// Builds the expected times from calendar parts with the standard library, so the parser is not
// checked against itself.
TimePoint at(year_month_day ymd, hours h = hours{0}, minutes m = minutes{0}, seconds s = seconds{0},
             milliseconds ms = milliseconds{0}) {
    return sys_days{ymd} + h + m + s + ms;
}

TEST(ClockTest, ParseIsoAcceptsTheFormsItPromises) {
    struct Case {
        const char* text;
        TimePoint expected;
    };
    // A fraction is kept to the millisecond: ".5" is 500 ms and the nine digits of ".123456789"
    // are cut to 123 ms. The offset is taken away to reach UTC, so 20:00 at -05:30 on 31 December
    // becomes 01:30 on 1 January.
    const std::vector<Case> cases = {
        {"2026-12-23T10:00:00Z", at(2026y / 12 / 23, 10h)},
        {"2026-12-23T10:00:00.5Z", at(2026y / 12 / 23, 10h, 0min, 0s, 500ms)},
        {"2026-12-23T10:00:00.123456789Z", at(2026y / 12 / 23, 10h, 0min, 0s, 123ms)},
        {"2026-12-23T10:00:00+03:00", at(2026y / 12 / 23, 7h)},
        {"2026-12-23T01:00:00+03:00", at(2026y / 12 / 22, 22h)},      // the day before in UTC
        {"2026-12-31T20:00:00-05:30", at(2027y / 1 / 1, 1h, 30min)},  // the next year in UTC
        {"2024-02-29T23:59:59.999Z", at(2024y / 2 / 29, 23h, 59min, 59s, 999ms)},
        {"1970-01-01T00:00:00Z", TimePoint{}},
        {"1969-12-31T23:59:59Z", TimePoint{} - 1s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Clock::parseIso(c.text);
        // An assertion, because the next line dereferences the result.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(ClockTest, ParseIsoRejectsMalformedText) {
    // The text with a NUL is built with its length, 21, so that the byte after the Z stays in the
    // string; without the length it would end at the Z and be valid. For the last two texts the
    // offset decides: 23:00 at -11:45 is 10:45 on 1 January 10000 in UTC, and 00:30 at +01:00
    // falls in the year before 0.
    const std::vector<std::string> bad = {
        "",
        "2026-12-23",
        "2026-12-23T10:00:00",   // no zone
        "2026-12-23 10:00:00Z",  // space instead of T
        "2026-12-23t10:00:00z",
        "2026-13-01T00:00:00Z",  // month 13
        "2026-00-10T00:00:00Z",
        "2026-02-29T00:00:00Z",  // not a leap year
        "2026-04-31T00:00:00Z",
        "2026-12-00T00:00:00Z",
        "2026-12-23T24:00:00Z",
        "2026-12-23T10:60:00Z",
        "2026-12-23T10:00:60Z",   // no leap seconds
        "2026-12-23T10:00:00.Z",  // a dot without digits
        "2026-12-23T10:00:00Zjunk",
        "2026-12-23T10:00:00+0300",
        "2026-12-23T10:00:00+24:00",
        "2026-12-23T10:00:00+03:60",
        "2026-1-23T10:00:00Z",
        "+2026-12-23T10:00:00Z",
        "20261223T100000Z",
        "2026-12-23T10:00:0xZ",
        std::string("2026-12-23T10:00:00Z\0", 21),
        "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96-12-23T10:00:00Z",  // full-width digits
        // The offset carries the time out of the years that format back in four digits.
        "9999-12-31T23:00:00-11:45",
        "0000-01-01T00:30:00+01:00",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Clock::parseIso(text).has_value());
    }
}

TEST(ClockTest, FormatIsoRoundTrips) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The output is in UTC, and a fraction appears only when the milliseconds are not zero, then
    // with three digits: 10:00:00.5 at +01:00 becomes 09:00:00.500Z. The last two cases touch the
    // ends of the range, the first instant of year 0 and the last minute of 9999.
    const std::vector<Case> cases = {
        {"2026-12-23T10:00:00Z", "2026-12-23T10:00:00Z"},
        {"2026-12-23T10:00:00.050Z", "2026-12-23T10:00:00.050Z"},
        {"2026-12-23T10:00:00.5+01:00", "2026-12-23T09:00:00.500Z"},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
        {"0000-01-01T01:00:00+01:00", "0000-01-01T00:00:00Z"},
        {"9999-12-31T12:00:00.999-11:59", "9999-12-31T23:59:00.999Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto parsed = Clock::parseIso(c.in);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(Clock::formatIso(*parsed), c.out);
        // Two optionals are compared, so a formatted text that no longer parses fails here too.
        EXPECT_EQ(Clock::parseIso(Clock::formatIso(*parsed)), parsed);
    }
}

// parseSettable is stricter than parseIso: the year must lie between 1 and 9999 once the offset
// has been applied. So 00:30 on 1 January of year 1 at +01:00 is refused, being 23:30 on the last
// day of year 0.
TEST(ClockTest, ASettableTimeIsOneTheClockWritesBack) {
    struct Case {
        const char* text;
        bool settable;
    } cases[] = {
        {"2026-12-23T10:00:00Z", true},       {"0001-01-01T00:00:00Z", true},
        {"9999-12-31T23:59:59.999Z", true},   {"2026-12-23T12:00:00+02:00", true},
        {"0000-06-01T12:00:00Z", false},       // year 0: parsed, but no calendar year to store
        {"0001-01-01T00:30:00+01:00", false},  // in UTC still year 0
        {"9999-12-31T23:30:00-01:00", false},  // in UTC already year 10000
        {"10000-01-01T00:00:00Z", false},
    };
    for (const Case& c : cases) {
        const auto t = Clock::parseSettable(c.text);
        // Only the presence of a value is compared here; an accepted time must then also survive
        // being formatted and parsed again.
        EXPECT_EQ(t.has_value(), c.settable) << c.text;
        if (t) {
            EXPECT_EQ(Clock::parseIso(Clock::formatIso(*t)), t) << c.text;
        }
    }
}

TEST(ClockTest, BreakDownCountsTheDayOfTheYear) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // The fourth number is the day of the year, counted from 1: 1 March is 31 + 28 + 1 = 60, or 61
    // in a leap year. The last case is one millisecond before the epoch, where the split has to
    // round down to give 999 ms of the day before instead of -1 ms.
    const std::vector<Case> cases = {
        {"1970-01-01T00:00:00Z", {1970, 1, 1, 1, 0, 0, 0, 0}},
        {"2023-03-01T00:00:00Z", {2023, 3, 1, 60, 0, 0, 0, 0}},
        {"2024-03-01T00:00:00Z", {2024, 3, 1, 61, 0, 0, 0, 0}},  // after a leap day
        {"2024-12-31T23:59:59.999Z", {2024, 12, 31, 366, 23, 59, 59, 999}},
        {"2025-01-01T00:00:00Z", {2025, 1, 1, 1, 0, 0, 0, 0}},
        {"2025-12-31T12:34:56.007Z", {2025, 12, 31, 365, 12, 34, 56, 7}},
        {"2100-03-01T00:00:00Z", {2100, 3, 1, 60, 0, 0, 0, 0}},  // 2100 is not a leap year
        {"1969-12-31T23:59:59.999Z", {1969, 12, 31, 365, 23, 59, 59, 999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The result is dereferenced unchecked, so a text added to the table must be one parseIso
        // accepts.
        const DateTime d = Clock::breakDown(*Clock::parseIso(c.text));
        const DateTime& e = c.expected;
        // Compared field by field, so a failure names the part that is wrong.
        EXPECT_EQ(d.year, e.year);
        EXPECT_EQ(d.month, e.month);
        EXPECT_EQ(d.day, e.day);
        EXPECT_EQ(d.dayOfYear, e.dayOfYear);
        EXPECT_EQ(d.hour, e.hour);
        EXPECT_EQ(d.minute, e.minute);
        EXPECT_EQ(d.second, e.second);
        EXPECT_EQ(d.millisecond, e.millisecond);
    }
}

TEST(ClockTest, LocalTimeAppliesTheOffsetAcrossTheYearChange) {
    // The offset is in minutes east of UTC: 22:30 plus 180 minutes is 01:30 on the next day, which
    // moves the year and the day of the year along with the hour.
    ManualClock clock(*Clock::parseIso("2025-12-31T22:30:00Z"), minutes{180});
    const DateTime utc = clock.utcNow();
    const DateTime local = clock.localNow();
    EXPECT_EQ(utc.year, 2025);
    EXPECT_EQ(utc.dayOfYear, 365);
    EXPECT_EQ(local.year, 2026);
    EXPECT_EQ(local.dayOfYear, 1);
    EXPECT_EQ(local.hour, 1);
    EXPECT_EQ(local.minute, 30);

    // A negative offset crosses the other way: 03:00 less 300 minutes is 22:00 on 31 December
    // 2025.
    ManualClock west(*Clock::parseIso("2026-01-01T03:00:00Z"), minutes{-300});
    EXPECT_EQ(west.localNow().year, 2025);
    EXPECT_EQ(west.localNow().hour, 22);
}

TEST(ClockTest, SystemClockReportsTheZoneOffsetWithItsSign) {
    struct Case {
        const char* tz;  // POSIX TZ strings count hours west of Greenwich
        minutes expected;
    };
    // The sign turns round between the two columns: "EST5" is five hours behind UTC and gives
    // -300, "IST-5:30" is ahead and gives 330.
    const std::vector<Case> cases = {
        {"UTC0", minutes{0}}, {"MSK-3", minutes{180}}, {"EST5", minutes{-300}}, {"IST-5:30", minutes{330}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedEnv tz("TZ", c.tz);
        // The C library keeps the zone it has read, so it must be told to look at TZ again after
        // the variable changes.
        tzset();
        EXPECT_EQ(platform::SystemClock{}.utcOffset(), c.expected);
    }
    // The last ScopedEnv is gone by now. Reading TZ once more keeps the zone of the last case from
    // staying in force for later tests in this process.
    tzset();
}

TEST(ClockTest, OffsetClockStartsAtItsTimeAndRuns) {
    const TimePoint start = *Clock::parseIso("2026-12-23T10:00:00Z");
    platform::OffsetClock clock(start);
    // This clock runs on by itself, so no exact time can be expected; the reading may lie up to a
    // minute past the start.
    const TimePoint first = clock.now();
    EXPECT_GE(first, start);
    EXPECT_LT(first, start + minutes{1});

    const TimePoint later = *Clock::parseIso("2030-06-01T00:00:00Z");
    // Setting moves the clock to the new time, and it goes on running from there. The two readings
    // below may differ, which the bounds allow.
    clock.set(later);
    EXPECT_GE(clock.now(), later);
    EXPECT_LT(clock.now(), later + minutes{1});
}

}  // namespace
