// A newcomer's first minutes, through the real scenes: the menu on a fresh install, a solo run that
// earns coins, the garage upgrade those coins pay for, and the next run flying at the new speed.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/core/SputnikModels.h"
#include "game/scenes/Scenes.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/dopScriptRacket.h"
#include "platform/Clock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"

namespace game {
namespace {

class NewcomerPath : public ::testing::Test {
protected:
    NewcomerPath()
        : services(platform::Services::InMemory{*platform::Clock::parseIso("2026-12-23T10:00:00Z")}) {
        e.log().setEcho(false);
        services.install(e);
        registerScenes(e);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e.frame(0.02f);
            clock.advance(std::chrono::milliseconds(20));
        }
    }
    bool click(const std::string& name) {
        for (auto& o : e.objects())
            if (o->name == name && engine::Ui::visible(*o)) {
                bool ok = e.ui().click(*o);
                frames(2);
                return ok;
            }
        return false;
    }
    void back() {
        e.input().setKey(engine::Key::Back, true);
        frames(1);
        e.input().setKey(engine::Key::Back, false);
        frames(2);
    }
    void tap() {
        e.input().mousePosition = {640, 500};
        e.input().setMouseButton(0, true);
        frames(2);
        e.input().setMouseButton(0, false);
        frames(1);
    }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    platform::MemoryAnalytics& analytics = *services.memoryAnalytics();
    engine::Engine e;
};

TEST_F(NewcomerPath, RunUpgradeAndFlyFaster) {
    e.loadSceneNow(kStartScene);
    frames(5);
    back();  // out of the first-launch tips: the consent panel
    ASSERT_TRUE(click("adsYes"));
    ASSERT_TRUE(click("butStartSolo"));
    ASSERT_EQ(e.activeScene(), kSoloScene);

    tap();
    auto* gm = GameManager::instance(e);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->isStartGame);
    EXPECT_FLOAT_EQ(gm->ballController->speed, SputnikModels::SC[0][0]);
    // A good run: a string of stations taken in quick succession.
    for (int i = 0; i < 20; ++i) gm->addCoinsVishka();
    const int earned = gm->coins;
    EXPECT_GE(earned, 70);
    EXPECT_EQ(store.getInt("coins"), earned);  // stored as they came

    // The battery runs out; the results lead back to the menu.
    if (auto* launcher = e.findObjectOfType<dopScriptRacket>()) launcher->stopRackets();
    for (int i = 0; i < 60 * 50 && !gm->isEndGame; ++i) frames(1);
    ASSERT_TRUE(gm->isEndGame);
    ASSERT_TRUE(click("okButton"));
    ASSERT_TRUE(click("menuButton"));
    frames(3);
    ASSERT_EQ(e.activeScene(), kStartScene);
    if (e.find("advertClose")) click("advertClose");  // the interstitial on leaving the run

    // The garage: one level of speed for coins.
    ASSERT_TRUE(click("butGarag"));
    ASSERT_TRUE(click("butSpeed"));
    ASSERT_TRUE(click("butPodtvBuyCoin"));
    EXPECT_EQ(store.getInt("speed0"), 1);
    EXPECT_EQ(store.getInt("coins"), earned - 70);
    ASSERT_TRUE(click("butGaragBack"));

    // The next run flies at the new speed.
    ASSERT_TRUE(click("butStartSolo"));
    ASSERT_EQ(e.activeScene(), kSoloScene);
    EXPECT_FLOAT_EQ(GameManager::instance(e)->ballController->speed, SputnikModels::SC[0][1]);
}

}  // namespace
}  // namespace game
