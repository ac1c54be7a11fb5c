// Debris: the run manager's timetable placing each group opposite the satellite, the drift along a
// great circle, the flight from the push, and the removal rule by contact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/scenes/soloWorldSetup.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/MusorController.h"
#include "game/solo/RocketController.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/dopScriptMusor.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"

namespace game {
namespace {

using engine::Vec3;

constexpr float kR = assets::kFlightRadius;

float degreesBetween(Vec3 a, Vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// The satellite (a stand-in with the real controller), the run manager and the six groups.
class DebrisTest : public ::testing::Test {
protected:
    DebrisTest() {
        e.log().setEcho(false);
        services.install(e);
        gm = &e.createObject("GameManager").addComponent<GameManager>();
        sputnik = &e.createObject("sputnik", "sputnik");
        const Vec3 p = assets::latLonToPosition(35, -20, kR);
        sputnik->transform().setPosition(p);
        sputnik->transform().setRotation(engine::sphereFrame(p, Vec3(0, 1, 0)));
        sputnik->addComponent<engine::Rigidbody>();
        sputnik->addComponent<engine::SphereJoint>().radius = kR;
        ball = &sputnik->addComponent<BallController>();
        engine::GameObject& model = e.createObject("apparat0", "sputnik", sputnik);
        auto& col = model.addComponent<engine::Collider>();
        col.radius = physics::kSputnikHullRadius;
        ball->apparat[0] = &model;
        ball->apparatCollider[0] = &col;
        gm->ballController = ball;
        gm->ball = sputnik;
        launchers = setupDebris(e, gm);
        e.steps(1);
    }

    MusorController& piece(int group, int j) {
        return *launchers[static_cast<std::size_t>(group)]
                    ->m[static_cast<std::size_t>(j)]
                    ->gameObject()
                    .getComponent<MusorController>();
    }
    // Shows group 0 with only its first piece, at pos heading along `heading`, started.
    MusorController& lonePiece(Vec3 pos, Vec3 heading) {
        dopScriptMusor& l = *launchers[0];
        for (std::size_t j = 1; j < l.m.size(); ++j) l.m[j]->gameObject().setActive(false);
        l.gameObject().setActive(true);
        MusorController& m = piece(0, 0);
        m.angle = 0;
        e.steps(1);  // its start
        m.transform().setPosition(pos);
        m.transform().setRotation(engine::sphereFrame(pos, heading));
        return m;
    }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    engine::Engine e;
    GameManager* gm = nullptr;
    engine::GameObject* sputnik = nullptr;
    BallController* ball = nullptr;
    std::array<dopScriptMusor*, kMusorGroupCount> launchers{};
};

TEST_F(DebrisTest, EachGroupComesInOnTheTimetableOppositeTheSatellite) {
    gm->isStartGame = true;
    const float times[kMusorGroupCount] = {120, 140, 155, 165, 170, 175};
    for (int k = 0; k < kMusorGroupCount; ++k) {
        SCOPED_TRACE(k);
        gm->timer = times[k] - 0.01f;
        ball->timerBatary = ball->bataryTime;  // keep flying
        const Vec3 at = sputnik->transform().position();
        e.steps(1);
        for (int later = k + 1; later < kMusorGroupCount; ++later)
            EXPECT_FALSE(gm->musor[static_cast<std::size_t>(later)]->activeSelf());
        ASSERT_TRUE(gm->isMusor[static_cast<std::size_t>(k)]);
        ASSERT_TRUE(gm->musor[static_cast<std::size_t>(k)]->activeSelf());
        for (engine::Transform* m : launchers[static_cast<std::size_t>(k)]->m) {
            EXPECT_LT(glm::length(m->position() + at), 1e-3f) << m->gameObject().name;
            EXPECT_NEAR(glm::dot(m->forward(), -glm::normalize(m->position())), 1.0f, 1e-5f);
        }
    }
}

// Without the push a piece never steers: it keeps to one great circle at its own speed for a whole
// minute, and the pieces of a group fan out on different circles.
TEST_F(DebrisTest, WithoutThePushAPieceKeepsItsGreatCircle) {
    launchers[2]->zapusk(sputnik->transform());
    gm->musor[2]->setActive(true);
    e.steps(2);
    const std::size_t n = launchers[2]->m.size();
    std::vector<Vec3> normals;
    for (std::size_t j = 0; j < n; ++j) {
        const engine::Transform& t = *launchers[2]->m[j];
        normals.push_back(glm::normalize(glm::cross(t.position(), t.up())));
    }
    for (std::size_t j = 1; j < n; ++j) EXPECT_GT(degreesBetween(normals[0], normals[j]), 10.0f);
    for (int i = 0; i < 3000; ++i) e.steps(1);
    for (std::size_t j = 0; j < n; ++j) {
        const engine::Transform& t = *launchers[2]->m[j];
        const MusorController& m = *t.gameObject().getComponent<MusorController>();
        EXPECT_EQ(m.naprP, 0);
        EXPECT_LT(degreesBetween(glm::cross(t.position(), t.up()), normals[j]), 0.2f);
        EXPECT_NEAR(glm::length(m.body->velocity), m.speed, 1e-3f);
        EXPECT_NEAR(glm::length(t.position()), kR, 1e-3f);
    }
}

// With the push running, a piece within depth 0.4 turns away from the satellite's great circle at
// 130 degrees a second; below depth 0.3 it is thrown off at 0.3 / depth times its speed.
TEST_F(DebrisTest, ThePushTurnsAPieceAwayAndThrowsItOff) {
    ball->tunTolchok = true;
    ball->tolchok = 30;
    struct Case {
        float depth;
        float offDeg;  // where the satellite lies, off the piece's heading to its right
        float factor;
        bool turns;
    };
    const Case cases[] = {
        {0.35f, 20.0f, 1.0f, true},   // turns away at normal speed
        {0.35f, -20.0f, 1.0f, true},  // the other side, the other sense
        {0.15f, 20.0f, 2.0f, true},   // twice its speed
        {0.5f, 20.0f, 1.0f, false},   // out of reach
        {0.0f, 0.0f, 10.0f, false},   // right on it: the throw at its deepest, no circle to flee
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " off " << c.offDeg);
        const Vec3 p = assets::latLonToPosition(-5, 70, kR);
        MusorController& m = lonePiece(p, Vec3(0, 1, 0));
        engine::Transform& t = m.transform();
        const float arc = std::acos(1.0f - c.depth / kR), off = glm::radians(c.offDeg);
        const Vec3 dir = t.up() * std::cos(off) + t.right() * std::sin(off);
        const Vec3 sat = glm::normalize(p) * kR * std::cos(arc) + dir * kR * std::sin(arc);
        sputnik->transform().setPosition(sat);
        ASSERT_NEAR(t.inverseTransformPoint(sat).z, c.depth, 1e-3f);

        const Vec3 before = t.up();
        const float offBefore = degreesBetween(before, dir);
        m.drift(0.02f);
        EXPECT_NEAR(m.popr, c.factor, 1e-3f);
        EXPECT_NEAR(glm::length(m.body->velocity), m.speed * c.factor, 1e-3f);
        EXPECT_TRUE(std::isfinite(m.body->velocity.x));
        if (c.turns) {
            EXPECT_NE(m.naprP, 0);
            EXPECT_NEAR(degreesBetween(before, t.up()), 130.0f * 0.02f, 1e-2f);
            EXPECT_GT(degreesBetween(t.up(), dir), offBefore) << "turned away";
        } else {
            EXPECT_EQ(m.naprP, 0);
            EXPECT_NEAR(degreesBetween(before, t.up()), 0.0f, 1e-3f);
        }
        // Over the next second: 2.6 degrees a step while within depth 0.4 and off the satellite's
        // circle, straight on once out of reach or heading straight away.
        if (c.turns && c.depth > 0.3f) {
            float firstTen = 0;
            for (int i = 0; i < 50; ++i) {
                const float depthBefore = t.inverseTransformPoint(sat).z;
                const Vec3 u = t.up();
                e.steps(1);
                const float turned = degreesBetween(u, t.up());
                if (i < 10) firstTen += turned;
                if (depthBefore < MusorController::kFleeDepth && m.naprP != 0) {
                    EXPECT_NEAR(turned, 2.6f, 0.05f) << "step " << i;
                } else {
                    EXPECT_LT(turned, 0.05f) << "step " << i;
                }
            }
            EXPECT_NEAR(firstTen, 26.0f, 0.3f);
            EXPECT_GT(degreesBetween(t.up(), dir), offBefore + 26.0f);
        }
    }
}

TEST_F(DebrisTest, AtDepthZeroThePushUsesTheDeepestFactor) {
    EXPECT_FLOAT_EQ(MusorController::throwFactor(0.15f), 2.0f);
    EXPECT_FLOAT_EQ(MusorController::throwFactor(0.03f), 10.0f);
    EXPECT_FLOAT_EQ(MusorController::throwFactor(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(MusorController::throwFactor(-0.2f), 10.0f);
}

// Which contacts clear a piece. The other body stands still on the piece (a kinematic body).
TEST_F(DebrisTest, RemovalByContactTag) {
    struct Case {
        const char* tag;
        bool removed;
    };
    const Case cases[] = {
        {"panel", true}, {"petlya", true}, {"vishka", false}, {"tuning", false}, {"musor", false},
    };
    const Vec3 p = assets::latLonToPosition(-30, 100, kR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MusorController& m = lonePiece(p, Vec3(0, 1, 0));
        m.stop = false;
        m.gameObject().setActive(true);
        engine::GameObject& other = e.createObject(std::string("other_") + c.tag, c.tag);
        other.transform().setPosition(p);
        other.addComponent<engine::Rigidbody>().isKinematic = true;
        other.addComponent<engine::Collider>().radius = 0.3f;
        e.steps(1);
        EXPECT_EQ(m.stop, c.removed);
        EXPECT_EQ(m.gameObject().activeSelf(), !c.removed);
        e.destroy(other);
        e.frame(0);
    }
}

// A satellite flying into debris is destroyed (it was built first, so it is told first) and the
// piece is gone.
TEST_F(DebrisTest, TheSatelliteCrashingIntoAPieceRemovesIt) {
    gm->isStartGame = true;
    const engine::Transform& st = sputnik->transform();
    const Vec3 ahead = glm::normalize(st.position() + st.up() * 1.5f) * kR;
    MusorController& m = lonePiece(ahead, -st.up());
    for (int i = 0; i < 40 && !m.stop; ++i) e.steps(1);
    EXPECT_TRUE(m.stop);
    EXPECT_FALSE(m.gameObject().activeSelf());
    EXPECT_GE(ball->damage, 100.0f);
    EXPECT_TRUE(ball->stop);
}

// A rocket clears a piece only once it is half a second old: it explodes and the piece goes. A
// younger one passes through.
TEST_F(DebrisTest, ARocketClearsAPieceOnlyOnceHalfASecondOld) {
    const Vec3 p = assets::latLonToPosition(-30, 100, kR);
    for (const float age : {0.0f, 0.3f, 0.6f}) {
        SCOPED_TRACE(age);
        MusorController& m = lonePiece(p, Vec3(0, 1, 0));
        m.stop = false;
        m.gameObject().setActive(true);
        engine::GameObject& g = e.createObject("racket", "racket");
        g.transform().setPosition(p);
        g.addComponent<engine::Rigidbody>().isKinematic = true;
        auto& col = g.addComponent<engine::Collider>();
        col.radius = physics::kRocketRadius;
        auto& rocket = g.addComponent<RocketController>();
        rocket.collider = &col;
        rocket.timer = age;
        e.steps(1);
        const bool old = age >= RocketController::kMinContactAge;
        EXPECT_EQ(m.stop, old);
        EXPECT_EQ(m.gameObject().activeSelf(), !old);
        EXPECT_EQ(rocket.stop, old) << "the rocket explodes";
        e.destroy(g);
        e.frame(0);
    }
}

}  // namespace
}  // namespace game
