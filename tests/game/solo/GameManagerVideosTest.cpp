// The solo run manager, continued: continue and doubling through rewarded videos, results, analytics,
// the stored balance, interstitial pacing and the time text.
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "engine/Audio.h"
#include "tests/game/solo/SoloWorld.h"

namespace game {
namespace {

using test::SoloWorld;

// --- continue and doubling

TEST(SoloVideos, OneContinuePerRunThenNoDoubling) {
    // Takes solo runs to their end and beyond, watching the adverts, analytics, clock and store
    // that SoloWorld holds. Running out of battery opens the game-over panel, from which a
    // rewarded video continues the run or the ok button leads to the results, where the total is
    // settled and doubling may be offered. popitka ties these together: once the continue has used
    // it, neither a second continue nor a doubling is offered in that run. Interstitials are paced
    // separately, by the lastAds and yearAds values kept in the store.
    SoloWorld w;
    w.tap();
    w.runOutOfBattery();
    GameManager& gm = w.gm();
    ASSERT_EQ(gm.tipePanel, GameManager::kPanelGameOver);
    ASSERT_NE(w.visible("continueButton"), nullptr);
    // Next to the continue button ok stands at x 160; at the second game over it is alone and
    // moves to x 0.
    EXPECT_EQ(gm.okButton->getComponent<engine::UIRect>()->anchoredPosition, engine::Vec2(160, 155));
    ASSERT_TRUE(w.click("continueButton"));
    // The continue is spent by the click itself, before the advert has been watched.
    EXPECT_FALSE(gm.popitka);
    w.watchAdvert();
    EXPECT_FALSE(gm.isEndGame);
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    EXPECT_GT(w.ball().timerBatary, 19.5f);  // full again, less the frames since the reward
    EXPECT_FALSE(w.ball().stop);
    w.fly(2);
    // The timer has to fall again, which shows that the battery drains after the continue and was
    // not merely refilled.
    EXPECT_LT(w.ball().timerBatary, 19);

    w.runOutOfBattery();
    ASSERT_EQ(gm.tipePanel, GameManager::kPanelGameOver);
    EXPECT_EQ(w.visible("continueButton"), nullptr);
    EXPECT_EQ(gm.okButton->getComponent<engine::UIRect>()->anchoredPosition, engine::Vec2(0, 155));
    ASSERT_TRUE(w.click("okButton"));
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelResults);
    EXPECT_EQ(w.visible("doubleButton"), nullptr);
    // No interstitial after a rewarded video in the same run.
    EXPECT_FALSE(gm.ShowAd());
}

TEST(SoloVideos, AContinueThatFailsToShowOpensTheResults) {
    SoloWorld w;
    w.tap();
    w.runOutOfBattery();
    // Failure is switched on only now, when the button is already on offer, so the click is
    // accepted and the showing itself fails.
    w.ads.settings().failShow = true;
    ASSERT_TRUE(w.click("continueButton"));
    w.frames(2);
    EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelResults);
    EXPECT_TRUE(w.gm().panelResults->activeSelf());
}

struct DoubleCase {
    const char* name;
    // The two parts of the run's total. 200 + 99 makes 299 and is still offered; 200 + 100 reaches
    // 300 and is not.
    int coinsP, coinsB;
    // False means the run has used its video, which rules out doubling even for a total of 15.
    bool popitka;
    bool offered;
};

class DoubleOffer : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleOffer, OnlyBelowThreeHundredOncePerRun) {
    const DoubleCase& c = GetParam();
    SoloWorld w;
    GameManager& gm = w.gm();
    gm.coinsP = c.coinsP;
    gm.coinsB = c.coinsB;
    gm.popitka = c.popitka;
    // The results are opened directly on hand-set fields, so the case depends on these three
    // values and not on how a run went.
    gm.showPanelResults();
    EXPECT_EQ(gm.total, c.coinsP + c.coinsB);
    EXPECT_EQ(w.visible("doubleButton") != nullptr, c.offered);
}

