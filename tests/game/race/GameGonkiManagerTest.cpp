// The race run headless: the real "GonkiScene" over the in-memory services (memory store, manual clock,
// memory analytics, instant adverts behind the loading object, an embedded records store that keeps
// what it was sent), stepped one physics step per frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/TextTable.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/OwnBestRun.h"
#include "game/race/RouteLabels.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/dopRaceScript.h"
#include "game/scenes/gonkiScene.h"
#include "platform/Clock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsSchema.h"
#include "platform/RecordsStore.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"
#include "platform/SystemServices.h"
#include "tests/game/race/GonkiWorld.h"

namespace game {
namespace {

using platform::RecordField;
using test::GonkiWorld;
using test::KeepingStore;
using test::opponentRun;
using test::Options;

// --- start

TEST(GonkiRun, CountdownShowsThreeTwoOneThenTheRaceStartsAtZero) {
    // One opponent is given so that a ghost exists whose approach can be measured during the
    // countdown. The scene must have finished loading before the first tap, because a tap counts
    // for nothing while it still waits for its records.
    GonkiWorld w(Options().against({opponentRun("Vega", 95000)}));
    GameGonkiManager& gm = w.gm();
    ASSERT_TRUE(gm.isZagruzka);
    EXPECT_TRUE(w.shown("tapToStart"));
    EXPECT_FALSE(w.shown("textOtschet"));

    // A finger on a control holds the focus: the press starts nothing.
    gm.cursorFocus = true;
    // Five frames leave room for a start that comes a frame or two late. Checking straight after
    // the tap could miss it.
    w.tap();
    w.frames(5);
    EXPECT_FALSE(gm.otschet);
    EXPECT_TRUE(w.shown("tapToStart"));
    gm.cursorFocus = false;

    // The same tap as before, with the focus released, now starts the countdown. So it was the
    // focus alone that held the first one back.
    w.tap();
    ASSERT_TRUE(gm.otschet);
    EXPECT_EQ(w.text("textOtschet"), "3");
    EXPECT_TRUE(w.shown("textOtschet"));
    EXPECT_TRUE(w.shown("butPause"));
    EXPECT_TRUE(w.shown("tapToLeft"));
    EXPECT_FALSE(w.shown("tapToStart"));

    // Both tables are indexed by route, and this world runs route 1. The ghost waits at the second
    // point and has to reach the first by the time the race starts.
    const engine::Vec3 start = constants::posStartSp()[1];
    const engine::Vec3 beside = constants::posStartSpPrizr1()[1];
    engine::GameObject& ghost = *gm.prizrakSp[0];
    // The list starts with the text already on screen, so back() is valid in the loop and only
    // changes are added. A text that stays up for many steps is entered once, and one that came
    // back would show as a fourth entry.
    std::vector<std::string> seen{w.text("textOtschet")};
    int steps = 0;
    // The bound of 200 lies well past the expected 150 steps. A countdown that never ends then
    // fails the step count below instead of hanging the test.
    while (!gm.isStartGame && steps < 200) {
        w.frames(1);
        ++steps;
        if (w.shown("textOtschet") && w.text("textOtschet") != seen.back())
            seen.push_back(w.text("textOtschet"));
        // At step 125 the countdown has run 125 × 0.02 = 2.5 s of its 3 s. The expected point is
        // the mean of the two places, with 0.05 allowed for the step it is sampled in.
        if (steps == 125) {  // half a second left: halfway from its place beside the player
            EXPECT_NEAR(glm::distance(ghost.transform().position(), (start + beside) * 0.5f), 0, 0.05f);
        }
        if (steps == 50) {
            EXPECT_FALSE(gm.isStartGame);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(steps, 150) << "three seconds of 0.02 s steps";
    EXPECT_NEAR(gm.timer, 0.02, 1e-3) << "the clock runs on from 0 in the step that started it";
    EXPECT_NEAR(glm::distance(ghost.transform().position(), start), 0, 1e-3) << "on the player's start point";
    EXPECT_FALSE(w.shown("textOtschet"));
    EXPECT_FALSE(w.shown("tapToLeft"));
    EXPECT_TRUE(w.shown("MapIcon"));
    EXPECT_EQ(w.text("MapText"), RouteLabels::instance().label(1, 0, TextTable::kEnglish));
    EXPECT_TRUE(w.active("startFlag"));
    // 151 steps are 3.02 s, one step more than the flag's three seconds, so rounding in the summed
    // steps cannot leave it standing for this check.
    w.frames(151);
    EXPECT_FALSE(w.active("startFlag")) << "hidden three seconds after the start";
    gm.raceScript->next();
    EXPECT_EQ(w.text("MapText"), RouteLabels::instance().label(1, 1, TextTable::kEnglish))
        << "the next city once one is passed";
    EXPECT_GT(gm.indexPos, 0);
    // One sample is due for each 0.1 s of race time. The clock reads about 0.02 + 151 × 0.02 =
    // 3.04 s here, which gives 30. The added 1e-3 matters when the summed steps fall a hair short
    // of a multiple: 2.99999 s has to count as 30 samples, not 29.
    EXPECT_EQ(gm.indexPos, static_cast<int>((gm.timer + 1e-3) / 0.1));
}

TEST(GonkiRun, PlacesEverythingAtTheRoutesStart) {
    GonkiWorld w;
    GameGonkiManager& gm = w.gm();
    // The route is checked first because the places and the city count expected below are all
    // element 1 of tables indexed by route.
    EXPECT_EQ(gm.tipeTrassa, 1);
    EXPECT_NEAR(glm::distance(w.ball().transform().position(), constants::posStartSp()[1]), 0, 1e-4);
    EXPECT_NEAR(glm::distance(gm.camTransform->position(), constants::posStartCam()[1]), 0, 1e-3);
    EXPECT_NEAR(glm::distance(gm.lightTransform->position(), constants::posStartLight()[1]), 0, 1e-3);
    EXPECT_EQ(gm.raceScript->tipeTrassa, 1);
    EXPECT_EQ(gm.raceScript->cityCount(), RouteTable::kCityCounts[1]);
}

TEST(GonkiRun, AFirstRaceDrawsItsRouteFromTheFirstTen) {
    // A dozen worlds each make their own draw. The set is ordered, so its last element is the
    // highest route drawn, and that one being below 10 bounds them all.
    std::set<int> routes;
    for (int i = 0; i < 12; ++i) {
        Options o;
        o.route = -1;
        GonkiWorld w(o);
        routes.insert(w.gm().tipeTrassa);
        // The drawn route is also written to the settings, so the stored value and the route being
        // raced have to agree from the start.
        EXPECT_EQ(w.store.getInt("next_trassa"), w.gm().tipeTrassa);
    }
    EXPECT_LT(*routes.rbegin(), 10);
}

// --- opponents

TEST(GonkiRun, OpponentsFillTheGhostSlotsAndTheRestGo) {
    // Two opponents for three ghost slots: slots 0 and 1 are filled in the order of the records,
    // and slot 2 has to be cleared.
    GonkiWorld w(Options().against({opponentRun("Vega", 95000), opponentRun("Orion", 99000)}));
    GameGonkiManager& gm = w.gm();
    ASSERT_EQ(gm.protivn.size(), 2u);
    EXPECT_FALSE(w.shown("imageZagr"));
    ASSERT_NE(gm.prizrakSp[0], nullptr);
    EXPECT_TRUE(gm.prizrakSp[0]->activeSelf());
    EXPECT_TRUE(gm.prizrakSp[1]->activeSelf());
    EXPECT_EQ(gm.prizracContr[0]->trassa->name, "Vega");
    // An unused slot is a null pointer as well as an object gone from the scene, so code that
    // walks the slots has to test each one before using it.
    EXPECT_EQ(gm.prizrakSp[2], nullptr);
    EXPECT_FALSE(w.inScene("prizrak2"));
}

TEST(GonkiRun, WithoutTheNetworkWhileWaitingItGoesBackToTheLobby) {
    // The first scene loads normally. The store is silenced only afterwards, so the scene loaded
    // next is the one left waiting.
    GonkiWorld w;
    // A second scene whose fetch never comes back, on a device that has lost its network.
    w.records.silent = true;
    w.records.local = false;
    w.system.reachable = false;
    w.e.loadSceneNow(kGonkiScene);
    w.frames(3);
    // The manager is asked for again after the load rather than kept in a reference, since the
    // load puts a new scene in place of the one the world began with.
    ASSERT_FALSE(w.gm().isZagruzka);
    EXPECT_TRUE(w.shown("imageZagr"));
    w.tap();
    EXPECT_FALSE(w.gm().otschet) << "no start while waiting";
    w.frames(60);
    EXPECT_TRUE(w.inScene("lobbyStub"));
}

TEST(GonkiRun, WithoutCloudServicesTheRaceRunsWithoutGhosts) {
    // An opponent is on offer, so the empty list below comes from the lack of cloud services and
    // not from an empty store.
    Options o = Options().against({opponentRun("Vega", 95000)});
    o.withZagruzka = false;
    GonkiWorld w(o);
    EXPECT_TRUE(w.gm().isZagruzka);
    EXPECT_TRUE(w.gm().protivn.empty());
    EXPECT_FALSE(w.inScene("prizrak0"));
}

// --- coins

TEST(GonkiRun, TowerCoinsPayOneThreeThreeFiveAndFallBack) {
    // The purse starts at 100 so that the stored total shows the coins being added to it: 100 + 1
    // + 3 + 3 + 5 + 5 = 117.
    GonkiWorld w(Options().with([](platform::MemorySettingsStore& s) { s.setInt("coins", 100); }));
    w.startRace();
    w.ball().stop = true;  // held at the start, away from the route's own towers
    GameGonkiManager& gm = w.gm();
    std::vector<int> paid;
    for (int i = 0; i < 5; ++i) {
        // The payment is measured as a difference, because the multiplier may already have moved
        // on for the next tower by the time the call returns.
        const int before = gm.coinsP;
        gm.addCoinsVishka();
        paid.push_back(gm.coinsP - before);
        w.frames(100);  // 2 s
    }
    EXPECT_EQ(paid, (std::vector<int>{1, 3, 3, 5, 5}));
    EXPECT_EQ(w.store.getInt("coins"), 117);
    EXPECT_EQ(w.text("tCoins"), "117");
    // The loop's last pass has already run 2 s since the fifth tower. Another 8 s and five spare
    // steps make 10.1 s, and the multiplier drops one level, from 5 to 3, not straight back to 1.
    w.frames(8 * 50 + 5);  // 10 s after the last tower
    EXPECT_EQ(gm.mnojitCoins, 3);
    // A further 15.1 s without a tower takes it from 3 down to 1.
    w.frames(15 * 50 + 5);
    EXPECT_EQ(gm.mnojitCoins, 1);
}

// --- endings

TEST(GonkiRun, ACompletedRunOf65042ShowsItsTimeRanksAndUploads) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    gm.addCoinsVishka();
    // The time has an odd 42 ms so that the text, the upload and the stored best can all be
    // checked to the millisecond.
    w.completeAt(65.042);
    EXPECT_TRUE(gm.isEndGame);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelFinish);
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_TRUE(w.shown("panelFinish"));
    EXPECT_EQ(w.text("textPanelFinish"), "Finish");
    // 65042 ms is 1 minute, 5 seconds and 42 milliseconds. Seconds are padded to two digits,
    // milliseconds are not padded at all.
    EXPECT_EQ(w.text("tPFtime"), "1:05:42");
    EXPECT_EQ(w.text("tPFcoins"), "1");
    EXPECT_EQ(w.text("tPFcities"), std::to_string(RouteTable::kCityCounts[1]));
    EXPECT_EQ(w.text("tPFtimeB"), "none");
    EXPECT_EQ(w.text("tPFcitiesB"), "none");
    // The next route is already drawn and stored while the finish panel is up, so it does not
    // depend on the player going on to the results.
    const int next = w.store.getInt("next_trassa");
    EXPECT_NE(next, 1);
    EXPECT_LT(next, 10);

    // Going on from the finish panel is what pays the points, uploads the run and reports it. The
    // checks below therefore belong after this click.
    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_FALSE(w.shown("panelFinish"));
    EXPECT_TRUE(w.shown("panelResults"));
    // No opponents: one row, first place, three points.
    EXPECT_EQ(w.text("tPRname1"), w.store.getString("nickname"));
    EXPECT_EQ(w.text("tPRtime1"), "1:05:42");
    EXPECT_EQ(w.text("tPRcities1"), std::to_string(RouteTable::kCityCounts[1]));
    EXPECT_TRUE(w.shown("rowPlayer1"));
    EXPECT_FALSE(w.shown("tPRname2"));
    // Places count from 0 here, while the rows on the panel count from 1.
    EXPECT_EQ(gm.place, 0);
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 3);
    EXPECT_EQ(w.store.getInt("count_gonki_for_ochki"), 1);

