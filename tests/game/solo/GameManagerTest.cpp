// The solo run manager: first tap, coins and the multiplier, bonuses, the power-up HUD, panels, back
// key and app pause (its videos, results and interstitials: GameManagerVideosTest.cpp).
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "engine/Audio.h"
#include "engine/StateDump.h"
#include "tests/game/solo/SoloWorld.h"

namespace game {
namespace {

using test::SoloWorld;

// Plays solo runs through SoloWorld's taps, clicks and stepped time, and checks the GameManager's
// state, its labels and the settings store along the way. Some tests call the manager directly for
// a payout or a power-up, others go through the ball or the panel buttons. Tests build their own
// worlds, so nothing carries over between them. What a run should find in the store has to be
// there when the world is made, which is the job of a Prep such as the one returned here; what the
// run writes is read back from w.store.
SoloWorld::Prep sputnik2() {
    // Sputnik 2's panels keep the battery full, so long runs do not end on their own.
    return [](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); };
}

// --- the first tap

TEST(SoloStart, FirstTapStartsTheRunAndShowsTheTurnHintsForTwoSeconds) {
    SoloWorld w;
    GameManager& gm = w.gm();
    EXPECT_FALSE(gm.isStartGame);
    EXPECT_TRUE(gm.podskTap->activeSelf());
    EXPECT_FALSE(gm.pauseButton->activeSelf());
    w.tap();
    EXPECT_TRUE(gm.isStartGame);
    EXPECT_FALSE(gm.podskTap->activeSelf());
    EXPECT_TRUE(gm.podskLeft->activeSelf());
    EXPECT_TRUE(gm.pauseButton->activeSelf());
    EXPECT_TRUE(gm.audioSpace->isPlaying());
    // The extra 0.02 s carries the flight past the two-second mark, so the check does not hang on
    // the very step in which the hints go.
    w.fly(2.02f);
    EXPECT_FALSE(gm.podskLeft->activeSelf());
    EXPECT_FALSE(gm.podskRight->activeSelf());
}

// The first three runs show what to fly into and what to avoid until the first tap; later runs do not.
TEST(SoloStart, TheFirstRunsShowTheTwoHintsUntilTheFirstTap) {
    // 0 leaves the key unset, as on a new device. 2 is the last count that still shows the hints,
    // 3 the first that does not, and 40 lies well past the limit.
    for (int before : {0, 2, 3, 40}) {
        SoloWorld w([before](platform::MemorySettingsStore& s) {
            if (before > 0) s.setInt("hintRuns", before);
        });
        GameManager& gm = w.gm();
        const bool due = before < GameManager::kHintRuns;
        EXPECT_EQ(gm.podskHints->activeSelf(), due) << before;
        w.tap();
        EXPECT_FALSE(gm.podskHints->activeSelf()) << before;
        // The counter moves only while the hints are due: 2 becomes 3, then 3 stays 3 and 40 stays
        // 40.
        EXPECT_EQ(w.store.getInt("hintRuns"), due ? before + 1 : before) << before;
    }
    SoloWorld w;
    EXPECT_EQ(w.e.findIncludingInactive("t_hint_stations")->getComponent<engine::UIText>()->text,
              "Fly into lit stations for coins and battery");
    EXPECT_EQ(w.e.findIncludingInactive("t_hint_rockets")->getComponent<engine::UIText>()->text,
              "Dodge the rockets");
}

TEST(SoloStart, APressOnAControlDoesNotStartTheRun) {
    SoloWorld w;
    w.gm().cursorFocus = true;
    w.pointer(600, true);
    w.frames(3);
    EXPECT_FALSE(w.gm().isStartGame);
    // The pointer has not been lifted, so the same held press starts the run as soon as the flag
    // is cleared.
    w.gm().cursorFocus = false;
    w.frames(1);
    EXPECT_TRUE(w.gm().isStartGame);
}

TEST(SoloStart, AShortTapInAFrameWithoutAStepStillStarts) {
    SoloWorld w;
    w.pointer(640, true);
    w.e.frame(0.001f);  // too short for a physics step
    // The pointer is up again before the next frame, so the run can start only if the press was
    // remembered from the short one.
    w.lift();
    w.frames(1);
    EXPECT_TRUE(w.gm().isStartGame);
}

// --- coins

TEST(SoloCoins, MultiplierPathIsOneThreeThreeFiveAndEveryCoinIsStored) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("coins", 40); });
    w.tap();
    GameManager& gm = w.gm();
    // A station pays with the multiplier held before the call and raises it afterwards, so payouts
    // trail the labels: the first pays 1 and shows ×3, the third pays 3 and shows ×5. From 40 the
    // balance runs 41, 44, 47, 52, 57.
    const int paid[] = {1, 3, 3, 5, 5};
    const char* labels[] = {"×3", "×3", "×5", "×5", "×5"};
    int balance = 40;
    for (int i = 0; i < 5; ++i) {
        gm.addCoinsVishka();
        balance += paid[i];
        EXPECT_EQ(gm.coins, balance) << "station " << i;
        EXPECT_EQ(w.store.getInt("coins"), balance) << "stored at once, station " << i;
        EXPECT_EQ(gm.tBonus->text, labels[i]);
        EXPECT_TRUE(gm.timeLine->activeSelf());
        // One second between stations is far less than the multiplier lasts, so it does not fall
        // back on the way.
        w.fly(1);
    }
    // coinsP holds this run's station coins alone, 1 + 3 + 3 + 5 + 5, without the 40 from the
    // store.
    EXPECT_EQ(gm.coinsP, 17);
}

