// Sputnik 2's breakaway wings, the coin collect effect's flight, and the caption that turns with the
// camera.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Physics.h"
#include "game/flight/Sputnik2ScriptPaneli.h"
#include "game/hud/forGameTextScript.h"
#include "game/solo/animForCoins.h"
#include "tests/game/solo/TuningHelpers.h"

namespace game {
namespace {

using engine::Vec3;
using test::SoloWorld;

// Each test gets a fresh run flying apparat[1], whose children carry the breakaway rule. The wings
// are gathered in child order, so index 0 has to be the wing at negative x for rocketOnWing to hit
// the one it names.
class SoloWings : public ::testing::Test {
protected:
    // The setting goes in through the prep callback, which SoloWorld runs before it loads the
    // scene; written later, it would miss the scene's start-up.
    SoloWings() : w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); }) {
        w.tap();
        // With the launcher stopped, the only rockets that can touch a wing are those a test
        // places by hand.
        w.calm();
        for (engine::Transform* c : w.ball().apparat[1]->transform().children())
            if (auto* rule = c->gameObject().getComponent<Sputnik2ScriptPaneli>()) wings.push_back(rule);
    }

    // A rocket beside wing `i`, touching the wing's tip but not the hull.
    RocketController& rocketOnWing(int i, int slot) {
        const float side = i == 0 ? -1.0f : 1.0f;
        return test::rocketAt(w, 1, slot, test::fromSatellite(w, Vec3(side * 1.45f, 0, 0)));
    }

    // Owns the engine and its objects; the bare pointers in wings are good only while it lives.
    SoloWorld w;
    std::vector<Sputnik2ScriptPaneli*> wings;
};

TEST_F(SoloWings, ARocketOnAWingBreaksItOffAndIsNoHullHit) {
    // Fatal on purpose: the tests index wings[0] and wings[1] directly.
    ASSERT_EQ(wings.size(), 2u);
    BallController& b = w.ball();
    Sputnik2ScriptPaneli& wing = *wings[0];
    RocketController& rc = rocketOnWing(0, 0);
    w.frames(1);
    EXPECT_TRUE(wing.damage);
    EXPECT_TRUE(rc.stop) << "the rocket explodes on the wing";
    EXPECT_EQ(b.countPanelDamage, 1);
    EXPECT_EQ(b.damage, 0) << "no hull hit";
    EXPECT_EQ(w.gm().hits(), 0);
    EXPECT_TRUE(b.zaryadBattaru) << "one wing still charges";
    for (engine::GameObject* piece : wing.paneli) {
        auto* body = piece->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->useGravity);
        EXPECT_FLOAT_EQ(body->mass, Sputnik2ScriptPaneli::kPieceMass);
        EXPECT_LE(body->angularVelocity.x, 0);
        EXPECT_EQ(piece->transform().parent(), nullptr) << "it flies on its own";
    }
    // The pieces drift off the satellite, each pushed by 100..500 along the rocket's right.
    const Vec3 start = b.transform().inverseTransformPoint(wing.paneli[0]->transform().position());
    w.fly(0.3f);
    for (engine::GameObject* piece : wing.paneli) {
        const float v = glm::length(piece->getComponent<engine::Rigidbody>()->velocity);
        // A force F acting for one 0.02 s step on mass 5 gives F / 5 * 0.02, so 100 to 500 becomes
        // 0.4 to 2 units a second.
        EXPECT_GE(v, 100.0f / 5 * 0.02f - 1e-4f);
        EXPECT_LE(v, 500.0f / 5 * 0.02f + 1e-4f);
    }
    // Measured in the satellite's frame, so its own flight counts too: at the weakest push a piece
    // covers only 0.4 * 0.3 = 0.12 by itself.
    EXPECT_GT(
        glm::distance(b.transform().inverseTransformPoint(wing.paneli[0]->transform().position()), start),
        0.5f);
    w.fly(0.25f);
    EXPECT_FALSE(wing.gameObject().activeSelf());
    for (engine::GameObject* piece : wing.paneli) EXPECT_FALSE(piece->activeSelf());
    EXPECT_TRUE(wings[1]->gameObject().activeSelf());
}

TEST_F(SoloWings, TheSecondBrokenWingEndsTheRecharge) {
    BallController& b = w.ball();
    rocketOnWing(0, 0);
    w.frames(1);
    w.fly(1);
    // A full battery after a second of flight shows that the remaining wing makes up for the
    // drain.
    EXPECT_FLOAT_EQ(b.timerBatary, b.bataryTime);
    // Uses slot 1 because an exploded rocket holds its slot for two seconds, and only one has
    // passed. The position is worked out afresh from where the satellite is now.
    rocketOnWing(1, 1);
    w.frames(1);
    EXPECT_TRUE(wings[1]->damage);
    EXPECT_EQ(b.countPanelDamage, 2);
    EXPECT_FALSE(b.zaryadBattaru);
    w.fly(1);
    // The battery loses one unit a second without wings; 0.03 leaves room for one extra 0.02 s
    // step.
    EXPECT_NEAR(b.timerBatary, b.bataryTime - 1, 0.03f);
    EXPECT_EQ(b.damage, 0);
}

