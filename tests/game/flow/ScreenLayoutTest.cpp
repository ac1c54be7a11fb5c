// Every screen of the game laid out headless at the window sizes it supports, from an upright phone to a
// 21:9 monitor, in both languages: what is shown stays in the safe area, no text is too small or spills
// out of its box, and no two controls a finger can reach overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/SceneNames.h"
#include "game/menu/Garage.h"
#include "game/menu/StartManager.h"
#include "game/scenes/Scenes.h"
#include "game/solo/GameManager.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"
#include "tests/game/flow/LayoutCheck.h"

namespace game {
namespace {

using testing::kWindows;
using testing::Window;

// The load delay equals one step of frames(), so the six frames of load(), 0.3 s in all, leave
// ample time for a video to become ready before a screen is checked.
platform::AdSettings readyAds() {
    platform::AdSettings s;
    s.loadDelay = 0.05f;
    s.advertLength = 1.0f;
    return s;
}

// The parameter is the value stored under "lang", 0 for English and 1 for Russian, so each TEST_P
// below runs twice. A test loads a scene, reaches a state by clicks or by switching objects on
// directly, and hands the result to check().
class ScreenLayout : public ::testing::TestWithParam<int> {
protected:
    // The language goes into the store before a test can call load(), so a scene finds it from its
    // first frame.
    ScreenLayout()
        : services(
              platform::Services::InMemory{*platform::Clock::parseIso("2026-12-23T10:00:00Z"), readyAds()}) {
        e.log().setEcho(false);
        services.install(e);
        registerScenes(e);
        store.setInt("lang", GetParam());
    }

    // Steps the engine in frames of 0.05 s and does not move the manual clock itself, unlike a
    // test that plays through hours or days.
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.05f);
    }
    // Looks among inactive objects too, because the tests reach for panels and pieces that the
    // scene keeps hidden until they are needed.
    engine::GameObject& obj(const std::string& name) {
        engine::GameObject* g = e.findIncludingInactive(name);
        EXPECT_NE(g, nullptr) << name;
        return *g;
    }
    // A refused click is recorded as a failure but the test goes on. The two frames let the
    // click's effect reach the screen before the next check.
    void click(const std::string& name) {
        EXPECT_TRUE(e.ui().click(obj(name))) << name;
        frames(2);
    }
    // Press and release fall in separate frames, so the game sees a whole tap. The x is taken from
    // the current width, since the window's size changes from check to check.
    void tap() {
        e.input().setPointer({static_cast<float>(e.input().screenWidth) / 2, 10}, true);
        frames(1);
        e.input().setPointer({static_cast<float>(e.input().screenWidth) / 2, 10}, false);
        frames(2);
    }
    // A player back for another day: the tips are done, the consent given, today's bonus paid.
    void returningPlayer(int coins) {
        store.setInt("isObuchen", 1);
        store.setString("isAdsConsent", "yes");
        store.setInt("bonusDay", 0);
        // The stamp is built from the services' own clock, in seconds since the start of the year,
        // with the year under a key of its own. At 10:00:00 the time of day gives 36000, and the
        // day of the year adds 86400 a day.
        const platform::DateTime now = services.manualClock()->utcNow();
        store.setInt("lastFreeBonus", now.second + 60 * now.minute + 3600 * now.hour + 86400 * now.dayOfYear);
        store.setInt("yearFreeBonus", now.year);
        store.setInt("coins", coins);
    }
    void load(const char* scene) {
        e.loadSceneNow(scene);
        frames(6);
    }

    // Checks the screen as it stands at every window size.
    void check(const std::string& what) {
        // Faults are added one by one without stopping, so a single run lists what is wrong at all
        // the window sizes. The engine is left at the last size of the list, and later steps must
        // not count on the first.
        for (const Window& w : kWindows) {
            testing::useWindow(e, w);
            frames(1);  // the 3D stage follows the window's shape
            for (const std::string& f : testing::layoutFaults(e))
                ADD_FAILURE() << what << " at " << w.name << ": " << f;
        }
    }
    // Shows a hidden panel (or piece), checks, and hides it again.
    void checkShown(const std::string& name, const std::string& what) {
        // Switches the object on directly, past the game's own way of opening it, so this covers
        // the layout and not the logic. Hiding it again matters: a panel left open would lie over
        // whatever is checked next.
        engine::GameObject& g = obj(name);
        g.setActive(true);
        check(what);
        g.setActive(false);
    }

