// The air's ring: its points lie on the back of the shell, from just inside the globe's outline
// out to where the rays graze the shell; from inside the air there is no ring.
#include <gtest/gtest.h>

#include "render/AirRing.h"

using render::AirRing;

namespace {

// How close the ray from the camera through p passes the centre.
float missDistance(glm::vec3 camera, glm::vec3 p, glm::vec3 centre) {
    glm::vec3 d = glm::normalize(p - camera);
    glm::vec3 toCentre = centre - camera;
    return glm::length(toCentre - d * glm::dot(toCentre, d));
}

}  // namespace

TEST(AirRing, PointsLieOnTheBackOfTheShellBetweenTheTwoOutlines) {
    const glm::vec3 centre(3, -2, 5);
    const float globe = 20, shell = 21.8f;
    for (glm::vec3 camera : {glm::vec3(3, 48, 20), glm::vec3(-40, 10, -30), glm::vec3(3, -2, 5 + 23.0f)}) {
        std::vector<glm::vec3> p;
        ASSERT_TRUE(AirRing::build(camera, centre, globe, shell, p));
        ASSERT_EQ(p.size(), static_cast<std::size_t>(AirRing::kRows * AirRing::kSegments));
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(glm::length(p[i] - centre), shell, shell * 1e-4f) << i;
            // Where the ray leaves the shell, not where it enters.
            EXPECT_GE(glm::dot(p[i] - centre, p[i] - camera), -1e-3f) << i;
        }
        for (int s = 0; s < AirRing::kSegments; ++s) {
            const float inner = missDistance(camera, p[static_cast<std::size_t>(s)], centre);
            const float outer = missDistance(
                camera, p[static_cast<std::size_t>((AirRing::kRows - 1) * AirRing::kSegments + s)], centre);
            EXPECT_LT(inner, globe * (1.0f - AirRing::kInside * 0.5f)) << s;
            EXPECT_GT(inner, globe * 0.99f) << s;
            EXPECT_NEAR(outer, shell, shell * 1e-3f) << s;
        }
    }
    std::vector<glm::vec3> inside;
    EXPECT_FALSE(AirRing::build(centre + glm::vec3(0, 21, 0), centre, globe, shell, inside));
    EXPECT_TRUE(inside.empty());
}
