// The start screen: first start, tips, the panel state machine and its guard, the back key, sound, the
// mode buttons and the loading object.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "game/menu/LanguageScript.h"
#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using testing::MenuTest;

// Opens the real start scene on a fresh or a returning player's store and checks start-up, tips,
// panels, the back key, the mode buttons and sound. Two numbers carry the state: tipeCanvas is the
// screen (1 start, 2 garage, 3 shop) and tipePanel the open panel, with 0 for none. While a panel
// is open, a guarded button spends its press on closing it. Tests that go straight to the
// start-screen buttons call returningPlayer before open, because otherwise the tips would come
// first.
TEST_F(MenuTest, AFreshInstallStartsTheTipsAndCreatesItsKeys) {
    e.time().timeScale = 0;  // as a finished run leaves it
    e.time().fixedDeltaTime = 0.002f;
    StartManager& sm = open();

    // The menu has to undo a stopped clock and a shortened physics step itself, since both live in
    // the engine and outlast a scene.
    EXPECT_FLOAT_EQ(e.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(e.time().fixedDeltaTime, 0.02f);
    EXPECT_EQ(sm.tipeCanvas, 1);
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_EQ(sm.coins, 0);
    EXPECT_EQ(textOf("coinPillStartText"), "0");
    // The mark is stored when the tips begin, not when they end, so a player who quits halfway
    // does not get them again.
    EXPECT_EQ(store.getInt("isObuchen"), 1);
    EXPECT_EQ(store.getInt("bonusDay"), 0);
    EXPECT_TRUE(store.hasKey("lastFreeBonus"));
    EXPECT_TRUE(store.hasKey("lastFree"));  // the gift check of the first frame
    EXPECT_EQ(store.getInt("lang"), 0);
    EXPECT_FALSE(shown("panelBonusDay"));
    EXPECT_EQ(sm.startScreen.podskCount, 1);
    EXPECT_TRUE(shown("imageTen"));
    EXPECT_TRUE(shown("t_podsk5"));
    EXPECT_TRUE(obj("zemlya")->activeInHierarchy());
    EXPECT_TRUE(obj("audioSpace")->getComponent<engine::AudioSource>()->isPlaying());

    // The loading object is made here and survives the solo run's scene.
    engine::GameObject* z = e.find("zagruzka");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->tag(), "zagruzka");
    ASSERT_NE(z->getComponent<ZagruzkaScript>(), nullptr);
    // The manager has to hold the very object found by name and not a second copy.
    EXPECT_EQ(sm.zagruzka, z->getComponent<ZagruzkaScript>());
}

TEST_F(MenuTest, TheTipsStepThroughFiveArrowsAndEndOnTheConsentPanel) {
    StartManager& sm = open();
    ASSERT_TRUE(shown("imageTen"));
    // After each tap: which arrow (and its text) is on show; -1 none.
    for (int step = 0; step < StartScreen::kTipSteps; ++step) {
        // Tap number n, counted from 0, brings up arrow n and hides the one before it. The picture
        // t_podsk5 belongs to the opening step and is gone after the first tap.
        ASSERT_TRUE(click("imageTen")) << step;
        EXPECT_FALSE(shown("t_podsk5"));
        for (int i = 0; i < StartScreen::kTipSteps; ++i) {
            // Checks all the arrows after each tap: at step 2 only imStrelka2 may be visible.
            EXPECT_EQ(shown("imStrelka" + std::to_string(i)), i == step) << step << " " << i;
            EXPECT_EQ(sm.startScreen.textPodsk[static_cast<std::size_t>(i)]->activeInHierarchy(), i == step)
                << step;
        }
    }
    // One tap more than there are arrows ends the tips; podskCount is then -1, which stands for
    // not running.
    ASSERT_TRUE(click("imageTen"));
    EXPECT_EQ(sm.startScreen.podskCount, -1);
    EXPECT_FALSE(shown("imageTen"));
    EXPECT_TRUE(shown("panelAds"));
    EXPECT_EQ(sm.tipePanel, 3);
    // psSolo is hidden while a panel is open and returns once tipePanel is 0 again.
    EXPECT_FALSE(shown("psSolo"));

    // Never again.
    StartManager& again = open();
    EXPECT_EQ(again.startScreen.podskCount, -1);
    EXPECT_FALSE(shown("imageTen"));
}

