// The Euler convention and the game's angle formulas.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Engine.h"
#include "engine/MathUtil.h"
#include "engine/Transform.h"

using namespace engine;

TEST(Euler, RoundTripsIntoTheRange) {
    Vec3 cases[] = {{327.5953f, 309.3195f, 207.4093f}, {10, 20, 30}, {0, 0, 0}, {359, 1, 180}, {45, 270, 90}};
    for (Vec3 e : cases) {
        Quat q = eulerToQuat(e);
        Vec3 back = quatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        Quat q2 = eulerToQuat(back);
        EXPECT_NEAR(std::fabs(glm::dot(q, q2)), 1.0f, 1e-5f);
    }
}

TEST(Euler, ZThenXThenY) {
    // Rz(90) takes x to y, then Rx(90) takes y to z, then Ry(90) takes z to x.
    Quat q = eulerToQuat({90, 90, 90});
    Vec3 v = q * Vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 1, 1e-5f);
    EXPECT_NEAR(v.y, 0, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
}

TEST(Euler, StationRowStandsUpright) {
    // Row 0 of the station table: its up axis points away from the centre.
    Vec3 pos(0.0819f, -16.1938f, 11.4351f);
    Quat q = eulerToQuat({327.5953f, 309.3195f, 207.4093f});
    float cosAngle = glm::dot(glm::normalize(upOf(q)), glm::normalize(pos));
    EXPECT_GT(cosAngle, std::cos(glm::radians(25.0f)));
}

TEST(Angles, RoundHalfEvenAndPointerAngle) {
    EXPECT_EQ(roundHalfEven(2.5f), 2.0f);
    EXPECT_EQ(roundHalfEven(3.5f), 4.0f);
    EXPECT_EQ(roundHalfEven(-2.5f), -2.0f);
    EXPECT_EQ(pointerAngle(1, 0), 0.0f);
    EXPECT_EQ(pointerAngle(0, 1), 90.0f);  // acos(0) * 180 / 3.14 = 90.05
    EXPECT_EQ(pointerAngle(0, -1), -90.0f);
    EXPECT_EQ(pointerAngle(-1, 0), 180.0f);  // 180.46
    EXPECT_EQ(pointerAngle(0, 0), 0.0f);
}

TEST(Angles, PursuitTurnsTowardTheTarget) {
    // Own at (0,0,-21) heading +y; a target ahead on the left or right of the heading.
    Vec3 own(0, 0, -21), up(0, 1, 0);
    float straight = pursuitAngle(own, up, Vec3(0, 10, -18));
    float side = pursuitAngle(own, up, Vec3(5, 5, -20));
    float other = pursuitAngle(own, up, Vec3(-5, 5, -20));
    EXPECT_EQ(straight, 90.0f);
    EXPECT_NE(side, 90.0f);
    EXPECT_EQ(side + other, 180.0f);
    EXPECT_EQ(pursuitAngle(own, up, own), 90.0f);  // no great circle: no turn
}

TEST(TransformTest, LocalFrameDepthAndParenting) {
    Engine e;
    auto& sat = e.createObject("sat");
    sat.transform().setLocalPosition({0, 0, -21});
    // A point on the far side of the globe is deeper than one just ahead.
    Vec3 ahead = sat.transform().inverseTransformPoint({0, 2, -20.9f});
    Vec3 far = sat.transform().inverseTransformPoint({0, 0, 21});
    EXPECT_GT(far.z, ahead.z);
    auto& child = e.createObject("child", "", &sat);
    child.transform().setLocalPosition({1, 0, 0});
    sat.transform().rotateLocal({0, 0, 1}, 90);
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    child.transform().setParent(nullptr);
    EXPECT_NEAR(child.transform().position().y, 1, 1e-5f);
}

TEST(SphereFrameTest, DepthAxisToTheCentreAndNoseAlongTheHeading) {
    Vec3 pos(3, 20, -6);
    Quat q = sphereFrame(pos, {1, 0, 0});
    EXPECT_NEAR(glm::dot(forwardOf(q), -glm::normalize(pos)), 1.0f, 1e-5f);
    Vec3 tangent =
        glm::normalize(Vec3(1, 0, 0) - glm::normalize(pos) * glm::dot(Vec3(1, 0, 0), glm::normalize(pos)));
    EXPECT_NEAR(glm::dot(upOf(q), tangent), 1.0f, 1e-5f);
    // A heading straight at the centre still gives an upright frame.
    Quat d = sphereFrame({0, 0, -21}, {0, 0, 1});
    EXPECT_NEAR(glm::dot(forwardOf(d), Vec3(0, 0, 1)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(upOf(d), Vec3(0, 0, 1)), 0.0f, 1e-5f);
}

// Whole-degree turns about z are looked up, not composed: the same bits as composing them, and every
// other angle (fractions, -0, past a full turn) still composed.
TEST(Euler, LookedUpTurnsAreTheComposedOnesBitForBit) {
    auto composed = [](Vec3 e) {
        return glm::normalize(angleAxisDeg(e.y, Vec3(0, 1, 0)) * angleAxisDeg(e.x, Vec3(1, 0, 0)) *
                              angleAxisDeg(e.z, Vec3(0, 0, 1)));
    };
    auto same = [](Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int k = -400; k <= 400; ++k) {
        const Vec3 e(0, 0, static_cast<float>(k));
        EXPECT_TRUE(same(eulerToQuat(e), composed(e))) << k;
    }
    for (Vec3 e : {Vec3(0, 0, -0.0f), Vec3(-0.0f, 0, 90), Vec3(0, -0.0f, -90), Vec3(0, 0, 12.5f),
                   Vec3(0, 0, 359.999f), Vec3(1, 0, 90), Vec3(0, 2, 90)})
        EXPECT_TRUE(same(eulerToQuat(e), composed(e))) << e.x << " " << e.y << " " << e.z;
}