    // The order of these members counts. The store reference is taken from services, so services
    // must come first, and the engine, declared last, is destroyed while the services installed in
    // it still exist.
    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    engine::Engine e;
};

// No returningPlayer() here: the store holds nothing but the language, which is what brings up the
// tips. Each of the six is checked before the tap that dismisses it, and the sixth tap leads to
// the consent panel.
TEST_P(ScreenLayout, FirstStartTipsAndConsent) {
    load(kStartScene);
    for (int step = 0; step < 6; ++step) {
        check("tip " + std::to_string(step));
        tap();
    }
    ASSERT_TRUE(engine::Ui::visible(obj("panelAds")));
    check("consent");
}

TEST_P(ScreenLayout, MenuAndItsPanels) {
    // The largest 32-bit balance, ten digits long, puts the widest number in the coin display.
    returningPlayer(2147483647);
    load(kStartScene);
    check("menu");
    // The menu's own panels leave the title and the modes in view.
    const auto clearOfTitleAndModes = [this](const std::string& card) {
        // Needed beside check(), which does not report a button lying under a shade that takes the
        // taps. Here the bare rectangles are compared, whatever can or cannot be reached.
        for (const Window& w : kWindows) {
            e.input().screenWidth = w.w;
            e.input().screenHeight = w.h;
            e.input().safeArea = w.safe;
            const auto c = obj(card).getComponent<engine::UIRect>()->screenRect();
            for (const char* other : {"title", "butStartSolo", "butStartGonki", "butStartOnline"})
                EXPECT_FALSE(
                    testing::rectsOverlap(c, obj(other).getComponent<engine::UIRect>()->screenRect()))
                    << card << " covers " << other << " at " << w.name;
        }
    };
    click("butNastr");
    check("settings");
    clearOfTitleAndModes("panelNastrCard");
    click("butNastrClose");
    click("butExit");
    check("quit");
    clearOfTitleAndModes("panelQuitCard");
    click("butQuitCancel");
    StartManager& sm = *StartManager::instance(e);
    // Opened by a direct call, because returningPlayer() has stamped today's bonus as already
    // paid.
    sm.bonusShop.showPanelBonus(3);
    check("daily bonus");
    clearOfTitleAndModes("panelBonusDayCard");
    click("butBonusClose");
    click("butMagaz");
    check("shop");
    checkShown("panelMagFree", "free gift");
}

TEST_P(ScreenLayout, GarageAndItsPanels) {
    // 1500 coins cover the second model's price of 1000, so its buy button leads to the purchase
    // panel and not to the one for missing coins. With openSputnik1 set, the first step right
    // shows a model for sale and the second a locked one.
    returningPlayer(1500);
    store.setInt("openSputnik1", 1);
    load(kStartScene);
    click("butGarag");
    check("garage");
    click("butSpeed");
    // Without this stop, a panel that failed to open would leave the plain garage to be checked
    // under the name "upgrade".
    ASSERT_TRUE(engine::Ui::visible(obj("podtvPanel")));
    check("upgrade");
    // The same panel with the video offer beside the coin button.
    obj("butPodtvVideo").setActive(true);
    // The garage puts the coin button here when a video is offered and at 0 when it is not. As the
    // video button was switched on by hand, the shift has to be made by hand too.
    obj("butPodtvBuy").getComponent<engine::UIRect>()->anchoredPosition.x = Garage::kPodtvBuyX;
    check("upgrade with a video");
    click("butPodtvClose");
    click("butRight");
    check("a model for sale");
    click("butBuySputnik");
    ASSERT_TRUE(engine::Ui::visible(obj("panelBuySputnik")));
    check("buy");
    click("butBuySputnikCancel");
    click("butRight");
    check("a locked model");
    checkShown("unlockSputnik", "the unlock message");
    checkShown("panelNoCoins", "not enough coins");
    checkShown("panelLikeGame", "rating");
}