TEST(SoloCoins, MultiplierFallsFromFiveToThreeAfterTenSecondsAndToOneAfterFifteenMore) {
    SoloWorld w(sputnik2());
    w.tap();
    GameManager& gm = w.gm();
    // Three stations are needed to reach 5: the first lifts the multiplier to 3, the second leaves
    // it there, the third lifts it to 5.
    for (int i = 0; i < 3; ++i) gm.addCoinsVishka();
    ASSERT_EQ(gm.mnojitCoins, 5);
    w.fly(9.9f);
    EXPECT_EQ(gm.mnojitCoins, 5);
    // 9.9 + 0.2 makes 10.1 s, just past the limit of the ×5 stage.
    w.fly(0.2f);
    EXPECT_EQ(gm.mnojitCoins, 3);
    EXPECT_EQ(gm.tBonus->text, "×3");
    // The fall to 3 starts a new 15 s stage, and about 0.1 s of it has gone by, which leaves 14.9.
    EXPECT_NEAR(gm.timerMnojitCoins, 14.9f, 0.05f);
    w.fly(15);
    EXPECT_EQ(gm.mnojitCoins, 1);
    EXPECT_FALSE(gm.timeLine->activeSelf());
    const int before = gm.coins;
    // Back at 1, a station pays a single coin and starts the climb again at ×3.
    gm.addCoinsVishka();
    EXPECT_EQ(gm.coins, before + 1);
    EXPECT_EQ(gm.tBonus->text, "×3");
}

TEST(SoloCoins, DoubleMultiplierPaysTwiceAndRelabels) {
    SoloWorld w;
    w.tap();
    GameManager& gm = w.gm();
    for (int i = 0; i < 3; ++i) gm.addCoinsVishka();
    // Kind 7 doubles what a station pays without touching the multiplier: at 5 the next one pays
    // 10. The label reads ×X while the kind lasts and returns to ×5 once it is removed.
    gm.addTuning(7);
    EXPECT_EQ(gm.tBonus->text, "×X");
    const int before = gm.coins;
    gm.addCoinsVishka();
    EXPECT_EQ(gm.coins, before + 10);
    EXPECT_EQ(gm.tBonus->text, "×X");
    gm.removeTuning(7);
    EXPECT_EQ(gm.tBonus->text, "×5");
    gm.addBonus(GameManager::kBonusRacketRyadom, 3);
    EXPECT_EQ(gm.bonusText[0]->text, "+ 3");
}

TEST(SoloCoins, FlightTimeBonusesPaySixToTenThenTen) {
    SoloWorld w(sputnik2());
    w.tap();
    w.calm();
    GameManager& gm = w.gm();
    const int expected[] = {6, 7, 8, 9, 10, 10};
    int last = 0;
    // 750 steps are 15 s, half an interval. Each window of 1500 steps then holds one payout near
    // its middle, and a step more or less at the edges cannot move a bonus into the neighbouring
    // window.
    w.e.steps(750);  // look half-way between two bonuses
    for (int i = 0; i < 6; ++i) {
        w.e.steps(1500);  // 30 s
        const int now = gm.coinsB;
        // coinsB only adds up, so a single bonus is the difference from the last reading; the six
        // together come to 50.
        EXPECT_EQ(now - last, expected[i]) << "bonus " << i;
        last = now;
    }
    // Six bonuses were paid but the count stands at 5, in step with the amount that stays at 10.
    EXPECT_EQ(gm.countBonusTime, 5);
}

