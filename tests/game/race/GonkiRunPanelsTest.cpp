// The race run headless, continued: the player's own best, the finish panel's back key, pause, quit,
// leaving with its interstitial, and the time texts and route draws.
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
#include "game/menu/ZagruzkaScript.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/OwnBestRun.h"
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

// --- the player's own best

// A kept best of route 1 and model 0: a completed run of `time` ms standing still at `at`.
void keepBest(platform::MemorySettingsStore& s, std::int32_t time, engine::Vec3 at) {
    // The record has to look like a real finished run: dead is 2 for a completed one, and the
    // score of such a run is its time in milliseconds.
    trassaClass r;
    r.name = "Nova";
    r.dead = 2;
    r.time = time;
    r.points = RouteTable::kCityCounts[1];
    r.score = time;
    // One element for each 0.1 s, so a best of 92000 ms gets 920 of them. All are the same point,
    // so a ghost moving between any two of them stays at it.
    const trassaClass::Path path(static_cast<std::size_t>(time / 100), at);
    r.serializePos(path);
    // The angles need as many elements as the positions, since the two are read as pairs of one
    // sample.
    r.serializeAngle(trassaClass::Path(path.size(), engine::Vec3(0)));
    OwnBestRun::save(s, r, 1);
    // The best's figures are kept under their own keys, apart from the saved run with its path.
    // Both have to be written with the same values, or the panel's best and the ghost would tell
    // different stories.
    s.setInt("dead_trassa_1_0", 2);
    s.setInt("time_trassa_1_0", time);
    s.setInt("point_trassa_1_0", r.points);
}

TEST(GonkiRun, ARunThatBeatsTheBestIsKeptWithItsPathAndAWorseOneIsNot) {
    // The rows are a first run, a faster one, a slower one, and one both slower and past the 150 s
    // limit. Only the first two may replace what is stored.
    const struct {
        std::int32_t best;  // 0: none yet
        double run;
        std::int32_t kept;
    } cases[] = {{0, 65.042, 65042}, {70000, 65.042, 65042}, {70000, 80.0, 70000}, {70000, 150.5, 70000}};
    for (const auto& c : cases) {
        GonkiWorld w(Options().with([&c](platform::MemorySettingsStore& s) {
            // A best of 0 writes nothing at all, which leaves the store as it is before a player's
            // first race.
            if (c.best) keepBest(s, c.best, engine::Vec3(0));
        }));
        w.startRace();
        // Twenty steps are 0.4 s of racing, enough for the recorder to take a few samples. Without
        // them the path checked below could hold nothing but its first element.
        w.frames(20);
        w.completeAt(c.run);
        ASSERT_TRUE(w.click("butContinue"));
        // The run is read back through the same load the race uses, for route 1 and model 0, so
        // the check covers the stored form and not just the fact of saving.
        const auto kept = OwnBestRun::load(w.store, 1, 0, {});
        ASSERT_NE(kept, nullptr) << c.run;
        EXPECT_EQ(kept->time, c.kept) << c.run;
        EXPECT_EQ(w.store.getInt("time_trassa_1_0"), c.kept) << "the kept run is the stored best";
        // True only where the run became the new best. In the other rows the kept path is the one
        // keepBest wrote, and there is no upload to compare it with in the same way.
        if (c.kept != c.best) {
            // The very path that was uploaded.
            ASSERT_EQ(w.records.adds.size(), 1u);
            // std::get throws if the field does not hold bytes, so a change of the field's type or
            // position fails here and is not compared by accident.
            const auto& pos = std::get<platform::RecordBytes>(w.records.adds[0].second.at(8).value);
            EXPECT_EQ(*kept->dataPos, pos);
            EXPECT_FALSE(kept->position->empty());
            // A fresh record of the player's has isPlayer set. Read back as a best it must not,
            // because it then races as an opponent beside the player's current run.
            EXPECT_FALSE(kept->isPlayer);
        }
    }
}