// The garage's model as it turns on the stage, in window pixels: the box its farthest reach sweeps.
engine::UIRect::Rect modelSweep(engine::Engine& e, const engine::GameObject& model) {
    // Uses the difference of the two positions alone, with z as the depth, so it holds for a
    // camera looking straight along z without any rotation.
    const engine::GameObject* cam = e.findWithTag("MainCamera");
    const float w = static_cast<float>(e.input().screenWidth), h = static_cast<float>(e.input().screenHeight);
    const auto& c = *cam->getComponent<engine::Camera>();
    const engine::Vec3 at = model.transform().position() - cam->transform().position();
    // Window pixels per world unit at the model's depth: half the height divided by the
    // half-height the camera sees there. For 720 pixels, a depth of 10 and a field of 60 degrees
    // that is 360 / (10 * 0.577), about 62.
    const float perUnit = h * 0.5f / (at.z * std::tan(glm::radians(c.verticalFov(w / h)) * 0.5f));
    const float reach = Garage::kModelReach * perUnit;
    // World y grows upwards and window y downwards, hence the minus before at.y. The box is a
    // square of twice the reach, since the model may point any way as it turns.
    return {w * 0.5f + at.x * perUnit - reach, h * 0.5f - at.y * perUnit - reach, 2 * reach, 2 * reach};
}

// The model is no UI element, so its box has to be worked out by modelSweep() and compared with
// the texts by hand.
TEST_P(ScreenLayout, GarageModelClearOfItsTexts) {
    returningPlayer(1500);
    load(kStartScene);
    click("butGarag");
    for (const Window& w : kWindows) {
        e.input().screenWidth = w.w;
        e.input().screenHeight = w.h;
        e.input().safeArea = w.safe;
        // The frame must come before modelSweep(): the camera adapts to the new window shape
        // during it, and the sweep reads the camera's position and field of view.
        frames(1);
        const auto sweep = modelSweep(e, obj("sputnik0"));
        for (const char* text : {"textNameSputnik", "flyingMark", "detalRul", "butRight", "butLeft"})
            if (engine::Ui::visible(obj(text))) {
                EXPECT_FALSE(
                    testing::rectsOverlap(sweep, obj(text).getComponent<engine::UIRect>()->screenRect()))
                    << "the model runs under " << text << " at " << w.name;
            }
    }
}

TEST_P(ScreenLayout, OnlineLobby) {
    returningPlayer(5000);
    load(kOnlineLobbyScene);
    // However the connection stands, start and the bot switch are both within reach.
    obj("butStart").getComponent<engine::UIButton>()->interactable = true;
    check("online lobby");
    // The bot switch says where it stands, in words and by its knob, and keeps its layout either way.
    const auto state = [this] { return obj("botsState").getComponent<engine::UIText>()->text; };
    const auto knobX = [this] { return obj("botsKnob").getComponent<engine::UIRect>()->anchoredPosition.x; };
    // Nothing has been stored under onlineBots yet, so this is the default: bots on, with the knob
    // on the positive side of its anchor.
    EXPECT_EQ(state(), GetParam() ? "ВКЛ" : "ON");
    EXPECT_GT(knobX(), 0);
    click("butBots");
    EXPECT_EQ(store.getInt("onlineBots"), 0);
    EXPECT_EQ(state(), GetParam() ? "ВЫКЛ" : "OFF");
    EXPECT_LT(knobX(), 0);
    // Checked a second time because the words differ in length: "ВЫКЛ" and "OFF" are each a letter
    // longer than their counterparts.
    check("online lobby, bots off");
}

TEST_P(ScreenLayout, SoloRunHudAndPanels) {
    returningPlayer(2147483647);
    load(kSoloScene);
    // Makes sure the run is still waiting for its first tap, so that the screen checked next is
    // the one with the hints.
    ASSERT_TRUE(engine::Ui::visible(obj("podskHints")));
    check("tap to start");
    tap();
    // Everything the HUD can show at once.
    for (const char* name : {"timeLine", "timeLineDamage", "bonusObgect0", "bonusObgect1", "bonusObgect2",
                             "tunElement0", "tunElement1", "tunElement2"})
        obj(name).setActive(true);
    check("flight");
    checkShown("panelPause", "pause");
    checkShown("panelGameOver", "game over");
    // Both pieces are switched on ahead of the panel, so the results are checked with them in
    // place.
    obj("doubleButton").setActive(true);
    obj("textDouble").setActive(true);
    checkShown("panelResults", "results");
    checkShown("panelQuit", "quit");
}