    ASSERT_EQ(w.records.adds.size(), 1u);
    EXPECT_EQ(w.records.adds[0].first, "ostrova");
    EXPECT_EQ(w.records.field(0, "time"), 65042);
    EXPECT_EQ(w.records.field(0, "dead"), 2);
    EXPECT_EQ(w.store.getInt("time_trassa_1_0"), 65042);

    ASSERT_EQ(w.analytics.events().size(), 1u);
    // The parameters are compared as a whole, so a missing, extra or differently typed one fails.
    // The integers have to be std::int64_t to match.
    const platform::AnalyticsParams want{{"trassa", std::string("ostrova")},
                                         {"time", std::int64_t{65042}},
                                         {"points", std::int64_t{RouteTable::kCityCounts[1]}},
                                         {"apparat", std::int64_t{0}},
                                         {"place", std::int64_t{0}}};
    EXPECT_EQ(w.analytics.events()[0].params, want);

    // A second press pays nothing more.
    gm.showPanelResults();
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 3);
    EXPECT_EQ(w.records.adds.size(), 1u);
}

TEST(GonkiRun, ResultsRankByScoreAndPayByPlace) {
    GonkiWorld w(Options().against(
        {opponentRun("Vega", 91000), opponentRun("Orion", 95000), opponentRun("Lyra", 99000)}));
    // 93.0 s scores 93000, between Vega's 91000 and Orion's 95000. The lower score leads, so the
    // player takes row 2, which is place 1 and pays two points.
    w.startRace();
    w.completeAt(93.0);
    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_EQ(w.text("tPRname1"), "Vega");
    EXPECT_EQ(w.text("tPRname2"), w.store.getString("nickname"));
    EXPECT_EQ(w.text("tPRname3"), "Orion");
    EXPECT_EQ(w.text("tPRname4"), "Lyra");
    EXPECT_EQ(w.text("tPRtime3"), "1:35:0");
    EXPECT_TRUE(w.shown("rowPlayer2"));
    EXPECT_EQ(w.gm().place, 1);
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 2);
}