TEST_F(MenuTest, BackDuringTheTipsEndsThemAndOpensTheConsentPanel) {
    StartManager& sm = open();
    click("imageTen");
    click("imageTen");
    ASSERT_TRUE(shown("imStrelka1"));
    back();
    EXPECT_EQ(sm.startScreen.podskCount, -1);
    EXPECT_FALSE(shown("imageTen"));
    EXPECT_FALSE(shown("imStrelka1"));  // the tip goes with its shade
    EXPECT_TRUE(shown("panelAds"));
    EXPECT_EQ(sm.tipePanel, 3);
    back();
    EXPECT_FALSE(shown("panelAds"));
    EXPECT_EQ(sm.tipePanel, 0);
    // Closing the panel with the back key stores no answer. The advert requests treat the absent
    // key like a refusal and carry the "npa" extra.
    EXPECT_FALSE(store.hasKey("isAdsConsent"));
}

TEST_F(MenuTest, AModeButtonWithTheSettingsOpenOnlyClosesThePanel) {
    returningPlayer();
    StartManager& sm = open();
    ASSERT_TRUE(click("butNastr"));
    EXPECT_TRUE(shown("panelNastr"));
    EXPECT_EQ(sm.tipePanel, 2);
    EXPECT_FALSE(shown("psSolo"));

    // The first press only closes the settings and brings psSolo back; the same button has to be
    // pressed again to start the run.
    ASSERT_TRUE(click("butStartSolo"));
    frames(1);
    EXPECT_EQ(e.activeScene(), "startScene");
    EXPECT_FALSE(shown("panelNastr"));
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_TRUE(shown("psSolo"));

    ASSERT_TRUE(click("butStartSolo"));
    // A requested scene is loaded at the end of a frame, so a frame has to pass before the active
    // scene is checked.
    frames(1);
    EXPECT_EQ(e.activeScene(), "SAmpleScene");
    EXPECT_NE(e.find("soloScene"), nullptr);
    EXPECT_NE(ZagruzkaScript::find(e), nullptr);  // the loading object came along
}

TEST_F(MenuTest, TheGuardClosesWhicheverPanelIsOpen) {
    returningPlayer();
    StartManager& sm = open();
    // Every guarded start-screen button, pressed with the settings panel open.
    for (const char* button : {"butStartSolo", "butGarag", "butMagaz", "butNastr", "butSecurity"}) {
        // butNastr is in the list too: pressed while its own panel is open, it closes the panel
        // and does not open it again.
        ASSERT_TRUE(click("butNastr")) << button;
        ASSERT_EQ(sm.tipePanel, 2);
        ASSERT_TRUE(click(button)) << button;
        frames(1);
        EXPECT_EQ(sm.tipePanel, 0) << button;
        // The screen is still the start screen, so the press did nothing beyond closing the panel.
        EXPECT_EQ(sm.tipeCanvas, 1) << button;
        EXPECT_EQ(e.activeScene(), "startScene") << button;
    }
    EXPECT_TRUE(system.openedUrls.empty());
}

TEST_F(MenuTest, TheBackKeyWalksEveryScreenAndPanel) {
    returningPlayer();
    StartManager& sm = open();
    // With nothing open, the back key asks before quitting, and a second press withdraws the
    // question instead of leaving the game.
    back();
    EXPECT_TRUE(shown("panelQuit"));
    EXPECT_EQ(sm.tipePanel, 1);
    back();
    EXPECT_FALSE(shown("panelQuit"));
    EXPECT_EQ(sm.tipePanel, 0);

    click("butNastr");
    back();
    EXPECT_FALSE(shown("panelNastr"));
    EXPECT_EQ(sm.tipePanel, 0);

    click("butGarag");
    EXPECT_EQ(sm.tipeCanvas, 2);
    // Leaving the start screen switches off zemlya and stops the audioSpace sound; coming back has
    // to restore both, and switch off the garage's cube.
    EXPECT_FALSE(obj("zemlya")->activeInHierarchy());
    EXPECT_FALSE(obj("audioSpace")->getComponent<engine::AudioSource>()->isPlaying());
    back();
    EXPECT_EQ(sm.tipeCanvas, 1);
    EXPECT_TRUE(shown("canvasStart"));
    EXPECT_TRUE(obj("zemlya")->activeInHierarchy());
    EXPECT_FALSE(obj("cube")->activeSelf());
    EXPECT_TRUE(obj("audioSpace")->getComponent<engine::AudioSource>()->isPlaying());

    click("butMagaz");
    EXPECT_EQ(sm.tipeCanvas, 3);
    back();
    EXPECT_EQ(sm.tipeCanvas, 1);
    EXPECT_TRUE(shown("canvasStart"));
    EXPECT_FALSE(shown("canvasMagazin"));

    // The exit button in the corner is the same back action.
    ASSERT_TRUE(click("butExit"));
    EXPECT_TRUE(shown("panelQuit"));
    ASSERT_TRUE(click("butQuitCancel"));
    EXPECT_FALSE(shown("panelQuit"));
    // Opening and cancelling the panel must not request a quit; only the confirming button may.
    EXPECT_FALSE(e.quitRequested());
    click("butExit");
    ASSERT_TRUE(click("butQuitExit"));
    EXPECT_TRUE(e.quitRequested());
}