TEST_P(ScreenLayout, RaceLobbyAndRace) {
    returningPlayer(5000);
    load(kGonkiLobbyScene);
    obj("butOwnBest").setActive(true);
    check("race lobby");
    checkShown("panelPriz", "prize");
    checkShown("panelAds", "ticket video");

    // The race scene is loaded directly, without going through the lobby, on the same engine and
    // store.
    load(kGonkiScene);
    for (const char* name : {"MapIcon", "MapText"}) obj(name).setActive(true);
    check("race");
    for (const char* name : {"panelFinish", "panelResults", "panelPause", "panelQuit"})
        checkShown(name, name);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScreenLayout, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // The returned word ends the test's full name, as in
                             // BothLanguages/ScreenLayout.OnlineLobby/Russian. GoogleTest wants
                             // these suffixes unique and free of spaces.
                             return i.param ? "Russian" : "English";
                         });

// The check itself finds what it is for.
TEST(LayoutCheck, FindsEachKindOfFault) {
    // A bare engine with one canvas and no scene. The elements pile up from step to step, so each
    // expectation looks for its own message among those of the earlier ones.
    engine::Engine e;
    e.input().screenWidth = 1280;
    e.input().screenHeight = 720;
    engine::GameObject& cv = e.createObject("canvas");
    cv.addComponent<engine::UICanvas>();
    cv.addComponent<engine::UIRect>();
    auto element = [&](const std::string& name, engine::Vec2 pos, engine::Vec2 size) -> engine::GameObject& {
        engine::GameObject& g = e.createObject(name, "", &cv);
        g.addComponent<engine::UIRect>().setCentered(pos, size);
        return g;
    };
    // Runs the whole check afresh on every call, so it reflects the elements as they stand at that
    // moment.
    auto has = [&](const std::string& piece) {
        for (const std::string& f : testing::layoutFaults(e))
            if (f.find(piece) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(testing::layoutFaults(e).empty());
    // The right side lies at 620 + 50 = 670 from the centre, 30 past the half-width of 640.
    element("edge", engine::Vec2(620, 0), engine::Vec2(100, 40));
    EXPECT_TRUE(has("edge leaves the safe area"));
    engine::GameObject& tiny = element("tiny", engine::Vec2(0, -200), engine::Vec2(200, 40));
    tiny.addComponent<engine::UIText>().text = "small";
    tiny.getComponent<engine::UIText>()->fontSize = 10;
    EXPECT_TRUE(has("tiny's text is"));
    engine::GameObject& wide = element("wide", engine::Vec2(0, 200), engine::Vec2(60, 40));
    wide.addComponent<engine::UIText>().text = "much too long";
    EXPECT_TRUE(has("does not fit wide"));
    // This one spans -80 to 20 across and b spans -20 to 80, at the same height, so they share a
    // strip 40 wide.
    element("a", engine::Vec2(-30, 0), engine::Vec2(100, 60)).addComponent<engine::UIButton>();
    engine::GameObject& b = element("b", engine::Vec2(30, 0), engine::Vec2(100, 60));
    b.addComponent<engine::UIButton>();
    EXPECT_TRUE(has("a overlaps b"));
    // Spans 20 to 60 in height where the buttons span -30 to 30, so the two meet over 10 units.
    engine::GameObject& label = element("label", engine::Vec2(0, 40), engine::Vec2(200, 40));
    label.addComponent<engine::UIText>().text = "hi";
    EXPECT_TRUE(has("label runs into a"));
    // A button under a shade that takes the taps is out of reach, so it overlaps nothing.
    engine::GameObject& shade = element("shade", engine::Vec2(0), engine::Vec2(400, 300));
    // The shade reaches 200 to each side and 150 up and down, which covers both buttons and the
    // label. It counts as a cover because it is a raycast target.
    shade.addComponent<engine::UIImage>().raycastTarget = true;
    EXPECT_FALSE(has("a overlaps b"));
    EXPECT_FALSE(has("label runs into"));
}

}  // namespace
}  // namespace game
