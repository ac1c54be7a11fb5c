// The rockets in the solo run itself: how the setup wires them to the saucer and the satellite, the
// hull they strike, and what a strike or a crash does to the satellite, the launcher and the run.
#include <gtest/gtest.h>

#include <string>

#include "RocketScene.h"
#include "SoloWorld.h"
#include "engine/Visual.h"
#include "game/scenes/soloWorldSetup.h"
#include "game/solo/MusorController.h"
#include "game/solo/TarelkaController.h"
#include "game/solo/dopCircleVzriv.h"

namespace game::test {
namespace {

using engine::Vec3;

// The solo scene with its saucer and rockets (added here while the scene builder does not have them).
void buildWithRockets(engine::Engine& e) {
    buildSoloScene(e);
    if (e.findObjectOfType<dopScriptRacket>()) return;
    GameManager* gm = e.findObjectOfType<GameManager>();
    BallController* ball = gm ? gm->ballController : e.findObjectOfType<BallController>();
    engine::GameObject* saucer = e.find("tarelka");
    if (!saucer) saucer = &setupSaucer(e, ball ? &ball->gameObject() : nullptr, gm).gameObject();
    setupRockets(e, saucer, ball);
    if (ball) setupHitMarkers(e, *ball);
}

class SoloRockets : public ::testing::Test {
protected:
    void SetUp() override {
        w.e.registerScene(kSoloScene, buildWithRockets);
        w.e.loadSceneNow(kSoloScene);
        w.frames(1);
        launcher = w.e.findObjectOfType<dopScriptRacket>();
        ASSERT_NE(launcher, nullptr);
    }

    // A rocket of colour `tipe` already past its salvo, just touching the satellite's hull ahead.
    RocketController& strike(int tipe, int slot = 0) {
        BallController& ball = w.ball();
        (*launcher->sost(tipe))[static_cast<std::size_t>(slot)] = 1;
        RocketController& rc = *launcher->rocket(tipe, slot);
        const engine::Transform& st = ball.transform();
        const Vec3 at = aheadAtDepth(st, 0.02f);
        placeOnSphere(rc.transform(), at, st.position() - at);
        rc.gameObject().setActive(true);
        rc.zapusk();
        rc.timer = 1;
        return rc;
    }
    // Rockets in flight far from the satellite.
    void farRockets() {
        const Vec3 far = -w.ball().transform().position();
        for (auto [tipe, slot] : {std::pair{1, 3}, {2, 2}, {3, 4}}) {
            (*launcher->sost(tipe))[static_cast<std::size_t>(slot)] = 1;
            RocketController& rc = *launcher->rocket(tipe, slot);
            placeOnSphere(rc.transform(), far + Vec3(0.0f, 2.0f * static_cast<float>(slot), 0.0f),
                          Vec3(1, 0, 0));
            rc.gameObject().setActive(true);
            rc.zapusk();
        }
    }
    // No attempt of the timetable falls due on its own.
    void holdTimetable() { launcher->lastTime = 1e9f; }

