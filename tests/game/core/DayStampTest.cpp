// Day-second stamps and the elapsed rule of each stamp pair at its threshold, across a year change and
// with the clock gone back.
#include <gtest/gtest.h>

#include "game/core/DayStamp.h"
#include "game/core/PrefsKeys.h"
#include "platform/MemorySettingsStore.h"

namespace game {
namespace {

using Pair = DayStamp::Pair;

platform::DateTime at(int year, int month, int day, int dayOfYear, int hour, int minute, int second) {
    platform::DateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.dayOfYear = dayOfYear;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

struct PairCase {
    Pair pair;
    const char* stampKey;
    const char* yearKey;
    DayStamp::Variant variant;
    std::int32_t interval;
};

const PairCase kPairs[] = {
    {Pair::Free, "lastFree", "yearFree", DayStamp::Variant::DayOfYear, 21600},
    {Pair::FreeDetal, "lastFreeDetal", "yearFreeDetal", DayStamp::Variant::DayOfYear, 21600},
    {Pair::Ads, "lastAds", "yearAds", DayStamp::Variant::DayOfMonth, 240},
    {Pair::Bilet, "lastBilet", "yearBilet", DayStamp::Variant::DayOfMonth, 14400},
};

TEST(DayStamp, StampVariants) {
    // 5 March 2026 (day 64 of the year), 10:20:30 UTC.
    const platform::DateTime t = at(2026, 3, 5, 64, 10, 20, 30);
    EXPECT_EQ(DayStamp::dayOfYearStamp(t), 30 + 60 * 20 + 3600 * 10 + 86400 * 64);
    EXPECT_EQ(DayStamp::dayOfMonthStamp(t), 30 + 60 * 20 + 3600 * 10 + 86400 * 5);
    // The largest stamp (31 December of a leap year, 23:59:59) still fits an int.
    EXPECT_EQ(DayStamp::dayOfYearStamp(at(2028, 12, 31, 366, 23, 59, 59)), 31708799);
}

TEST(DayStamp, ElapsedExactlyAtTheThreshold) {
    const std::int32_t now = 86400 * 20 + 50000;
    for (const PairCase& c : kPairs) {
        EXPECT_FALSE(DayStamp::elapsed(c.pair, now - (c.interval - 1), 2026, now, 2026)) << c.stampKey;
        EXPECT_TRUE(DayStamp::elapsed(c.pair, now - c.interval, 2026, now, 2026)) << c.stampKey;
        EXPECT_FALSE(DayStamp::elapsed(c.pair, now, 2026, now, 2026)) << c.stampKey;
    }
}

TEST(DayStamp, AnotherYearAlwaysCountsAsElapsed) {
    const std::int32_t now = 86400 * 1 + 10;  // just after New Year
    for (const PairCase& c : kPairs) {
        EXPECT_TRUE(DayStamp::elapsed(c.pair, now, 2025, now, 2026)) << c.stampKey;
        EXPECT_TRUE(DayStamp::elapsed(c.pair, now + 1000, 2027, now, 2026))
            << c.stampKey << " stored year ahead";
        EXPECT_TRUE(DayStamp::elapsed(c.pair, 86400 * 365 + 80000, 2025, now, 2026)) << c.stampKey;
    }
}

// A stamp later than now (clock set back, or a day-of-month stamp from late last month): the unsigned
// pairs see a huge difference and count as elapsed; the signed advert pacing waits until now catches up.
TEST(DayStamp, StampFromTheFuture) {
    const std::int32_t now = 86400 * 1 + 3600;       // 1st of the month, 01:00
    const std::int32_t stored = 86400 * 31 + 80000;  // 31st of last month, evening
    EXPECT_TRUE(DayStamp::elapsed(Pair::Free, now + 1, 2026, now, 2026));
    EXPECT_TRUE(DayStamp::elapsed(Pair::FreeDetal, now + 1, 2026, now, 2026));
    EXPECT_TRUE(DayStamp::elapsed(Pair::Bilet, stored, 2026, now, 2026));
    EXPECT_FALSE(DayStamp::elapsed(Pair::Ads, stored, 2026, now, 2026));
    EXPECT_FALSE(DayStamp::elapsed(Pair::Ads, now + 1, 2026, now, 2026));
    EXPECT_TRUE(DayStamp::elapsed(Pair::Ads, stored, 2026, stored + 240, 2026));
    // A tampered stamp far away does not overflow the signed difference.
    EXPECT_TRUE(DayStamp::elapsed(Pair::Ads, INT32_MIN, 2026, now, 2026));
    EXPECT_FALSE(DayStamp::elapsed(Pair::Ads, INT32_MAX, 2026, now, 2026));
}

TEST(DayStamp, FirstCheckCreatesThePairAndCountsAsElapsed) {
    const platform::DateTime t = at(2026, 7, 14, 195, 8, 0, 0);
    for (const PairCase& c : kPairs) {
        platform::MemorySettingsStore store;
        const std::int32_t now = DayStamp::stamp(t, c.variant);
        const DayStamp::Check first = DayStamp::check(store, c.pair, t);
        EXPECT_TRUE(first.elapsed) << c.stampKey;
        EXPECT_EQ(first.now, now) << c.stampKey;
        EXPECT_EQ(first.last, now - (c.interval + 1)) << c.stampKey;
        EXPECT_EQ(store.getInt(c.yearKey), 2026) << c.stampKey;

        // The free gifts store the back-dated stamp, so they stay available; the advert and ticket pairs
        // store now, so the very next check is not due.
        const DayStamp::Check second = DayStamp::check(store, c.pair, t);
        if (c.pair == Pair::Free || c.pair == Pair::FreeDetal) {
            EXPECT_EQ(store.getInt(c.stampKey), now - 21601);
            EXPECT_TRUE(second.elapsed) << c.stampKey;
        } else {
            EXPECT_EQ(store.getInt(c.stampKey), now) << c.stampKey;
            EXPECT_FALSE(second.elapsed) << c.stampKey;
        }
    }
}

TEST(DayStamp, SaveThenCheckAroundTheInterval) {
    const platform::DateTime saved = at(2026, 2, 10, 41, 12, 0, 0);
    for (const PairCase& c : kPairs) {
        platform::MemorySettingsStore store;
        DayStamp::save(store, c.pair, saved);
        EXPECT_EQ(store.getInt(c.stampKey), DayStamp::stamp(saved, c.variant));
        EXPECT_EQ(store.getInt(c.yearKey), 2026);

        // 12:00:00 + interval - 1 s, then + interval; all intervals are under six hours, same day.
        platform::DateTime early = saved;
        early.second = (c.interval - 1) % 60;
        early.minute = (c.interval - 1) / 60 % 60;
        early.hour = 12 + (c.interval - 1) / 3600;
        platform::DateTime due = saved;
        due.minute = c.interval / 60 % 60;
        due.hour = 12 + c.interval / 3600;
        EXPECT_FALSE(DayStamp::check(store, c.pair, early).elapsed) << c.stampKey;
        EXPECT_TRUE(DayStamp::check(store, c.pair, due).elapsed) << c.stampKey;

        platform::DateTime nextYear = saved;
        nextYear.year = 2027;
        EXPECT_TRUE(DayStamp::check(store, c.pair, nextYear).elapsed) << c.stampKey;
    }
}

TEST(DayStamp, MissingYearMeansThisYear) {
    const platform::DateTime t = at(2026, 2, 10, 41, 12, 0, 0);
    platform::MemorySettingsStore store;
    store.setInt(PrefsKeys::kLastAds, DayStamp::dayOfMonthStamp(t) - 100);
    const DayStamp::Check c = DayStamp::check(store, Pair::Ads, t);
    EXPECT_EQ(c.year, 2026);
    EXPECT_FALSE(c.elapsed);
    EXPECT_FALSE(store.hasKey(PrefsKeys::kYearAds)) << "only the first check creates the pair";
}

}  // namespace
}  // namespace game