TEST(GonkiRun, AnEmptyBatteryEndsInSlowMotionForTwoSeconds) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    w.frames(100);
    // The charge left is less than one 0.02 s step uses, so the battery runs out almost at once.
    // The loop below allows ten steps for it and then gives up.
    w.ball().timerBatary = 0.01f;
    for (int i = 0; i < 10 && gm.tipeFinished == GameGonkiManager::kRacing; ++i) w.frames(1);
    ASSERT_EQ(gm.tipeFinished, GameGonkiManager::kBatteryEmpty);
    // The step length shrinks with the time scale: 0.02 × 0.1 = 0.002. Each 0.02 s of real time
    // therefore still holds one physics step, and the slow motion stays smooth.
    EXPECT_FLOAT_EQ(w.e.time().timeScale, 0.1f);
    EXPECT_FLOAT_EQ(w.e.time().fixedDeltaTime, 0.002f);
    // 98 frames are 1.96 s and three more make 2.02 s. Game time moves only about 0.2 s meanwhile,
    // so a wait counted in game time would still be far from its end.
    w.frames(98);  // just under 2 s of real time
    EXPECT_FALSE(gm.isEndGame);
    w.frames(3);
    ASSERT_TRUE(gm.isEndGame);
    EXPECT_EQ(w.text("textPanelFinish"), "Energy is over");
    EXPECT_EQ(w.text("tPFtime"), "none");
    // The finish panel gives no time for an unfinished run, but the results row does. The expected
    // text is built from the race clock at the end of the run.
    const std::string realTime = GameGonkiManager::getTime(static_cast<int>(gm.timer * 1000));
    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_EQ(w.text("tPRtime1"), realTime);
    EXPECT_NE(realTime, "none");
    ASSERT_EQ(w.records.adds.size(), 1u);
    EXPECT_EQ(w.records.field(0, "dead"), 1);
}

