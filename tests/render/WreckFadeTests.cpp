// After the destruction: the HUD and the warnings fade out within a second, the picture darkens until
// the panel comes (game time, so a stopped game holds it), a panel keeps the HUD away and takes over
// the darkening, and a run that goes on gets its HUD back.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "render/WreckFade.h"

using render::WreckFade;

namespace {

class Wreck : public ::testing::Test {
protected:
    Wreck() {
        e.log().setEcho(false);
        e.input().screenWidth = 1280;
        e.input().screenHeight = 720;
        engine::GameObject& cv = e.createObject("Canvas");
        cv.addComponent<engine::UICanvas>();
        shade = &e.createObject("panelGameOver", "", &cv);
        shade->addComponent<engine::UIRect>().bleed = true;
        shade->setActive(false);
    }
    // Game time runs on at the steps' pace, as in flight.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
            e.frame(0.02f);
            fade.update(e);
        }
    }
    void destroyed() {
        engine::FeedbackEvent ev;
        ev.kind = engine::FeedbackEvent::Kind::Destroyed;
        e.feedback().post(ev, e.time().time);
    }

    engine::Engine e;
    engine::GameObject* shade = nullptr;
    WreckFade fade;
};

TEST_F(Wreck, TheHudFadesThenThePictureDarkensIntoThePanel) {
    run(1);
    EXPECT_EQ(fade.hudAlpha(), 1);
    EXPECT_EQ(fade.dimAlpha(), 0);
    destroyed();
    run(0.5);
    EXPECT_GT(fade.hudAlpha(), 0);
    EXPECT_LT(fade.hudAlpha(), 1);
    run(0.6);
    EXPECT_EQ(fade.hudAlpha(), 0) << "gone within a second";
    EXPECT_EQ(fade.dimAlpha(), 0);
    run(1.4);
    const float midway = fade.dimAlpha();
    EXPECT_GT(midway, 0);
    run(1.5);
    EXPECT_GT(fade.dimAlpha(), midway);
    EXPECT_NEAR(fade.dimAlpha(), WreckFade::kDimAlpha, 1e-3);

    // The panel: its shade takes over the darkening, the HUD stays away however long it is up.
    shade->setActive(true);
    e.time().timeScale = 0;
    run(3);
    EXPECT_EQ(fade.dimAlpha(), 0);
    EXPECT_EQ(fade.hudAlpha(), 0);
    e.time().timeScale = 1;
    run(3);
    EXPECT_EQ(fade.hudAlpha(), 0) << "a panel over a game that runs on (a room)";

    // A continue: the panel goes, the run flies on with its HUD.
    shade->setActive(false);
    run(0.1);
    EXPECT_EQ(fade.hudAlpha(), 1);
    EXPECT_EQ(fade.dimAlpha(), 0);
}

TEST_F(Wreck, ANewSceneStartsClear) {
    e.registerScene("next", [](engine::Engine& en) { en.createObject("x"); });
    destroyed();
    run(2);
    ASSERT_EQ(fade.hudAlpha(), 0);
    e.loadSceneNow("next");
    run(0.1);
    EXPECT_EQ(fade.hudAlpha(), 1);
    EXPECT_EQ(fade.dimAlpha(), 0);
}

}  // namespace
