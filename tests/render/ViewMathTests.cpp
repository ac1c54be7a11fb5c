// The view of the left-handed world: screen right is the camera's +x, up its +y, and turning the
// camera to the left brings what was on the left into view.
#include <gtest/gtest.h>

#include "engine/MathUtil.h"
#include "render/ViewMath.h"

using render::CameraPose;
using render::ViewMath;

namespace {

glm::vec3 project(const CameraPose& cam, glm::vec3 p) {
    glm::mat4 vp = ViewMath::projection(cam, 16.0f / 9.0f) * ViewMath::view(cam);
    glm::vec3 s;
    EXPECT_TRUE(ViewMath::worldToScreen(vp, p, 1280, 720, s));
    return s;
}

}  // namespace

TEST(ViewMath, CameraAxesMapToScreenSides) {
    CameraPose cam;
    cam.position = {3, -2, 5};
    cam.rotation = engine::eulerToQuat({10, 35, 0});
    glm::vec3 fwd = cam.rotation * glm::vec3(0, 0, 1), right = cam.rotation * glm::vec3(1, 0, 0),
              up = cam.rotation * glm::vec3(0, 1, 0);
    glm::vec3 ahead = cam.position + fwd * 20.0f;
    glm::vec3 centre = project(cam, ahead);
    EXPECT_NEAR(centre.x, 640, 0.5f);
    EXPECT_NEAR(centre.y, 360, 0.5f);
    EXPECT_GT(project(cam, ahead + right * 3.0f).x, 640);
    EXPECT_LT(project(cam, ahead - right * 3.0f).x, 640);
    EXPECT_LT(project(cam, ahead + up * 3.0f).y, 360);  // y grows downward on screen
    glm::mat4 vp = ViewMath::projection(cam, 16.0f / 9.0f) * ViewMath::view(cam);
    glm::vec3 s;
    EXPECT_FALSE(ViewMath::worldToScreen(vp, cam.position - fwd * 5.0f, 1280, 720, s));
}

TEST(ViewMath, ALeftTurnLooksLeft) {
    CameraPose cam;
    glm::vec3 onTheLeft(-10, 0, 10);
    EXPECT_LT(project(cam, onTheLeft).x, 640);
    // Yaw toward −x (negative angle about y in this world's convention) by 45°.
    cam.rotation = engine::angleAxisDeg(-45.0f, {0, 1, 0});
    EXPECT_NEAR(glm::length(cam.rotation * glm::vec3(0, 0, 1) - glm::normalize(onTheLeft)), 0.0f, 1e-5f);
    EXPECT_NEAR(project(cam, onTheLeft).x, 640, 0.5f);
}

TEST(ViewMath, TheFollowCameraSeesTheSatelliteAndItsRight) {
    // The rig in the satellite's frame: behind and above, looking down the flight path.
    CameraPose cam;
    cam.position = {0, -15, -29};
    glm::vec3 look = glm::normalize(glm::vec3(0, 0.5f, 0.866f)), up(0, 0.866f, -0.5f);
    glm::vec3 right = glm::cross(up, look);  // (1, 0, 0)
    cam.rotation = glm::quat_cast(glm::mat3(right, up, look));
    glm::vec3 sat = project(cam, {0, 0, 0});
    EXPECT_NEAR(sat.x, 640, 0.5f);
    EXPECT_GT(project(cam, {1, 0, 0}).x, sat.x);
    EXPECT_LT(project(cam, {0, 3, 0}).y, 720);  // ahead on the path is on screen
}