TEST(SoloCoins, BonusPopUpShowsThePaidCoinsAndHides) {
    SoloWorld w;
    w.tap();
    GameManager& gm = w.gm();
    gm.addBonus(GameManager::kBonusRacketKill, 3);
    EXPECT_TRUE(gm.bonusObgect[1]->activeSelf());
    EXPECT_EQ(gm.bonusText[1]->text, "+ 3");
    EXPECT_EQ(gm.coinsB, 3);
    w.fly(0.5f);
    EXPECT_FALSE(gm.bonusObgect[1]->activeSelf());
    EXPECT_EQ(gm.textCoins->text, std::to_string(gm.coins));
}

TEST(SoloCoins, LaunchesAndHitsAreCountedByColour) {
    SoloWorld w;
    GameManager& gm = w.gm();
    // 0 and 4 belong to none of the three colours, so of these eight launches only six are
    // counted: two, one and three. The hit of type 0 below is left out in the same way.
    for (int t : {1, 1, 2, 3, 3, 3, 0, 4}) gm.zapuskRocket(t);
    for (int t : {1, 2, 2, 0}) gm.damageSnaryad(t);
    EXPECT_EQ(gm.rocketsW, 2);
    EXPECT_EQ(gm.rocketsB, 1);
    EXPECT_EQ(gm.rocketsR, 3);
    EXPECT_EQ(gm.hitsW, 1);
    EXPECT_EQ(gm.hitsB, 2);
    EXPECT_EQ(gm.hitsR, 0);
}

// --- power-up HUD

struct SlotCase {
    const char* name;
    // Kinds in the order they are added, which is also their slot order before the removal.
    std::vector<int> added;
    int removed;
    // Kinds expected afterwards, from slot 0 upwards without a gap.
    std::vector<int> left;
};

class HudSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(HudSlots, CloseUpWhenAKindEnds) {
    const SlotCase& c = GetParam();
    SoloWorld w;
    GameManager& gm = w.gm();
    for (int k : c.added) gm.addTuning(k);
    gm.removeTuning(c.removed);
    // The test stops here on a wrong count, since the slot checks below take the number of used
    // slots from the expected list.
    ASSERT_EQ(gm.countTuning, static_cast<int>(c.left.size()));
    for (int i = 0; i < 3; ++i) {
        const bool inUse = i < static_cast<int>(c.left.size());
        EXPECT_EQ(gm.tunElement[static_cast<std::size_t>(i)]->activeSelf(), inUse) << "slot " << i;
        if (inUse) {
            EXPECT_EQ(gm.tunTipe[static_cast<std::size_t>(i)], c.left[static_cast<std::size_t>(i)])
                << "slot " << i;
            // The picture follows the kind, not the slot: when 0 is removed from 0, 5, 8, slot 0
            // has to show the sprite of kind 5.
            EXPECT_EQ(gm.tunImage[static_cast<std::size_t>(i)]->sprite,
                      gm.tunSprite[static_cast<std::size_t>(c.left[static_cast<std::size_t>(i)])]);
        }
    }
}