TEST(GonkiRun, AWreckShowsItsPanelAfterFourSecondsAndRecordsDeadZero) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    w.frames(50);
    w.ball().damageSnaryad(100, false, 0);
    ASSERT_EQ(gm.tipeFinished, GameGonkiManager::kWrecked);
    // 199 steps are 3.98 s and two more make 4.02 s, which brackets the panel's four seconds. The
    // clock counts them too: 1.04 + 4 = 5.04 s.
    w.frames(199);
    EXPECT_FALSE(gm.isEndGame) << "the clock runs on until the panel";
    w.frames(2);
    ASSERT_TRUE(gm.isEndGame);
    EXPECT_NEAR(gm.timer, 5.04, 0.03) << "wrecked at 1.04 s";
    EXPECT_EQ(w.text("textPanelFinish"), "Sputnik is crash");
    EXPECT_EQ(w.text("tPFtime"), "none");
    EXPECT_EQ(w.text("tPFcities"), "none");
    ASSERT_TRUE(w.click("butContinue"));
    ASSERT_EQ(w.records.adds.size(), 1u);
    EXPECT_EQ(w.records.field(0, "dead"), 0);
    // An unfinished run scores 149999 less 1000 for each city passed. None was passed here, so the
    // uploaded score is 149999 + 1 = 150000.
    EXPECT_EQ(w.records.field(0, "score"), 149999 + 1) << "ranked by its cities, stored one higher";
}

TEST(GonkiRun, OnlyRunsUnder150sAreUploadedOrKeptAsBests) {
    // The stored best of 160 s is slower than the run below. Only the 150 s limit can then keep
    // that run from replacing it.
    GonkiWorld w(Options().with([](platform::MemorySettingsStore& s) {
        s.setInt("dead_trassa_1_0", 2);
        s.setInt("time_trassa_1_0", 160000);
        s.setInt("point_trassa_1_0", 14);
    }));
    w.startRace();
    // Exactly 150.0 s is already outside the limit: a run has to be under it, not equal to it.
    w.completeAt(150.0);
    EXPECT_EQ(w.text("tPFtimeB"), "2:40:0");
    EXPECT_EQ(w.text("tPFcitiesB"), "14");
    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_TRUE(w.records.adds.empty());
    EXPECT_EQ(w.store.getInt("time_trassa_1_0"), 160000);
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 3) << "places and points still count";
}

}  // namespace
}  // namespace game
