// The text components: the first start takes the system language, a stored choice wins, the menu's
// switch rewrites the menu at once and the other scenes when they start, in both languages.
#include <gtest/gtest.h>

#include "engine/Ui.h"
#include "game/menu/LanguageScript.h"
#include "game/online/LanguageScript3.h"
#include "game/race/LanguageScript4.h"
#include "game/race/LanguageScript5.h"
#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using testing::MenuTest;

class LanguageTest : public MenuTest {
protected:
    // The builders run on every load, not here, so each load makes a fresh component and points
    // the matching member at it.
    LanguageTest() {
        // Stand-ins for the lobby and race scenes, each with its text component and one element.
        e.registerScene("LobyScene", [this](engine::Engine& en) {
            auto& g = en.createObject("LanguageScript3");
            auto& l = g.addComponent<LanguageScript3>();
            l.t_plaing = &en.createObject("t_plaing").addComponent<engine::UIText>();
            lobby = &l;
        });
        e.registerScene("LobyGonkiScene", [this](engine::Engine& en) {
            auto& g = en.createObject("LanguageScript4");
            auto& l = g.addComponent<LanguageScript4>();
            l.t_popitka = &en.createObject("t_popitka").addComponent<engine::UIText>();
            raceLobby = &l;
        });
        e.registerScene("GonkiScene", [this](engine::Engine& en) {
            auto& g = en.createObject("LanguageScript5");
            auto& l = g.addComponent<LanguageScript5>();
            l.t_best = &en.createObject("t_best").addComponent<engine::UIText>();
            race = &l;
        });
    }
    // The frame after the load lets the new component run once before a test reads its texts.
    void load(const char* scene) {
        e.loadSceneNow(scene);
        frames(1);
    }

    // Null until the matching scene has been loaded through load(); a test must load the scene
    // before it uses the pointer.
    LanguageScript3* lobby = nullptr;
    LanguageScript4* raceLobby = nullptr;
    LanguageScript5* race = nullptr;
};

TEST_F(LanguageTest, ARussianDeviceGetsRussianEverywhereAndStoresIt) {
    // Must come before open(): with nothing stored yet, the first start turns this value into the
    // stored choice.
    system.language = 1;
    StartManager& sm = open();
    EXPECT_EQ(store.getInt("lang"), 1);
    EXPECT_EQ(sm.langv->lang, 1);
    EXPECT_EQ(textOf("t_podsk5"),
              "Добро пожаловать в игру \"Zorvex\" ! \n\nЧтобы продолжить, нажми на экран");
    EXPECT_EQ(textOf("t_quit"), "Выйти из игры?");
    EXPECT_EQ(textOf("t_cancel"), "ЗАКРЫТЬ");
    EXPECT_EQ(textOf("t_cancel2"), "ЗАКРЫТЬ");
    EXPECT_EQ(textOf("t_la"), "RU");
    EXPECT_EQ(textOf("t_yes_razr"), "Да (персонализированная реклама)");
    EXPECT_EQ(textOf("butStartGonkiText"), "Космические гонки");
    EXPECT_EQ(textOf("t_video3"), "ВИДЕО");
    // The video buttons say what they give; the shop's tile keeps its plain line.
    EXPECT_EQ(textOf("t_watch"), "+1 уровень");
    EXPECT_EQ(textOf("t_watch2"), "+200 монет");
    EXPECT_EQ(textOf("t_watch3"), "реклама");

    // The bonus panel and the garage's level text are written at run time, also in Russian.
    store.setInt("isObuchen", 1);
    // A day on the manual clock, together with the finished tips, brings up the daily bonus at the
    // next open().
    clock.advance(std::chrono::hours(24));
    open();
    EXPECT_EQ(textOf("textBonusDay"), "Первый день");
    // The bonus panel has to go first, since click() presses only visible elements. The results of
    // these presses are not checked, so a failed one shows up only in the level text below.
    back();
    click("butGarag");
    click("butRull");
    EXPECT_EQ(textOf("textLevelPodtv"), "УРОВЕНЬ 1 / 20");

    load("LobyScene");
    EXPECT_EQ(lobby->lang, 1);
    EXPECT_EQ(textOf("t_plaing"), "СЕЙЧАС ИГРАЮТ");
    EXPECT_EQ(lobby->get(lobby->search), "ПОИСК");
    load("LobyGonkiScene");
    EXPECT_EQ(textOf("t_popitka"), "бесплатная попытка \nза рекламу");
    EXPECT_EQ(raceLobby->getNameTrassa(3), "Бангалор - Гаванна");
    load("GonkiScene");
    EXPECT_EQ(textOf("t_best"), "РЕКОРД");
}