// Each position is removed once with three, two and one kinds running. In FirstOfThree, 5 and 8
// move down to slots 0 and 1 and slot 2 is hidden.
INSTANTIATE_TEST_SUITE_P(Solo, HudSlots,
                         ::testing::Values(SlotCase{"FirstOfThree", {0, 5, 8}, 0, {5, 8}},
                                           SlotCase{"MiddleOfThree", {0, 5, 8}, 5, {0, 8}},
                                           SlotCase{"LastOfThree", {0, 5, 8}, 8, {0, 5}},
                                           SlotCase{"FirstOfTwo", {1, 3}, 1, {3}},
                                           SlotCase{"SecondOfTwo", {1, 3}, 3, {1}},
                                           SlotCase{"Only", {6}, 6, {}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SoloHud, SlotFillIsTheKindsTimeLeft) {
    SoloWorld w(sputnik2());
    w.tap();
    BallController& b = w.ball();
    GameManager& gm = w.gm();
    // The ball and the manager keep separate records of the power-ups, so each kind is added to
    // both, and the ball's count is raised by hand. The order matters: kind 5 takes slot 0 and
    // kind 2 slot 1.
    for (int k : {5, 2}) {
        ASSERT_TRUE(b.addTuning(k));
        ++b.countTuning;
        gm.addTuning(k);
    }
    w.fly(6);
    // After 6 s kind 5 has 24 of its 30 s left, a fill of 0.8, and kind 2 has 14 of 20, a fill of
    // 0.7.
    EXPECT_NEAR(gm.tunTimeline[0]->fillAmount, 24.0f / 30.0f, 0.01f);
    EXPECT_NEAR(gm.tunTimeline[1]->fillAmount, 14.0f / 20.0f, 0.01f);  // double battery: of bataryTime
    // Neither 4 nor 12 was added, and a kind that is not running reads as 0.
    EXPECT_EQ(gm.getProcTuning(4), 0);
    EXPECT_EQ(gm.getProcTuning(12), 0);
}

TEST(SoloHud, DamageBarColourFollowsTheBands) {
    SoloWorld w;
    w.tap();
    GameManager& gm = w.gm();
    BallController& b = w.ball();
    // Damage adds up over the hits: 20 shows white, 40 yellow with a fill of 0.4, and 85 red. The
    // fill is damage out of 100.
    b.damageSnaryad(20, false, 1);
    EXPECT_TRUE(gm.timeLineDamage->activeSelf());
    EXPECT_EQ(gm.timeDamage->color, engine::Vec4(1, 1, 1, 1));
    b.damageSnaryad(20, false, 1);
    EXPECT_EQ(gm.timeDamage->color, engine::Vec4(1, 1, 0, 1));
    EXPECT_NEAR(gm.timeDamage->fillAmount, 0.4f, 1e-4f);
    b.damageSnaryad(45, false, 1);
    EXPECT_EQ(gm.timeDamage->color, engine::Vec4(1, 0, 0, 1));
    // The field is cleared directly, so it takes a frame before the bar follows and hides.
    b.damage = 0;
    w.frames(1);
    EXPECT_FALSE(gm.timeLineDamage->activeSelf());
}

// --- panels, back key, app pause

TEST(SoloPanels, BackKeyOpensThePauseOnlyWhileNoPanelIsUp) {
    SoloWorld w;
    w.tap();
    GameManager& gm = w.gm();
    // A whole key press, one frame down and one frame up; without the release the next call would
    // not be a new press.
    auto back = [&w] {
        w.e.input().setKey(engine::Key::Back, true);
        w.frames(1);
        w.e.input().setKey(engine::Key::Back, false);
        w.frames(1);
    };
    back();
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelPause);
    EXPECT_EQ(w.e.time().timeScale, 0);
    ASSERT_TRUE(w.click("resumeButton"));
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    back();
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelPause);
    ASSERT_TRUE(w.click("quitButton"));
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelQuit);
    // With the quit panel up, back must neither close it nor return to the pause.
    back();
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelQuit);
    // Cancel goes one panel back, to the pause, and does not resume the run.
    ASSERT_TRUE(w.click("cancelButton"));
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelPause);
    EXPECT_TRUE(gm.panelPause->activeSelf());
    ASSERT_TRUE(w.click("quitButton"));
    ASSERT_TRUE(w.click("exitButton"));
    EXPECT_TRUE(w.e.quitRequested());
}

TEST(SoloPanels, AControllerTapsFliesPausesAndWalksThePanels) {
    SoloWorld w;
    GameManager& gm = w.gm();
    engine::Input& in = w.e.input();
    const engine::UiFocus& focus = w.e.ui().focus();
    auto press = [&](engine::PadButton b) {
        in.setPadButton(b, true);
        w.frames(1);
        in.setPadButton(b, false);
        w.frames(1);
    };
    in.padConnected = true;
    // South taps the run into life; flying, the d-pad steers and no focus shows.
    press(engine::PadButton::South);
    EXPECT_TRUE(gm.isStartGame);
    in.setPadButton(engine::PadButton::DpadLeft, true);
    w.frames(3);
    // The button is still held at this point; the steering is read before it is let go.
    EXPECT_EQ(w.ball().naprP, 1);
    in.setPadButton(engine::PadButton::DpadLeft, false);
    EXPECT_FALSE(focus.shown());
    // Start pauses, and the focus stands on resume.
    press(engine::PadButton::Start);
    ASSERT_EQ(gm.tipePanel, GameManager::kPanelPause);
    w.frames(1);  // the focus finds the panel the frame after it opened
    EXPECT_TRUE(focus.shown());
    EXPECT_EQ(focus.current(), w.visible("resumeButton"));
    // Start again resumes; east is back, which pauses too.
    press(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    press(engine::PadButton::East);
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelPause);
    // Walked along the row and back, south presses resume.
    press(engine::PadButton::DpadRight);
    EXPECT_EQ(focus.current(), w.visible("menuButton"));
    press(engine::PadButton::DpadLeft);
    press(engine::PadButton::South);
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    // The controller pulled out mid-run: the run pauses rather than fly on unsteered.
    in.unplugPad();
    w.frames(1);
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelPause);
}