TEST(GonkiRun, WithTheSwitchOnTheOwnBestTakesTheThirdSlotReplaysAndRanks) {
    // The start of another route, away from where this race begins. A ghost found there can only
    // have got there by replaying its path.
    const engine::Vec3 spot = constants::posStartSp()[3];
    GonkiWorld w(
        Options()
            .with([&spot](platform::MemorySettingsStore& s) {
                s.setString("nickname", "Nova");
                s.setString("raceOwnBest", "yes");
                // 92000 ms is just ahead of the 93.0 s run below and well ahead of all three
                // opponents, so the best has to come out first and the player second.
                keepBest(s, 92000, spot);
            })
            .against({opponentRun("Vega", 97000), opponentRun("Orion", 98000), opponentRun("Lyra", 99000)}));
    GameGonkiManager& gm = w.gm();
    // Three records were fetched and the best makes a fourth, but there are only three slots. The
    // best takes the last one and Lyra drops out of the race and the results.
    ASSERT_EQ(gm.protivn.size(), 3u);
    ASSERT_NE(gm.prizracContr[2], nullptr);
    EXPECT_EQ(gm.prizracContr[2]->trassa->name, "Nova (best)");
    EXPECT_EQ(gm.prizracContr[1]->trassa->name, "Orion") << "the last fetched record made room";
    w.startRace();
    // Thirty steps are 0.6 s, so the ghost has moved through several samples of its path by the
    // time its place is read.
    w.frames(30);
    EXPECT_NEAR(glm::distance(gm.prizrakSp[2]->transform().position(), spot), 0, 1e-3) << "its path replays";
    w.completeAt(93.0);
    ASSERT_TRUE(w.click("butContinue"));
    // The opponents are fetched behind the best, so the best leads here.
    EXPECT_EQ(w.text("tPRname1"), "Nova (best)");
    EXPECT_EQ(w.text("tPRtime1"), "1:32:0");
    EXPECT_EQ(w.text("tPRname2"), "Nova");
    EXPECT_EQ(w.text("tPRname3"), "Vega");
    EXPECT_EQ(w.text("tPRname4"), "Orion");
    // The best carries the player's name with a suffix, but the player's highlight belongs to the
    // current run alone: row 2, not row 1.
    EXPECT_TRUE(w.shown("rowPlayer2"));
    EXPECT_FALSE(w.shown("rowPlayer1"));
    EXPECT_EQ(gm.place, 1);
}

TEST(GonkiRun, TheOwnBestFillsAFreeSlotAndStaysOutWhenOffOrDamaged) {
    const auto world = [](const char* on, bool damaged) {
        return std::make_unique<GonkiWorld>(Options()
                                                .with([=](platform::MemorySettingsStore& s) {
                                                    s.setString("nickname", "Nova");
                                                    // The suffix after the name follows the language
                                                    // setting, so this world expects the Russian one
                                                    // where the test above expects "(best)".
                                                    s.setInt("lang", 1);
                                                    s.setString("raceOwnBest", on);
                                                    keepBest(s, 92000, engine::Vec3(0));
                                                    // This has to come after keepBest, which would
                                                    // otherwise write a good run over it. The time,
                                                    // cities and dead keys stay valid, so only the saved
                                                    // run itself is damaged.
                                                    if (damaged) s.setString("ownBest_ostrova_0", "5a4252");
                                                })
                                                .against({opponentRun("Vega", 96000)}));
    };
    auto w = world("yes", false);
    // With one opponent fetched, the best goes into the next free slot, index 1, and nobody has to
    // make room.
    ASSERT_EQ(w->gm().protivn.size(), 2u);
    EXPECT_EQ(w->gm().prizracContr[1]->trassa->name, "Nova (рекорд)");
    // In the first pair the saved run is good and only the switch is off. In the second the switch
    // is on and only the run is bad. Each reason has to keep the best out by itself.
    for (auto [on, damaged] : {std::pair{"no", false}, std::pair{"yes", true}}) {
        auto off = world(on, damaged);
        EXPECT_EQ(off->gm().protivn.size(), 1u) << on << damaged;
        EXPECT_EQ(off->gm().prizrakSp[1], nullptr);
    }
}

