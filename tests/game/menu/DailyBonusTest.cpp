// The daily bonus: the fixed 24-hour grid, the five-day cycle, missed periods, a clock running backwards
// and the new year.
#include <gtest/gtest.h>

#include "game/core/DayStamp.h"
#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using testing::MenuTest;

// Starts the menu again and again at chosen moments and checks what each start pays. open() is a
// launch, the manual clock says when it happens, and the store carries the day index, the anchor
// stamp and its year from one launch to the next. Within a year, less than 24 hours after the
// anchor changes nothing, 24 up to 48 hours pays and moves the anchor on by one period, and a
// longer gap or a clock set back starts over unpaid. Tests call firstStart before moving the
// clock, because that launch sets the anchor.
class DailyBonusTest : public MenuTest {
protected:
    // Seconds counted within the year, so the value starts over each January and the year has to
    // be stored beside it.
    std::int32_t stampNow() const { return DayStamp::dayOfYearStamp(clock.utcNow()); }
    // The first start of a fresh installation at the current clock; returns its anchor.
    std::int32_t firstStart() {
        open();
        // Set after the launch, so that the first one still runs as a fresh installation while
        // later ones skip the tips.
        store.setInt("isObuchen", 1);
        EXPECT_EQ(store.getInt("bonusDay"), 0);
        EXPECT_EQ(store.getInt("lastFreeBonus"), stampNow());
        EXPECT_FALSE(shown("panelBonusDay"));
        return store.getInt("lastFreeBonus");
    }
};

