// Rocket guidance: the pursuit test with its rounding and dead band, interception, the push, the
// explosion and vanishing with their slot release, and the contact rules by tag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RocketScene.h"
#include "engine/Visual.h"
#include "game/solo/BallController.h"
#include "game/solo/MusorController.h"

namespace game::test {
namespace {

using engine::Vec3;

TEST(RocketPursuit, RoundedDotProductMakesTheDeadBand) {
    // Own position on -z, the target so that |n| = |a x b| is exactly `n`, the heading c a unit vector
    // with c . n = `dot`.
    struct Row {
        float n, dot;
        int naprP;
    };
    const Row rows[] = {
        {100, 0.0f, 0},  // on the great circle
        {100, 0.4f, 0},  // rounds to 0: no turn although off the circle
        {100, 0.6f, 1},  // rounds to 1: acos(0.01) is 89.47 degrees, rounded 89
        {100, -0.6f, -1},
        // 3.14 for pi makes the band lopsided: acos(1/115) reads 89.55 (90, no turn), acos(-1/115) 90.54
        // (91).
        {115, 1.0f, 0},
        {115, -1.0f, -1},
        {100, 60.0f, 1},  // far off the circle: full turn
        {100, -60.0f, -1},
    };
    for (const Row& r : rows) {
        const Vec3 a(0, 0, -kR);
        const float sinPhi = r.n / (kR * kR);
        const Vec3 b = kR * Vec3(sinPhi, 0, -std::sqrt(1 - sinPhi * sinPhi));
        const Vec3 n = glm::cross(a, b);  // along -y
        ASSERT_NEAR(glm::length(n), r.n, 1e-3f);
        const float w = r.dot / r.n;
        const Vec3 c(std::sqrt(1 - w * w), -w, 0);
        ASSERT_NEAR(glm::dot(c, n), r.dot, 1e-4f);
        EXPECT_EQ(RocketController::turnCommand(engine::pursuitAngle(a, c, b)), r.naprP)
            << "|n| " << r.n << " c.n " << r.dot;
    }
    EXPECT_EQ(RocketController::turnCommand(89), 1);
    EXPECT_EQ(RocketController::turnCommand(90), 0);
    EXPECT_EQ(RocketController::turnCommand(91), -1);
}

// A target on the flight sphere tagged as the satellite, with a hull; built before the rockets.
engine::GameObject& target(RocketScene& s, Vec3 dir, Vec3 heading, float speed) {
    engine::GameObject& g = s.e.createObject("sputnik", "sputnik");
    placeOnSphere(g.transform(), dir, heading);
    auto& rb = g.addComponent<engine::Rigidbody>();
    g.addComponent<engine::SphereJoint>().radius = kR;
    rb.velocity = g.transform().up() * speed;  // it coasts along its great circle
    g.addComponent<engine::Collider>().radius = physics::kSputnikHullRadius;
    return g;
}

void aim(RocketScene& s, engine::GameObject& sputnik) {
    for (RocketController* rc : s.launcher->gRC) rc->trSputnik = &sputnik.transform();
}

float contactDistance() {
    return physics::kSputnikHullRadius + physics::kRocketRadius;
}

class RocketControllerTest : public ::testing::Test {
protected:
    RocketScene s;
};

TEST(RocketGuidance, InterceptsASatelliteFlyingStraight) {
    struct Row {
        float headingDeg;  // the rocket's heading, turned from pointing back at the satellite
        bool reaches;
    };
    // The satellite flies along +y from the -z pole; the rocket waits 12 units ahead on its path.
    const Row rows[] = {{0, true},
                        {90, true},
                        {-90, true},
                        {135, true},
                        {-150, true},
                        // Heading exactly away on the same great circle is straight-on too, and held: at
                        // equal speed it never closes in.
                        {180, false}};
    for (const Row& r : rows) {
        RocketScene s;
        engine::GameObject& sat = target(s, Vec3(0, 0, -1), Vec3(0, 1, 0), 5);
        s.buildRockets();
        aim(s, sat);
        const float th = 12.0f / kR;
        const Vec3 dir(0, std::sin(th), -std::cos(th));
        const Vec3 back(0, -std::cos(th), -std::sin(th));  // tangent at dir, toward the satellite
        const Vec3 heading = engine::angleAxisDeg(r.headingDeg, dir) * back;
        RocketController& rc = s.fire(1, 0, dir, heading);
        bool hit = false;
        float closest = 1e9f;
        for (int i = 0; i < 1000 && !hit; ++i) {
            s.frames(1);
            closest = std::min(closest, glm::distance(rc.transform().position(), sat.transform().position()));
            hit = rc.stop;  // vanished into the hull
        }
        EXPECT_EQ(hit, r.reaches) << "heading " << r.headingDeg;
        if (r.reaches) {
            EXPECT_LE(closest, contactDistance() + 0.01f);
        }
        // Both stay on the flight sphere.
        EXPECT_NEAR(glm::length(rc.transform().position()), kR, 1e-3f);
        EXPECT_NEAR(glm::length(sat.transform().position()), kR, 1e-3f);
    }
}

TEST(RocketGeometry, StrikesTheHullAtTheDangerDepth) {
    // From any bearing, a rocket closing in slowly touches the hull once it is within depth 0.03 of
    // the satellite (the depth at which the satellite's scan counts it as arrived), and not before.
    for (float bearing : {0.0f, 45.0f, 90.0f, 180.0f, 250.0f}) {
        RocketScene s;
        engine::GameObject& sat = target(s, Vec3(0, 0, -1), Vec3(0, 1, 0), 0);
        s.buildRockets();
        aim(s, sat);
        const Vec3 p = sat.transform().position();
        const Vec3 side = engine::angleAxisDeg(bearing, p) * Vec3(0, 1, 0);
        const Vec3 dir = engine::angleAxisDeg(glm::degrees(1.6f / kR), glm::cross(p, side)) * p;
        RocketController& rc = s.fire(1, 0, dir, p - dir);
        rc.speed = 0.5f;  // a hundredth of a unit a step
        float depth = 1;
        for (int i = 0; i < 500 && !rc.stop; ++i) {
            s.frames(1);
            depth = sat.transform().inverseTransformPoint(rc.transform().position()).z;
        }
        ASSERT_TRUE(rc.stop) << "bearing " << bearing;
        EXPECT_LE(depth, 0.0302f) << "bearing " << bearing;
        EXPECT_GE(depth, 0.0295f) << "bearing " << bearing;
    }
}

TEST_F(RocketControllerTest, HeadingStraightAtTheSatelliteDoesNotTurn) {
    engine::GameObject& sat = target(s, Vec3(0.2f, 0.1f, -1), Vec3(1, 0, 0), 0);
    s.buildRockets();
    aim(s, sat);
    // 8 units off, nose on the great circle through both.
    const Vec3 p = sat.transform().position();
    const Vec3 side = glm::normalize(glm::cross(p, Vec3(0, 1, 0)));
    const Vec3 dir = engine::angleAxisDeg(glm::degrees(8.0f / kR), side) * p;
    const Vec3 toward = glm::normalize(p - glm::dot(p, glm::normalize(dir)) * glm::normalize(dir));
    RocketController& rc = s.fire(3, 2, dir, toward);
    const Vec3 normal = glm::normalize(glm::cross(dir, p));
    for (int i = 0; i < 100 && !rc.stop; ++i) {
        s.frames(1);
        if (rc.stop) break;
        EXPECT_EQ(rc.naprP, 0) << "step " << i;
        EXPECT_NEAR(glm::dot(rc.transform().up(), normal), 0, 1e-3f);
    }
    EXPECT_TRUE(rc.stop);
}

TEST_F(RocketControllerTest, PushBrakesAndThrowsBack) {
    engine::GameObject& satGo = s.e.createObject("sputnik", "sputnik");
    auto& ball = satGo.addComponent<BallController>();
    ball.enabled = false;  // a stand-in: only its push time is read
    s.buildRockets();
    struct Row {
        float tolchok, depth, forward;  // speed along the nose, units per second
    };
    const Row rows[] = {
        {30, 0.15f, 2.5f},
        {30, 0.05f, -2.5f},
        {30, 0.25f, 5},
        // Braked almost to a halt just outside depth 0.1, thrown back hardest just inside it.
        {30, 0.11f, 0.5f},
        {30, 0.09f, -4.5f},
        {30, 0.01f, -0.5f},
        {0, 0.05f, 5},  // no push running
        {0.5f, 0.19f, 4.5f},
    };
    for (const Row& r : rows) {
        RocketController& rc = s.fire(2, 1, Vec3(0, 0, -1), Vec3(0, 1, 0));
        rc.sputnikController = &ball;
        rc.trSputnik = &satGo.transform();
        ball.tolchok = r.tolchok;
        placeOnSphere(satGo.transform(), aheadAtDepth(rc.transform(), r.depth), Vec3(1, 0, 0));
        ASSERT_NEAR(rc.transform().inverseTransformPoint(satGo.transform().position()).z, r.depth, 1e-4f);
        rc.guidance(0.02f);
        EXPECT_EQ(rc.naprP, 0);
        EXPECT_NEAR(glm::dot(rc.body->velocity, rc.transform().up()), r.forward, 0.01f)
            << "push " << r.tolchok << " depth " << r.depth;
        EXPECT_NEAR(glm::length(rc.body->velocity), std::fabs(r.forward), 0.01f);
    }
}

TEST_F(RocketControllerTest, ExplosionFreesTheSlotAfterTwoSeconds) {
    s.buildRockets();
    RocketController& rc = s.fire(1, 4, Vec3(0, 0, -1), Vec3(0, 1, 0));
    s.frames(1);
    rc.vzrivUdar();
    EXPECT_TRUE(rc.stop);
    EXPECT_TRUE(rc.vzriv->activeSelf());
    s.frames(1);
    // It coasts to a halt.
    EXPECT_NEAR(glm::length(rc.body->velocity), 5 * 0.9f, 1e-3f);
    s.fly(0.14f);
    EXPECT_TRUE(rc.snaryad->activeSelf());
    s.fly(0.1f);
    EXPECT_FALSE(rc.snaryad->activeSelf());
    EXPECT_FALSE(rc.trail->gameObject().activeSelf());
    EXPECT_FALSE(rc.collider->enabled);
    EXPECT_EQ(s.launcher->sostW[4], 1);
    s.fly(1.6f);  // 1.9 s since the blast
    EXPECT_EQ(s.launcher->sostW[4], 1);
    EXPECT_TRUE(rc.gameObject().activeSelf());
    s.fly(0.2f);
    EXPECT_EQ(s.launcher->sostW[4], 0);
    EXPECT_FALSE(rc.gameObject().activeSelf());
    EXPECT_FALSE(rc.vzriv->activeSelf());
    EXPECT_FALSE(rc.stop);
    EXPECT_FLOAT_EQ(rc.timer, 0);
}

TEST_F(RocketControllerTest, StrikeFreesTheSlotAtOnceAndARelaunchSurvivesTheOldHiding) {
    engine::GameObject& sat = target(s, Vec3(0, 0, -1), Vec3(0, 1, 0), 0);
    s.buildRockets();
    aim(s, sat);
    const float th = 0.9f / kR;  // inside the hull
    RocketController& rc = s.fire(2, 0, Vec3(0, std::sin(th), -std::cos(th)), Vec3(0, 1, 0));
    s.frames(1);
    ASSERT_TRUE(rc.stop);
    EXPECT_EQ(s.launcher->sostY[0], 0);
    EXPECT_FALSE(rc.vzriv->activeSelf());  // it vanishes, it does not explode
    s.fly(0.12f);
    EXPECT_FALSE(rc.gameObject().activeSelf());

    // Struck again and relaunched from the same slot before the hiding was due.
    rc.gameObject().setActive(true);
    rc.zapusk();
    (*s.launcher->sost(2))[0] = 1;
    rc.stopSputnik();
    EXPECT_EQ(s.launcher->sostY[0], 0);
    placeOnSphere(s.saucer->transform(), Vec3(0, 1, 0), Vec3(1, 0, 0));
    s.launcher->setPosRacket(2);
    s.fly(0.3f);
    EXPECT_TRUE(rc.gameObject().activeSelf());
    EXPECT_FALSE(rc.stop);
    EXPECT_EQ(s.launcher->sostY[0], 1);
}

TEST_F(RocketControllerTest, RocketAgainstRocketByColourAndAge) {
    s.buildRockets();
    struct Row {
        int tipeA, tipeB;
        float ageA, ageB;
        int explodedA, explodedB;  // -1: exactly one of the two
    };
    const Row rows[] = {
        {3, 1, 1, 1, 0, 1},  // red meets white: the white goes
        {1, 3, 1, 1, 1, 0},    {2, 3, 1, 1, 1, 0},
        {2, 1, 1, 1, 0, 1},    {1, 1, 1, 1, -1, -1},   // two whites: exactly one
        {3, 3, 1, 1, -1, -1},  {3, 1, 0.3f, 1, 0, 0},  // a fresh rocket passes through
        {1, 1, 1, 0.3f, 0, 0}, {2, 2, 0.3f, 0.3f, 0, 0},
    };
    int slot = 0;
    for (const Row& r : rows) {
        const int slotA = slot, slotB = slot + 1;
        slot = (slot + 2) % 6;
        // Side by side, 0.9 apart, flying the same way.
        const float th = 0.9f / kR;
        RocketController& a = s.fire(r.tipeA, slotA, Vec3(0, 0, -1), Vec3(0, 1, 0), r.ageA);
        RocketController& b =
            s.fire(r.tipeB, slotB, Vec3(std::sin(th), 0, -std::cos(th)), Vec3(0, 1, 0), r.ageB);
        s.frames(1);
        const std::string what = std::to_string(r.tipeA) + " vs " + std::to_string(r.tipeB);
        if (r.explodedA < 0) {
            EXPECT_EQ(int(a.stop) + int(b.stop), 1) << what;
        } else {
            EXPECT_EQ(a.stop, r.explodedA == 1) << what;
            EXPECT_EQ(b.stop, r.explodedB == 1) << what;
        }
        s.fly(2.1f);  // let the blasts clear before the next pair
        a.gameObject().setActive(false);
        b.gameObject().setActive(false);
    }
}

TEST_F(RocketControllerTest, DebrisClearsOnlyWithARocketPastItsSalvo) {
    s.buildRockets();
    struct Row {
        float age;
        bool cleared;
    };
    for (const Row& r : {Row{0.3f, false}, Row{1.0f, true}}) {
        engine::GameObject& piece = s.e.createObject("musor", "musor");
        const float th = 0.8f / kR;
        placeOnSphere(piece.transform(), Vec3(std::sin(th), 0, -std::cos(th)), Vec3(0, 1, 0));
        piece.addComponent<engine::Rigidbody>();
        piece.addComponent<engine::SphereJoint>().radius = kR;
        piece.addComponent<engine::Collider>().radius = physics::kMusorRadius;
        auto& musor = piece.addComponent<MusorController>();
        RocketController& rc = s.fire(1, 0, Vec3(0, 0, -1), Vec3(0, 1, 0), r.age);
        s.frames(1);
        EXPECT_EQ(rc.stop, r.cleared) << "age " << r.age;
        EXPECT_EQ(musor.stop, r.cleared);
        EXPECT_EQ(piece.activeSelf(), !r.cleared);
        s.fly(2.1f);
        rc.gameObject().setActive(false);
        piece.setActive(false);
    }
}

TEST_F(RocketControllerTest, LoopsPanelsAndOtherTags) {
    s.buildRockets();
    struct Row {
        const char* tag;
        bool stopped;  // the rocket is already leaving flight
        bool explodes, otherHidden;
        int bonus;
    };
    const Row rows[] = {
        {"petlya", false, true, true, 3},  // caught by the noose, whatever its age
        {"petlya", true, false, false, 0},  {"panel", false, true, false, 0},
        {"panel", true, false, false, 0},   {"vishka", false, false, false, 0},
        {"tuning", false, false, false, 0},
    };
    for (const Row& r : rows) {
        const float th = 0.6f / kR;
        engine::GameObject& other = s.body(r.tag, r.tag, Vec3(0, std::sin(th), -std::cos(th)), 0.3f);
        RocketController& rc = s.fire(3, 0, Vec3(0, 0, -1), Vec3(0, 1, 0), 0.1f);
        if (r.stopped) rc.vzrivUdar();
        const int bonus = s.gm->coinsB;
        const bool blastShown = rc.vzriv->activeSelf();
        s.frames(1);
        EXPECT_EQ(rc.stop, r.explodes || r.stopped) << r.tag;
        if (r.explodes) {
            EXPECT_TRUE(rc.vzriv->activeSelf()) << r.tag;
        }
        if (!r.explodes && !r.stopped) {
            EXPECT_FALSE(blastShown);
        }
        EXPECT_EQ(other.activeSelf(), !r.otherHidden) << r.tag;
        EXPECT_EQ(s.gm->coinsB - bonus, r.bonus) << r.tag;
        s.fly(2.1f);
        rc.gameObject().setActive(false);
        other.setActive(false);
    }
}

}  // namespace
}  // namespace game::test