TEST_F(MenuTest, RaceAndOnlineStayOffUntilTheirScenesExist) {
    returningPlayer();
    StartManager& sm = open();
    EXPECT_FALSE(sm.startScreen.butStartGonki->interactable);
    EXPECT_FALSE(sm.startScreen.butStartOnline->interactable);
    EXPECT_TRUE(shown("butStartGonkiLock"));
    // The results are not asserted, because a button that is not interactable may refuse the
    // press. What counts is that the scene stays the same.
    click("butStartGonki");
    click("butStartOnline");
    frames(1);
    EXPECT_EQ(e.activeScene(), "startScene");

    // Whether a scene exists is looked up when the menu opens, so each round registers one and
    // then opens the menu again.
    for (const char* scene : {"LobyGonkiScene", "LobyScene"}) {
        e.registerScene(scene, [](engine::Engine&) {});
        open();
        const char* button = std::string(scene) == "LobyScene" ? "butStartOnline" : "butStartGonki";
        EXPECT_FALSE(shown(std::string(button) + "Lock"));
        ASSERT_TRUE(click(button));
        frames(1);
        EXPECT_EQ(e.activeScene(), scene);
    }
}

TEST_F(MenuTest, SoundOffIsStoredAndEveryMenuStartStartsSilent) {
    returningPlayer();
    StartManager& sm = open();
    EXPECT_TRUE(e.audio().listenerEnabled);
    // Picture 0 stands for sound on and picture 1 for sound off.
    EXPECT_EQ(sm.startScreen.butZvuk->sprite, sm.startScreen.volumSprits[0]);
    click("butNastr");
    ASSERT_TRUE(click("butZvuk"));
    EXPECT_EQ(store.getString("isVolum"), "no");
    EXPECT_FALSE(e.audio().listenerEnabled);
    EXPECT_FLOAT_EQ(e.audio().listenerVolume, 0.0f);
    EXPECT_EQ(sm.startScreen.butZvuk->sprite, sm.startScreen.volumSprits[1]);
    EXPECT_TRUE(shown("panelNastr"));  // the switch acts inside the open panel

    // Another scene and back: still silent, with the "off" picture.
    e.loadSceneNow("SAmpleScene");
    frames(2);
    EXPECT_FALSE(e.audio().listenerEnabled);
    StartManager& again = open();
    EXPECT_FALSE(e.audio().listenerEnabled);
    EXPECT_EQ(again.startScreen.butZvuk->sprite, again.startScreen.volumSprits[1]);

    click("butNastr");
    click("butZvuk");
    EXPECT_EQ(store.getString("isVolum"), "yes");
    EXPECT_TRUE(e.audio().listenerEnabled);
    EXPECT_FLOAT_EQ(e.audio().listenerVolume, 1.0f);
}

TEST_F(MenuTest, OnlyExactlyNoMutes) {
    returningPlayer();
    // The comparison is exact: "NO" and "no " with its trailing space leave the sound on, as does
    // an empty value.
    for (const char* v : {"", "NO", "no ", "yes", "0"}) {
        store.setString("isVolum", v);
        // The setting is read when the menu starts, so each value needs a fresh opening.
        open();
        EXPECT_TRUE(e.audio().listenerEnabled) << '"' << v << '"';
    }
    store.setInt("isVolum", 0);  // an int under the string key reads as ""
    open();
    EXPECT_TRUE(e.audio().listenerEnabled);
}

TEST_F(MenuTest, ButtonPressesPlayTheirSounds) {
    returningPlayer();
    open();
    // Empties the list of sounds collected so far, so that the count of two below covers only the
    // press and the back key.
    e.audio().takeOneShots();
    click("butNastr");
    back();
    const auto shots = e.audio().takeOneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "click");
    EXPECT_EQ(shots[1].clip, "cancel");
}

}  // namespace
}  // namespace game