TEST_F(SoloWings, ARocketOnABrokenWingDoesNothingToIt) {
    BallController& b = w.ball();
    rocketOnWing(0, 0);
    w.frames(1);
    ASSERT_TRUE(wings[0]->damage);
    // Taken by value before the second contact, so the exact comparison below fails if that
    // contact spins the piece again.
    const Vec3 spin = wings[0]->paneli[2]->getComponent<engine::Rigidbody>()->angularVelocity;
    // A second rocket on the same wing before it is gone.
    rocketOnWing(0, 1);
    w.frames(1);
    // Counting the same wing twice would give 2, the count at which the recharge ends.
    EXPECT_EQ(b.countPanelDamage, 1);
    EXPECT_TRUE(b.zaryadBattaru);
    EXPECT_EQ(wings[0]->paneli[2]->getComponent<engine::Rigidbody>()->angularVelocity, spin);
    EXPECT_EQ(b.damage, 0);
}

TEST_F(SoloWings, AStoppedRocketBreaksNothing) {
    RocketController& rc = rocketOnWing(1, 0);
    // Set before the first physics step, so the rocket is already stopped when the contact is
    // handled.
    rc.stop = true;
    w.frames(1);
    EXPECT_FALSE(wings[1]->damage);
    EXPECT_EQ(w.ball().countPanelDamage, 0);
}

TEST_F(SoloWings, ARocketReachingTheHullPastAWingIsAHit) {
    BallController& b = w.ball();
    // At 0.9 from the centre instead of 1.45, the rocket overlaps the hull itself.
    test::rocketAt(w, 1, 0, test::fromSatellite(w, Vec3(-0.9f, 0, 0)));
    w.frames(1);
    EXPECT_NEAR(b.damage, BallController::kDamageWhite, 0.1f);
    EXPECT_EQ(w.gm().hitsW, 1);
}

// --- the coin effect

TEST(SoloCoinEffect, ShowsItsCoinAtTheSideThenFliesItInAndHidesItself) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    engine::GameObject& fx = *b.forCoins[1];
    auto& anim = *fx.getComponent<animForCoins>();
    ASSERT_FALSE(anim.g->activeSelf());
    // Turning local up by 270 degrees about z gives (1, 0, 0), so the coin's height along the
    // effect's y shows up as x in the satellite's frame.
    fx.transform().setLocalEulerAngles(Vec3(0, 0, 270));
    fx.setActive(true);
    w.frames(1);
    EXPECT_TRUE(anim.g->activeSelf());
    EXPECT_FLOAT_EQ(anim.t->localPosition().y, animForCoins::kStartHeight);
    // On the satellite's right, 1.2 out.
    const Vec3 side = b.transform().inverseTransformPoint(anim.t->position());
    EXPECT_NEAR(side.x, 1.2f, 1e-3f);
    float last = anim.t->localPosition().y;
    int steps = 0;
    // The cap of 100 steps ends the loop even if the effect never hides.
    while (fx.activeSelf() && steps < 100) {
        w.frames(1);
        ++steps;
        // Hiding puts the coin back at its start height, so comparing heights after that step
        // would fail the falling check.
        if (!fx.activeSelf()) break;
        EXPECT_LT(anim.t->localPosition().y, last);
        last = anim.t->localPosition().y;
    }
    // Visible for about half a second, then ready for the next coin.
    EXPECT_GE(steps, 20);
    // At 0.02 s a step, 20 to 30 steps are 0.4 to 0.6 s.
    EXPECT_LE(steps, 30);
    EXPECT_FALSE(fx.activeSelf());
    EXPECT_FALSE(anim.g->activeSelf());
    EXPECT_FLOAT_EQ(anim.t->localPosition().y, animForCoins::kStartHeight);
}

// --- the caption facing the camera

TEST(ForGameText, TurnsWithTheCameraWhileTheRaceRuns) {
    engine::Engine e;
    e.log().setEcho(false);
    engine::GameObject& cam = e.createObject("Main Camera", "MainCamera");
    engine::GameObject& caption = e.createObject("caption");
    bool running = false;
    auto& text = caption.addComponent<forGameTextScript>();
    // Captures the flag by reference, so setting it later in the test starts the race for the
    // caption.
    text.isRunning = [&running] { return running; };
    // The camera is picked up on the first frame, even though the race is not running yet.
    e.frame(0.02f);
    EXPECT_EQ(text.tr, &cam.transform());
    cam.transform().setEulerAngles(Vec3(30, 60, 0));
    e.frame(0.02f);
    EXPECT_NEAR(glm::length(caption.transform().eulerAngles()), 0, 1e-3f) << "not before the race";
    running = true;
    e.frame(0.02f);
    const Vec3 got = caption.transform().eulerAngles();
    EXPECT_NEAR(got.x, 30, 1e-3f);
    EXPECT_NEAR(got.y, 60, 1e-3f);
}

}  // namespace
}  // namespace game