TEST_F(LanguageTest, AnyOtherSystemLanguageGivesEnglishAndAStoredChoiceWins) {
    StartManager& sm = open();
    EXPECT_EQ(store.getInt("lang"), 0);
    EXPECT_EQ(textOf("t_quit"), "Quit the game?");
    EXPECT_EQ(textOf("t_podsk5"), "Welcome to the game \n\"Zorvex\"! \n\n Click on the screen to continue");
    // Days count from zero, so index 4 is the fifth day.
    EXPECT_EQ(sm.langv->getTextBonusDay(4), "Fifth day");
    EXPECT_EQ(textOf("t_watch"), "+1 level");
    EXPECT_EQ(textOf("t_watch2"), "+200 coins");

    system.language = 1;  // the device changed its language later: the stored choice stays
    open();
    EXPECT_EQ(textOf("t_quit"), "Quit the game?");
    load("GonkiScene");
    // The device now reports 1, so 0 here can only come from the stored choice.
    EXPECT_EQ(race->lang, 0);
}

TEST_F(LanguageTest, TheSwitchRewritesTheMenuAtOnceAndTheOtherScenesWhenTheyStart) {
    // Written before open(), so that the menu starts with the tips done and the bonus counted from
    // now.
    returningPlayer();
    StartManager& sm = open();
    ASSERT_TRUE(click("butNastr"));
    ASSERT_TRUE(click("butLangv"));
    EXPECT_EQ(store.getInt("lang"), 1);
    EXPECT_EQ(textOf("t_la"), "RU");
    EXPECT_EQ(textOf("t_setings"), "Настройки");
    EXPECT_EQ(textOf("t_no_coins"), "Недостаточно монет");
    EXPECT_EQ(textOf("butStartSoloText"), "Одиночная игра");
    // The texts change in place: the settings panel stays open and no scene is loaded.
    EXPECT_TRUE(shown("panelNastr"));
    EXPECT_EQ(sm.tipePanel, 2);

    load("LobyGonkiScene");
    EXPECT_EQ(raceLobby->lang, 1);
    // Loads the menu anew, so sm from the first open() is not used after this point.
    open();
    EXPECT_EQ(textOf("t_quit"), "Выйти из игры?");
    click("butNastr");
    // A second press toggles back, from 1 to 0.
    click("butLangv");
    EXPECT_EQ(store.getInt("lang"), 0);
    EXPECT_EQ(textOf("t_setings"), "Settings");
    load("LobyScene");
    EXPECT_EQ(textOf("t_plaing"), "NOW PLAING");
}

TEST_F(LanguageTest, ATamperedStoredLanguageIsClamped) {
    struct Case {
        int stored;
        int lang;
    };
    // Values outside 0 to 1 go to the nearer end: 7 becomes 1 and -3 becomes 0, while 1 and 0 pass
    // unchanged.
    for (const Case& c : {Case{7, 1}, Case{-3, 0}, Case{1, 1}, Case{0, 0}}) {
        store.setInt("lang", c.stored);
        StartManager& sm = open();
        EXPECT_EQ(sm.langv->lang, c.lang) << c.stored;
        EXPECT_EQ(textOf("t_exit"), c.lang ? "ВЫЙТИ" : "EXIT");
    }
    store.setString("lang", "ru");  // wrongly typed: reads as 0
    StartManager& sm = open();
    EXPECT_EQ(sm.langv->lang, 0);
}

}  // namespace
}  // namespace game