INSTANTIATE_TEST_SUITE_P(Solo, DoubleOffer,
                         ::testing::Values(DoubleCase{"At299", 200, 99, true, true},
                                           DoubleCase{"At300", 200, 100, true, false},
                                           DoubleCase{"AfterAContinue", 10, 5, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SoloVideos, NoVideoOfferedWithoutTheLoadingObject) {
    SoloWorld w({}, {false, 0});
    w.tap();
    w.runOutOfBattery();
    EXPECT_EQ(w.visible("continueButton"), nullptr);
    // The offers are gone, yet the way on through ok has to keep working.
    ASSERT_TRUE(w.click("okButton"));
    EXPECT_EQ(w.visible("doubleButton"), nullptr);
    EXPECT_FALSE(w.gm().ShowAd());
}

TEST(SoloVideos, DoublingPaysTheTotalAgainAndTheStoreHoldsBalancePlusTwiceTheRun) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("coins", 1000); });
    w.tap();
    GameManager& gm = w.gm();
    for (int i = 0; i < 4; ++i) gm.addCoinsVishka();  // 1 + 3 + 3 + 5
    gm.addBonus(2, 6);
    w.runOutOfBattery();
    ASSERT_TRUE(w.click("okButton"));
    // Stations paid 12 and the bonus 6.
    EXPECT_EQ(gm.total, 18);
    EXPECT_EQ(w.store.getInt("coins"), 1000 + 18);
    ASSERT_TRUE(w.click("doubleButton"));
    w.watchAdvert();
    EXPECT_EQ(gm.resTotal->text, "36");
    EXPECT_TRUE(gm.textDouble->activeSelf());
    EXPECT_EQ(w.visible("doubleButton"), nullptr);
    // The run's 18 coins were stored before the doubling, so the video adds only the total once
    // more: 1018 + 18.
    EXPECT_EQ(w.store.getInt("coins"), 1000 + 36);
    EXPECT_EQ(gm.coins, 1036);
}

TEST(SoloVideos, DoublingThatFailsToShowWithdrawsTheOffer) {
    SoloWorld w;
    w.tap();
    w.runOutOfBattery();
    ASSERT_TRUE(w.click("okButton"));
    w.ads.settings().failShow = true;
    ASSERT_TRUE(w.click("doubleButton"));
    w.frames(2);
    // The offer goes although no video ran, and the doubled text stays hidden because nothing was
    // paid.
    EXPECT_EQ(w.visible("doubleButton"), nullptr);
    EXPECT_FALSE(w.gm().textDouble->activeSelf());
}

// --- results, analytics, stored balance

TEST(SoloResults, StoredCoinsAreTheBalanceBeforePlusTheRunsTotal) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("coins", 250); });
    w.tap();
    GameManager& gm = w.gm();
    gm.addCoinsVishka();
    gm.addCoinsVishka();
    gm.addBonus(0, 3);
    // This pays 3 coins of its own, the last term of the total below.
    gm.racketKillPetlya();
    w.runOutOfBattery();
    ASSERT_TRUE(w.click("okButton"));
    EXPECT_EQ(gm.total, 1 + 3 + 3 + 3);
    EXPECT_EQ(w.store.getInt("coins"), 250 + gm.total);
    EXPECT_EQ(gm.resTotal->text, "10");
    EXPECT_EQ(gm.resTime->text, GameManager::getTime(gm.timer));
}

TEST(SoloResults, LevelEndEventCarriesItsFiveParametersInOrder) {
    SoloWorld w;
    w.tap();
    w.calm();
    GameManager& gm = w.gm();
    gm.addCoinsVishka();
    gm.addBonus(2, 6);
    gm.zapuskRocket(1);
    gm.zapuskRocket(2);
    gm.zapuskRocket(3);
    gm.damageSnaryad(1);
    // The event is sent only while UseApp is true, so the test makes sure of that before the run
    // ends.
    ASSERT_TRUE(w.zagruzka()->UseApp);
    w.runOutOfBattery();
    ASSERT_TRUE(w.click("okButton"));
    // The test must stop here if there is no event, because front() on an empty list is undefined.
    ASSERT_EQ(w.analytics.events().size(), 1u);
    const auto& ev = w.analytics.events().front();
    ASSERT_EQ(ev.params.size(), 5u);
    const char* names[] = {"time", "coins", "rockets", "hits", "bonus"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ev.params[i].first, names[i]);
    // std::get throws on a type mismatch, so these lines also pin the types: the time is a double,
    // the other four are 64-bit integers.
    EXPECT_NEAR(std::get<double>(ev.params[0].second), gm.timer, 1e-4);
    // Only the station coin; the bonus of 6 travels in its own parameter.
    EXPECT_EQ(std::get<std::int64_t>(ev.params[1].second), 1);
    EXPECT_EQ(std::get<std::int64_t>(ev.params[2].second), 3);
    EXPECT_EQ(std::get<std::int64_t>(ev.params[3].second), 1);
    EXPECT_EQ(std::get<std::int64_t>(ev.params[4].second), 6);
}