TEST(GonkiRun, BackOnTheFinishPanelLeavesWithoutResults) {
    GonkiWorld w;
    w.startRace();
    w.completeAt(70.0);
    // Read before leaving, to show that going back neither draws a second time nor restores the
    // route just raced.
    const int next = w.store.getInt("next_trassa");
    w.backKey();
    EXPECT_TRUE(w.inScene("lobbyStub"));
    // The key's absence is checked, not a value of 0, so this also catches a payment of nothing
    // being written.
    EXPECT_FALSE(w.store.hasKey("ochki_gonki"));
    EXPECT_TRUE(w.records.adds.empty());
    EXPECT_TRUE(w.analytics.events().empty());
    EXPECT_EQ(w.store.getInt("next_trassa"), next);
    EXPECT_NE(next, 1);
}

// --- pause, quit, leaving

TEST(GonkiRun, AControllerStartPausesAndResumesAndEastWalksLikeTheBackKey) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    engine::Input& in = w.e.input();
    // A press is one frame down and one frame up. The released frame makes the next press of the
    // same button a new one, which the runs of Start and East below depend on.
    auto pad = [&](engine::PadButton b) {
        in.setPadButton(b, true);
        w.frames(1);
        in.setPadButton(b, false);
        w.frames(1);
    };
    // Set by hand, since no real controller is present to announce itself. It has to be set again
    // after unplugPad for the same reason.
    in.padConnected = true;
    // Racing, the controller steers: no focus on the pause button.
    pad(engine::PadButton::DpadUp);
    EXPECT_FALSE(w.e.ui().focus().shown());
    // Pulled out and plugged in again: the race pauses.
    in.unplugPad();
    w.frames(1);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    in.padConnected = true;
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    // The focus is read a frame after the panel opens. It has to rest on the resume button, so
    // that a controller player has something to press at once.
    w.frames(1);
    EXPECT_EQ(w.e.ui().focus().current(), w.e.find("butResume"));
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    // East steps through the same panels as the back key: from racing to pause, then from pause to
    // the quit question.
    pad(engine::PadButton::East);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    pad(engine::PadButton::East);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelQuit);
    // Start does not resume from the quit question.
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelQuit);
}

TEST(GonkiRun, BackKeyWalksPausePanelQuitConfirmationAndBack) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    EXPECT_TRUE(w.shown("panelPause"));
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_FALSE(w.shown("butPause"));
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelQuit);
    EXPECT_TRUE(w.shown("panelQuit"));
    EXPECT_FALSE(w.shown("panelPause"));
    // On the quit question the back key returns to the pause panel and not to the race, so only
    // the resume button, or Start, sets time moving again.
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    EXPECT_FALSE(w.shown("panelQuit"));
    // Taken while time stands still. A later reading above it shows that the clock itself runs
    // again, not just that the panel has closed.
    const double t = gm.timer;
    ASSERT_TRUE(w.click("butResume"));
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    EXPECT_TRUE(w.shown("butPause"));
    w.frames(5);
    EXPECT_GT(gm.timer, t);

    w.e.setApplicationPause(true);
    w.frames(1);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    // Coming back to the application does not resume the race. The pause panel is still up, and
    // the quit button clicked next is reached from it.
    w.e.setApplicationPause(false);
    ASSERT_TRUE(w.click("butQuit"));
    ASSERT_TRUE(w.click("butExit"));
    // Quitting only raises a request on the engine, so the test can read it and go on.
    EXPECT_TRUE(w.e.quitRequested());
}

