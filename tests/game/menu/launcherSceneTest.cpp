// The temporary launcher: the loading object, the title and the mode buttons.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/scenes/launcherScene.h"

namespace game {
namespace {

TEST(LauncherScene, SoloLoadsTheSoloRunAndTheOtherModesAreOff) {
    engine::Engine e;
    e.log().setEcho(false);
    bool soloBuilt = false;
    e.registerScene("startScene", buildLauncherScene);
    e.registerScene("SAmpleScene", [&](engine::Engine&) { soloBuilt = true; });
    e.time().timeScale = 0;  // as a finished run leaves it
    e.loadSceneNow("startScene");
    e.frame(0.02f);

    EXPECT_FLOAT_EQ(e.time().timeScale, 1.0f);
    ASSERT_NE(ZagruzkaScript::find(e), nullptr);
    EXPECT_NE(e.find("zagruzka"), nullptr);
    auto* title = e.find("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<engine::UIText>()->text, "Zorvex");

    for (const char* name : {"raceButton", "onlineButton"}) {
        auto* b = e.find(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->getComponent<engine::UIButton>()->interactable) << name;
    }
    auto* solo = e.find("soloButton");
    ASSERT_NE(solo, nullptr);
    ASSERT_TRUE(e.ui().click(*solo));
    e.frame(0.02f);
    EXPECT_TRUE(soloBuilt);
    EXPECT_EQ(e.activeScene(), "SAmpleScene");
    EXPECT_NE(ZagruzkaScript::find(e), nullptr);  // the loading object came along
}

}  // namespace
}  // namespace game
