// The saucer: its start behind the satellite, the speed factor and the hum by depth, the pursuit
// with the spin's sign, the model's spin, and standing still outside the run.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/flight/tarelkaScript.h"
#include "game/scenes/soloWorldSetup.h"
#include "game/solo/GameManager.h"
#include "game/solo/TarelkaController.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kR = assets::kFlightRadius;

// The point at `depth` from a body at pos heading along up, turned `offDeg` toward its right.
Vec3 atDepth(Vec3 pos, Vec3 up, Vec3 right, float depth, float offDeg) {
    const float arc = std::acos(1.0f - depth / kR);
    const float off = glm::radians(offDeg);
    const Vec3 dir = up * std::cos(off) + right * std::sin(off);
    return glm::normalize(pos) * kR * std::cos(arc) + dir * kR * std::sin(arc);
}

float degreesBetween(Vec3 a, Vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

class SaucerTest : public ::testing::Test {
protected:
    SaucerTest() {
        e.log().setEcho(false);
        services.install(e);
        gm = &e.createObject("GameManager").addComponent<GameManager>();
        sputnik = &e.createObject("sputnik", "sputnik");
        const Vec3 p = assets::latLonToPosition(20, 40, kR);
        sputnik->transform().setPosition(p);
        sputnik->transform().setRotation(engine::sphereFrame(p, Vec3(0, 1, 0)));
        saucer = &setupSaucer(e, sputnik, gm);
        body = saucer->gameObject().getComponent<engine::Rigidbody>();
        e.steps(1);
        gm->isStartGame = true;
    }

    // Puts the saucer at a fixed place heading north, and the satellite at `depth` ahead of it.
    void placeAt(float depth, float offDeg = 0) {
        const Vec3 p = assets::latLonToPosition(-10, 0, kR);
        engine::Transform& t = saucer->transform();
        t.setPosition(p);
        t.setRotation(engine::sphereFrame(p, Vec3(0, 1, 0)));
        sputnik->transform().setPosition(atDepth(p, t.up(), t.right(), depth, offDeg));
    }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    engine::Engine e;
    GameManager* gm = nullptr;
    engine::GameObject* sputnik = nullptr;
    TarelkaController* saucer = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(SaucerTest, StartsOnTheFlightSphereBehindTheSatelliteHeadingForIt) {
    // As built: the fixture's one step ran before the first tap, so the saucer has not moved.
    const Vec3 p = sputnik->transform().position();
    const engine::Transform& tr = saucer->transform();
    EXPECT_NEAR(glm::length(tr.position()), kR, 1e-4f);
    EXPECT_NEAR(glm::dot(tr.forward(), -glm::normalize(tr.position())), 1.0f, 1e-5f);
    EXPECT_NEAR(degreesBetween(tr.position(), p), 60.0f, 0.01f);
    // Behind: the satellite lies ahead along the saucer's heading, on its great circle.
    EXPECT_EQ(engine::pursuitAngle(tr.position(), tr.up(), p), 90.0f);
    EXPECT_GT(glm::dot(tr.up(), p - tr.position()), 0.0f);
}

TEST_F(SaucerTest, SpeedAndHumFollowTheSatellitesDepth) {
    struct Case {
        float depth;
        float factor;  // along the heading
        float volume;
    };
    const Case cases[] = {
        {12.0f, 1.0f, 0.0f},    {7.5f, 0.5f, 0.0f},   // half speed, silent
        {6.0f, 0.2f, 0.05f},    {3.0f, -1.0f, 0.2f},  // backs away at its speed
        {0.5f, -2.25f, 0.325f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        placeAt(c.depth);
        const Vec3 up = saucer->transform().up();
        e.steps(1);
        EXPECT_EQ(saucer->naprP, 0) << "the satellite is dead ahead";
        EXPECT_NEAR(saucer->popr, c.factor, 1e-3f);
        EXPECT_NEAR(glm::dot(body->velocity, up), saucer->speed * c.factor, 2e-3f);
        EXPECT_NEAR(saucer->audioSource->volume, c.volume, 1e-3f);
    }
    // The edges of the bands.
    EXPECT_EQ(TarelkaController::speedFactor(10.0f), 1.0f);
    EXPECT_EQ(TarelkaController::speedFactor(5.0f), 1.0f);
    EXPECT_EQ(TarelkaController::speedFactor(0.0f), -2.5f);
    EXPECT_EQ(TarelkaController::humVolume(7.0f), 0.0f);
}

// Off to either side, the saucer turns toward the satellite at its turn rate, and the model spins
// with the turn: positive for +1, negative for -1.
TEST_F(SaucerTest, TurnsTowardTheSatelliteAndTheSpinFollowsTheTurn) {
    tarelkaScript* spin = saucer->script;
    ASSERT_NE(spin, nullptr);
    int seen[2] = {0, 0};
    for (const float off : {40.0f, -40.0f}) {
        SCOPED_TRACE(off);
        placeAt(15.0f, off);
        const Vec3 target = sputnik->transform().position();
        const engine::Transform& t = saucer->transform();
        // The heading's angle from the course to the satellite, in the tangent plane.
        auto offCourse = [&] {
            const Vec3 n = glm::normalize(t.position());
            const Vec3 toward = target - n * glm::dot(target, n);
            return degreesBetween(t.up(), toward);
        };
        const float before = offCourse();
        const Vec3 upBefore = t.up();
        e.steps(1);
        ASSERT_NE(saucer->naprP, 0);
        seen[saucer->naprP > 0 ? 1 : 0]++;
        EXPECT_GT(spin->rotSpeed * static_cast<float>(saucer->naprP), 0.0f);
        EXPECT_NEAR(std::fabs(spin->rotSpeed), 2.0f, 1e-6f);
        EXPECT_NEAR(degreesBetween(upBefore, t.up()), saucer->rotateSpeed * 0.02f, 0.02f);
        EXPECT_LT(offCourse(), before);
        for (int i = 0; i < 30; ++i) e.steps(1);
        EXPECT_LT(offCourse(), 3.5f) << "settled on the satellite's great circle";
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 1);
}

// The model turns about its own y axis every frame while the disc keeps its axis on the body's z.
TEST_F(SaucerTest, TheModelSpinsAboutItsAxisEveryFrame) {
    gm->isStartGame = false;
    engine::Transform& air = *saucer->airTr;
    const Quat before = air.localRotation();
    const engine::GameObject* model =
        air.children().front() ? &air.children().front()->gameObject() : nullptr;
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < 10; ++i) e.frame(0.001f);  // frames without a physics step
    const Quat turn = glm::inverse(before) * air.localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 20.0f, 0.01f);
    EXPECT_NEAR(std::fabs(glm::axis(turn).y), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(model->transform().forward(), saucer->transform().forward()), 1.0f, 1e-5f);
}

TEST_F(SaucerTest, StandsStillBeforeTheFirstTapAndAfterTheRunEnds) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "before the tap");
        placeAt(15.0f, 30.0f);
        e.steps(5);
        ASSERT_GT(glm::length(body->velocity), 1.0f);
        gm->isStartGame = ended;  // an ended run had started
        gm->isEndGame = ended;
        const Vec3 at = saucer->transform().position();
        const Quat facing = saucer->transform().rotation();
        e.steps(20);
        EXPECT_LT(glm::length(saucer->transform().position() - at), 1e-4f);
        EXPECT_NEAR(std::fabs(glm::dot(saucer->transform().rotation(), facing)), 1.0f, 1e-6f);
        gm->isStartGame = true;
        gm->isEndGame = false;
    }
}

}  // namespace
}  // namespace game