// The pause button shows the pause panel without touching the panel state: the back key then counts
// from "no panel" and puts the pause panel up properly, so one press never reaches the quit question.
TEST(GonkiRun, ThePauseButtonPausesAndOneBackKeyStaysOnThePausePanel) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    ASSERT_TRUE(w.click("butPause"));
    EXPECT_TRUE(w.shown("panelPause"));
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_FALSE(w.shown("butPause"));
    // After this button the panel is up and time is stopped while tipePanel still says none. Code
    // that wants to know whether the race is paused cannot go by tipePanel alone.
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    EXPECT_TRUE(w.shown("panelPause"));
    EXPECT_FALSE(w.shown("panelQuit"));
    // Resuming has to clear both the panel state and the time scale, whichever way the pause
    // began.
    ASSERT_TRUE(w.click("butResume"));
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
}

TEST(GonkiRun, LeavingShowsAnInterstitialAtOnceThenAtMostEveryFourMinutes) {
    GonkiWorld w;
    ASSERT_FALSE(w.store.hasKey("lastAds"));
    // Sees an advert through: up to ten frames while it is showing, then closed, then two frames
    // for the game to carry on to the next scene.
    const auto watch = [&w] {
        for (int i = 0; i < 10 && w.ads.showing(); ++i) w.frames(1);
        w.ads.closeAdvert();
        w.frames(2);
    };
    // Each call loads a fresh race and leaves it by one of the two ways out. Whether an advert is
    // up is read right after the call, before the next frame can change it.
    auto leave = [&w](bool toMenu) {
        w.e.loadSceneNow(kGonkiScene);
        w.frames(3);
        w.e.audio().takeOneShots();
        if (toMenu)
            w.gm().exite();
        else
            w.gm().GoToMenu();
        const bool shown = w.ads.showing().has_value();
        w.frames(1);
        return shown;
    };
    EXPECT_TRUE(leave(false));
    EXPECT_TRUE(w.inScene("lobbyStub"));
    watch();
    // 100 s after the first advert, and by the other way out, nothing shows: both ways share one
    // interval.
    w.clock.advance(std::chrono::seconds(100));
    EXPECT_FALSE(leave(true));
    // 240 s have now passed since the advert that was shown. The refused attempt at 100 s must not
    // have restarted the count, or only 140 s would have passed.
    w.clock.advance(std::chrono::seconds(140));
    EXPECT_TRUE(leave(false));
}

// --- texts and draws

TEST(GonkiRun, TimeTexts) {
    // Zero and negative times give "none". Below a minute the minutes are left out and the seconds
    // keep two digits, so 9500 gives "09:500". Milliseconds are never padded, so 12007 gives
    // "12:7".
    const std::vector<std::pair<int, std::string>> cases{
        {0, "none"},     {-5, "none"},        {65042, "1:05:42"}, {9500, "09:500"},
        {12007, "12:7"}, {600000, "10:00:0"}, {59999, "59:999"},  {60000, "1:00:0"}};
    for (const auto& [ms, want] : cases) EXPECT_EQ(GameGonkiManager::getTime(ms), want) << ms;
}

TEST(GonkiRun, TheNextRouteIsNeverTheSameAndNeverTen) {
    engine::Random r;
    // A fixed seed makes the draws the same in each run, so a failure can be repeated.
    r.initState(7);
    // 10 is tried as the current route although it is never drawn. Nothing in 0 to 9 has to be
    // left out then, so all ten can come, against nine for any other current route.
    for (int current = 0; current <= 10; ++current) {
        std::set<int> seen;
        // 200 draws are many times the nine or ten possible results, so a route missing from the
        // set points to the draw's range and not to bad luck.
        for (int i = 0; i < 200; ++i) {
            const int next = GameGonkiManager::nextRoute(current, r);
            EXPECT_NE(next, current);
            EXPECT_GE(next, 0);
            EXPECT_LE(next, 9);
            seen.insert(next);
        }
        EXPECT_EQ(seen.size(), current == 10 ? 10u : 9u) << "every other route can come";
    }
}

}  // namespace
}  // namespace game