TEST(SoloPanels, BackKeyBeforeTheFirstTapPauses) {
    SoloWorld w;
    w.e.input().setKey(engine::Key::Back, true);
    w.frames(1);
    w.e.input().setKey(engine::Key::Back, false);
    w.frames(1);
    // The back key pauses even before the run has started, whereas an app pause at that point
    // opens nothing.
    EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelPause);
}

TEST(SoloPanels, PausePanelShowsTheRunSoFar) {
    SoloWorld w;
    w.tap();
    GameManager& gm = w.gm();
    // 3.1 s has to read 00:03, as the text drops the fraction.
    w.fly(3.1f);
    gm.addCoinsVishka();
    gm.addBonus(0, 2);
    gm.zapuskRocket(1);
    gm.zapuskRocket(3);
    gm.damageSnaryad(2);
    ASSERT_TRUE(w.click("pauseButton"));
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelPause);
    EXPECT_EQ(gm.pauseTime->text, "00:03");
    EXPECT_EQ(gm.pauseCoins->text, "1");
    EXPECT_EQ(gm.pauseRockets->text, "2");
    EXPECT_EQ(gm.pauseHits->text, "1");
    EXPECT_EQ(gm.pauseBonus->text, "2");
    // The total is the one station coin plus the bonus of 2; rockets and hits are shown but add no
    // coins.
    EXPECT_EQ(gm.pauseTotal->text, "3");
    // Time stands still while paused.
    const float t = gm.timer;
    w.fly(2);
    EXPECT_EQ(gm.timer, t);
}

TEST(SoloPanels, AppPauseOpensThePauseDuringTheRunOnly) {
    {
        SoloWorld w;
        w.e.setApplicationPause(true);
        // Before the first tap there is no run to hold, so the app pause opens no panel.
        EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelNone);
    }
    {
        SoloWorld w;
        w.tap();
        // The notice that the app is back must not open the panel; only going away does.
        w.e.setApplicationPause(false);
        EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelNone);
        w.e.setApplicationPause(true);
        EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelPause);
    }
}

TEST(SoloPanels, RestartReloadsTheSceneAndMenuLoadsStartScene) {
    {
        SoloWorld w;
        w.tap();
        w.gm().addCoinsVishka();
        ASSERT_TRUE(w.click("pauseButton"));
        ASSERT_TRUE(w.click("restartButton"));
        w.frames(2);
        EXPECT_EQ(w.e.activeScene(), kSoloScene);
        // The manager is fetched again after the reload, because the scene's objects have been
        // built anew and an older reference would not be valid.
        EXPECT_FALSE(w.gm().isStartGame);
        // The coin outlives the reload because it was stored the moment it was paid.
        EXPECT_EQ(w.gm().coins, 1);
        // The pause had set the time scale to 0; if the reload left it there, the new run would
        // stand still.
        EXPECT_EQ(w.e.time().timeScale, 1);
    }
    {
        SoloWorld w;
        w.tap();
        ASSERT_TRUE(w.click("pauseButton"));
        ASSERT_TRUE(w.click("menuButton"));
        w.frames(1);
        EXPECT_EQ(w.e.activeScene(), kStartScene);
    }
}

// --- state

TEST(SoloState, DumpReportsTheGameNames) {
    SoloWorld w;
    w.tap();
    w.gm().addCoinsVishka();
    engine::StateDump d;
    w.gm().dumpState(d);
    // A field that was not dumped comes out of the map as an empty string, so the comparison fails
    // instead of crashing.
    std::map<std::string, std::string> f(d.fields().begin(), d.fields().end());
    EXPECT_EQ(f["isStartGame"], "true");
    EXPECT_EQ(f["isEndGame"], "false");
    EXPECT_EQ(f["coins"], "1");
    // One station has paid 1 coin and already raised the multiplier to 3.
    EXPECT_EQ(f["mnojitCoins"], "3");
    EXPECT_EQ(f["tipePanel"], "0");
}

}  // namespace
}  // namespace game