    SoloWorld w;
    dopScriptRacket* launcher = nullptr;
};

TEST_F(SoloRockets, SetupWiresEighteenHiddenRocketsToTheSaucerAndSatellite) {
    engine::GameObject* saucer = w.e.find("tarelka");
    ASSERT_NE(saucer, nullptr);
    EXPECT_EQ(&launcher->gameObject(), saucer);
    EXPECT_EQ(w.ball().scriptRackets, launcher);
    EXPECT_EQ(w.e.findGameObjectsWithTag("racket").size(), 0u);  // all hidden
    for (int tipe = 1; tipe <= 3; ++tipe) {
        for (int slot = 0; slot < dopScriptRacket::kSlots; ++slot) {
            RocketController* rc = launcher->rocket(tipe, slot);
            ASSERT_NE(rc, nullptr);
            EXPECT_EQ(rc->tipe, tipe);
            EXPECT_EQ(rc->index, slot);
            EXPECT_EQ(rc->gameObject().tag(), "racket");
            EXPECT_FALSE(rc->gameObject().activeSelf());
            EXPECT_EQ(rc->trSputnik, &w.ball().transform());
            EXPECT_EQ(rc->scriptRackets, launcher);
            ASSERT_NE(rc->getComponent<engine::SphereJoint>(), nullptr);
            EXPECT_FLOAT_EQ(rc->getComponent<engine::SphereJoint>()->radius, kR);
        }
    }
    for (auto* markers : {&w.ball().cvw, &w.ball().cvY, &w.ball().cvR})
        for (engine::GameObject* m : *markers) EXPECT_NE(m->getComponent<dopCircleVzriv>(), nullptr);
}

TEST_F(SoloRockets, SatelliteHullIsTheSizeTheDepthRulesExpect) {
    // The model in play keeps its collider; the other two have left the scene.
    int hulls = 0;
    for (engine::Collider* col : w.ball().apparatCollider) {
        if (!col) continue;
        ++hulls;
        EXPECT_EQ(col->shape, engine::Collider::Shape::Sphere);
        EXPECT_FLOAT_EQ(col->radius, physics::kSputnikHullRadius);
        EXPECT_EQ(col->gameObject().tag(), "sputnik");
    }
    EXPECT_GE(hulls, 1);
}

TEST_F(SoloRockets, LaunchesFromTheSaucerOnceTheRunIsUnderWay) {
    w.fly(12);
    EXPECT_EQ(w.gm().rocketsLaunched(), 0);  // before the first tap nothing leaves
    w.tap();
    w.fly(10.5f);
    EXPECT_EQ(w.gm().rocketsW, 1);
    EXPECT_EQ(launcher->sostW[0], 1);
    EXPECT_TRUE(launcher->g[0]->activeSelf());
}

TEST_F(SoloRockets, WhiteHitOnAFreshSatelliteMakesItWobble) {
    w.tap();
    holdTimetable();
    BallController& ball = w.ball();
    RocketController& rc = strike(1, 2);
    w.frames(1);
    EXPECT_NEAR(ball.damage, BallController::kDamageWhite, 1e-4f);
    EXPECT_EQ(w.gm().hitsW, 1);
    // The rocket vanished into the hull: its slot is free at once.
    EXPECT_TRUE(rc.stop);
    EXPECT_EQ(launcher->sostW[2], 0);
    EXPECT_FALSE(rc.vzriv->activeSelf());
    EXPECT_TRUE(ball.cvw[0]->activeSelf());
    w.frames(1);
    EXPECT_EQ(ball.sostUpr, 1);
    EXPECT_GE(ball.damageRotateSpeed, 0.5f * ball.rotateSpeed);
    EXPECT_LE(ball.damageRotateSpeed, 1.5f * ball.rotateSpeed);
    EXPECT_EQ(ball.sostDvig, 1);
    EXPECT_GE(ball.damageSpeed, 0.5f * ball.speed);
    EXPECT_LE(ball.damageSpeed, 1.5f * ball.speed);
    EXPECT_FALSE(ball.stop);
    w.fly(0.1f);
    EXPECT_FALSE(rc.gameObject().activeSelf());
    // The hit marker's ring burns out and frees the marker.
    w.fly(2.0f);
    EXPECT_FALSE(ball.cvw[0]->activeSelf());
}

TEST_F(SoloRockets, ArmourMakesTheRocketExplodeAndEnds) {
    w.tap();
    holdTimetable();
    BallController& ball = w.ball();
    ASSERT_TRUE(ball.addTuning(0));
    RocketController& rc = strike(3, 1);
    w.frames(1);
    EXPECT_FLOAT_EQ(ball.damage, 0);
    EXPECT_TRUE(rc.stop);
    EXPECT_TRUE(rc.vzriv->activeSelf());  // it explodes, it does not vanish
    EXPECT_EQ(launcher->sostR[1], 1);     // and keeps its slot until the blast is over
    w.frames(1);
    EXPECT_FALSE(ball.tunBronya);
    EXPECT_FALSE(ball.stop);
}

struct WreckCase {
    const char* name;
    bool debris;  // else a red rocket
};

class SoloRocketsWreck : public SoloRockets, public ::testing::WithParamInterface<WreckCase> {};

TEST_P(SoloRocketsWreck, DestroysExplodesEveryRocketAndStopsLaunchesUntilContinue) {
    w.tap();
    w.fly(1);
    holdTimetable();
    farRockets();
    BallController& ball = w.ball();
    if (GetParam().debris) {
        engine::GameObject& piece = w.e.createObject("musorTest", "musor");
        placeOnSphere(piece.transform(), aheadAtDepth(ball.transform(), 0.02f), Vec3(1, 0, 0));
        piece.addComponent<engine::Rigidbody>();
        piece.addComponent<engine::SphereJoint>().radius = kR;
        piece.addComponent<engine::Collider>().radius = physics::kMusorRadius;
        piece.addComponent<MusorController>();
    } else {
        strike(3, 0);
    }
    w.frames(1);
    EXPECT_TRUE(ball.stop);
    EXPECT_TRUE(launcher->stopRacket);
    EXPECT_EQ(launcher->inFlight(), 0);
    for (auto [tipe, slot] : {std::pair{1, 3}, {2, 2}, {3, 4}})
        EXPECT_TRUE(launcher->rocket(tipe, slot)->stop);

    // Every colour falls due, yet nothing leaves the saucer before the end panel.
    launcher->lastTime = launcher->lastTimeW = launcher->lastTimeY = launcher->lastTimeR = -100;
    const int launched = w.gm().rocketsLaunched();
    w.fly(5);
    EXPECT_TRUE(w.gm().isEndGame);
    EXPECT_EQ(w.gm().rocketsLaunched(), launched);

    w.gm().continueGame();
    EXPECT_FALSE(launcher->stopRacket);
    w.fly(1.1f);
    EXPECT_GT(w.gm().rocketsLaunched(), launched);
}

INSTANTIATE_TEST_SUITE_P(Solo, SoloRocketsWreck,
                         ::testing::Values(WreckCase{"RedRocket", false}, WreckCase{"Debris", true}),
                         [](const ::testing::TestParamInfo<WreckCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace game::test