TEST_F(DailyBonusTest, RelaunchesOnTheTwentyFourHourGrid) {
    enum class Anchor { Kept, NextPeriod, Now };
    struct Case {
        const char* name;
        seconds after;
        bool paid;
        int bonusDay;
        Anchor anchor;
    };
    // The cases sit on both sides of each limit: 24 hours exactly already pays, one second short
    // of 48 still pays, and 48 exactly does not.
    const Case cases[] = {
        {"23 h 59 min", hours(23) + minutes(59), false, 0, Anchor::Kept},
        {"24 h", hours(24), true, 1, Anchor::NextPeriod},
        {"47 h", hours(47), true, 1, Anchor::NextPeriod},
        {"47 h 59 min 59 s", hours(47) + minutes(59) + seconds(59), true, 1, Anchor::NextPeriod},
        {"48 h", hours(48), false, 0, Anchor::Now},
        {"ten days", hours(240), false, 0, Anchor::Now},
        {"clock an hour back", -hours(1), false, 0, Anchor::Now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.clear();
        // Earlier cases moved the clock, by as much as ten days, so each one begins again from the
        // same moment.
        clock.set(testing::at(kStart));
        const std::int32_t anchor = firstStart();
        clock.advance(c.after);
        StartManager& sm = open();
        EXPECT_EQ(shown("panelBonusDay"), c.paid);
        EXPECT_EQ(sm.coins, c.paid ? 100 : 0);
        EXPECT_EQ(store.getInt("coins"), c.paid ? 100 : 0);
        if (c.paid) {
            EXPECT_EQ(textOf("textBonusDay"), "First day");
            EXPECT_EQ(textOf("textCoinsBonusDay"), "+100");
            EXPECT_EQ(sm.tipePanel, 4);
        }
        EXPECT_EQ(store.getInt("bonusDay"), c.bonusDay);
        // After a launch at 47 h the anchor moves to 24 h, not to 47 h, so the next bonus is due
        // only one hour later. A late launch does not push the grid back.
        const std::int32_t expected = c.anchor == Anchor::Kept
                                          ? anchor
                                          : (c.anchor == Anchor::NextPeriod ? anchor + 86400 : stampNow());
        EXPECT_EQ(store.getInt("lastFreeBonus"), expected);
        EXPECT_EQ(store.getInt("yearFreeBonus"), 2026);
    }
}

TEST_F(DailyBonusTest, TheCycleRunsFiveDaysAndStartsAgain) {
    const std::int32_t anchor = firstStart();
    const char* names[] = {"First day", "Second day", "Third day", "Fourth day", "Fifth day", "First day"};
    const int amounts[] = {100, 200, 350, 500, 1000, 100};
    int total = 0;
    for (int day = 0; day < 6; ++day) {
        SCOPED_TRACE(day);
        // Late in each period: the grid stays on the first anchor.
        clock.advance(day == 0 ? hours(24) + hours(20) : hours(24));
        // The first of these launches comes 44 h after the anchor and moves it on by 24 h. Adding
        // 24 h to the clock each time keeps the gap at 44 h, inside the paying window, for all six
        // launches.
        StartManager& sm = open();
        ASSERT_TRUE(shown("panelBonusDay"));
        EXPECT_EQ(textOf("textBonusDay"), names[day]);
        EXPECT_EQ(textOf("textCoinsBonusDay"), "+" + std::to_string(amounts[day]));
        total += amounts[day];
        EXPECT_EQ(sm.coins, total);
        // The stored index names the next day to pay; after the fifth day (4 + 1) % 5 gives 0, and
        // the sixth launch pays 100 again.
        EXPECT_EQ(store.getInt("bonusDay"), (day + 1) % 5);
        EXPECT_EQ(store.getInt("lastFreeBonus"), anchor + 86400 * (day + 1));
        back();
        EXPECT_FALSE(shown("panelBonusDay"));
    }
}

TEST_F(DailyBonusTest, AfterAMissedPeriodTheNextBonusIsTheFirstDayAgain) {
    firstStart();
    clock.advance(hours(24));
    open();
    clock.advance(hours(24));
    open();
    ASSERT_EQ(textOf("textBonusDay"), "Second day");
    // Both earlier launches fell exactly on the grid, so the full 50 h count from the anchor; that
    // is past 48, and the index goes back to 0 without a payment.
    clock.advance(hours(50));  // missed
    open();
    EXPECT_FALSE(shown("panelBonusDay"));
    EXPECT_EQ(store.getInt("bonusDay"), 0);
    // The unpaid launch set a new anchor, so one full day after it the first bonus is due.
    clock.advance(hours(24));
    open();
    EXPECT_TRUE(shown("panelBonusDay"));
    EXPECT_EQ(textOf("textBonusDay"), "First day");
}

TEST_F(DailyBonusTest, ANewYearPaysWhateverTimeHasPassed) {
    struct Case {
        const char* first;
        const char* relaunch;
    };
    // The gaps are an hour and a half and five days. Within one year the first would be too early
    // and the second too late, but a changed year pays in both cases.
    for (const Case& c : {Case{"2026-12-31T23:00:00Z", "2027-01-01T00:30:00Z"},
                          Case{"2026-12-28T08:00:00Z", "2027-01-02T08:00:00Z"}}) {
        SCOPED_TRACE(c.relaunch);
        store.clear();
        clock.set(testing::at(c.first));
        firstStart();
        clock.set(testing::at(c.relaunch));
        open();
        EXPECT_TRUE(shown("panelBonusDay"));
        EXPECT_EQ(textOf("textBonusDay"), "First day");
        EXPECT_EQ(store.getInt("bonusDay"), 1);
        // The old stamp belongs to last year's count, so the anchor becomes the moment of the
        // relaunch rather than the old one plus a day.
        EXPECT_EQ(store.getInt("lastFreeBonus"), stampNow());
        EXPECT_EQ(store.getInt("yearFreeBonus"), 2027);
    }
    // The new year's first period runs 24 hours from the relaunch.
    clock.advance(hours(23));
    // Counts from the last case of the loop: 23 h after its relaunch is still inside the first
    // period.
    open();
    EXPECT_FALSE(shown("panelBonusDay"));
}

TEST_F(DailyBonusTest, TheBalanceOnScreenChangesWhenThePanelCloses) {
    store.setInt("coins", 50);
    firstStart();
    clock.advance(hours(24));
    StartManager& sm = open();
    EXPECT_EQ(sm.coins, 150);
    // The 100 coins are already in the balance, but the counter keeps the old 50 until the panel
    // closes.
    EXPECT_EQ(textOf("coinPillStartText"), "50");
    EXPECT_FALSE(shown("psSolo"));
    ASSERT_TRUE(click("butBonusClose"));
    EXPECT_EQ(textOf("coinPillStartText"), "150");
    EXPECT_EQ(textOf("coinPillGarageText"), "150");
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_TRUE(shown("psSolo"));
}

TEST_F(DailyBonusTest, ATamperedDayIndexIsClampedIntoTheCycle) {
    firstStart();
    // 17 lies outside 0 to 4 and is read as 4, so the fifth day's 1000 is paid and the index wraps
    // to 0.
    store.setInt("bonusDay", 17);
    clock.advance(hours(24));
    StartManager& sm = open();
    EXPECT_EQ(textOf("textBonusDay"), "Fifth day");
    EXPECT_EQ(sm.coins, 1000);
    EXPECT_EQ(store.getInt("bonusDay"), 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The panel's five-day track: today's tile marked, the days before it ticked, named in the language.
TEST_F(DailyBonusTest, TheTrackMarksTodayAndTicksTheDaysBefore) {
    // Stored before open() so that the track is labelled in Russian.
    store.setInt("lang", 1);
    StartManager& sm = open();
    for (int today = 0; today < 5; ++today) {
        sm.bonusShop.showPanelBonus(today);
        for (int d = 0; d < 5; ++d) {
            const std::string n = std::to_string(d);
            // With today at 2, tile 2 is marked, tiles 0 and 1 are ticked, and 3 and 4 have
            // neither sign.
            EXPECT_EQ(obj("bonusToday" + n)->activeSelf(), d == today) << today << " " << d;
            EXPECT_EQ(obj("bonusDone" + n)->activeSelf(), d < today) << today << " " << d;
        }
        sm.bonusShop.closeBonusDay();
    }
    // Tiles count from zero, so tile 4 carries the name of day 5 and the largest amount.
    EXPECT_EQ(textOf("bonusTrackDay4"), "День 5");
    EXPECT_EQ(textOf("bonusTrackCoins4"), "1000");
}

}  // namespace
}  // namespace game