TEST(SoloResults, NoEventWhileTheCloudServicesAreUnusable) {
    SoloWorld w;
    w.zagruzka()->UseApp = false;
    w.tap();
    w.runOutOfBattery();
    ASSERT_TRUE(w.click("okButton"));
    EXPECT_TRUE(w.analytics.events().empty());
    // Leaving out the event must not hold up the results.
    EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelResults);
}

TEST(SoloResults, MutedStoreSilencesTheListener) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setString("isVolum", "no"); });
    EXPECT_FALSE(w.e.audio().listenerEnabled);
    EXPECT_EQ(w.e.audio().listenerVolume, 0);
}

// --- interstitials

platform::Clock::TimePoint at(const char* iso) {
    return *platform::Clock::parseIso(iso);
}

struct AdCase {
    const char* name;
    const char* first;   // the advert before
    const char* second;  // the request now
    bool shown;
};

class AdPacing : public ::testing::TestWithParam<AdCase> {};

TEST_P(AdPacing, FourMinutesBetweenInterstitialsOnTheDayOfMonthStamp) {
    const AdCase& c = GetParam();
    SoloWorld w;
    GameManager& gm = w.gm();
    w.clock.set(at(c.first));
    ASSERT_TRUE(gm.ShowAd());  // the first request on a device shows one
    w.watchAdvert();           // closed; the next one loads
    w.clock.set(at(c.second));
    EXPECT_EQ(gm.ShowAd(), c.shown);
}

// The stamp is day of month times 86400 plus the second of the day. In NewMonth it drops from
// 2764680 to 87000, so the gap looks negative and nothing is shown although 12 minutes have
// passed. NewYear drops as well, but the stored year differs, and the advert is shown after only
// 150 s.
INSTANTIATE_TEST_SUITE_P(
    Solo, AdPacing,
    ::testing::Values(AdCase{"At239s", "2026-03-10T12:00:00Z", "2026-03-10T12:03:59Z", false},
                      AdCase{"At240s", "2026-03-10T12:00:00Z", "2026-03-10T12:04:00Z", true},
                      // The stamp restarts with the month: early on the 1st is "before" late on the 31st.
                      AdCase{"NewMonth", "2026-03-31T23:58:00Z", "2026-04-01T00:10:00Z", false},
                      AdCase{"NewYear", "2026-12-31T23:58:00Z", "2027-01-01T00:00:30Z", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SoloAds, FirstCallStoresTheStampAndAShownAdvertStoresItsTime) {
    SoloWorld w;
    w.clock.set(at("2026-03-10T12:00:00Z"));
    EXPECT_FALSE(w.store.hasKey("lastAds"));
    EXPECT_TRUE(w.gm().ShowAd());
    // 864000 + 43200 gives 907200; the month has no part in it.
    EXPECT_EQ(w.store.getInt("lastAds"), 10 * 86400 + 12 * 3600);
    EXPECT_EQ(w.store.getInt("yearAds"), 2026);
}

TEST(SoloAds, NothingStoredWhenNoInterstitialIsLoaded) {
    test::SoloOptions opt;
    opt.adsFill = false;
    SoloWorld w(
        [](platform::MemorySettingsStore& s) {
            // A stamp of a real day is at least 86400, so 5 is old enough for the pacing to agree,
            // and only the missing advert stops the request.
            s.setInt("lastAds", 5);
            s.setInt("yearAds", 2026);
        },
        opt);
    EXPECT_FALSE(w.gm().ShowAd());
    // The old stamp has to stay, or a request that showed nothing would put off the next advert by
    // four minutes.
    EXPECT_EQ(w.store.getInt("lastAds"), 5);
}

// --- time text

TEST(SoloTime, Formats) {
    // Fractions are cut, not rounded: 75.9 gives 01:15 and 59.99 gives 00:59. Hours appear from
    // 3600 on and are not padded, so 3725 reads 1:02:05, and a negative time reads as zero.
    const std::pair<float, const char*> cases[] = {{75.9f, "01:15"},    {3725, "1:02:05"}, {0, "00:00"},
                                                   {59.99f, "00:59"},   {600, "10:00"},    {3600, "1:00:00"},
                                                   {36000, "10:00:00"}, {-3, "00:00"}};
    for (auto [s, text] : cases) EXPECT_EQ(GameManager::getTime(s), text) << s;
}

}  // namespace
}  // namespace game
