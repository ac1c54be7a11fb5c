// The view of the left-handed world: screen right is the camera's +x, up its +y, and turning the
// camera to the left brings what was on the left into view; the sky leaves out only the stars that
// are out of view or wholly behind the globe.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MathUtil.h"
#include "render/StarField.h"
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

// A shifted lens: its top and bottom edges where their tangents say, the sides by the window's shape.
TEST(ViewMath, AShiftedLensPutsItsEdgesWhereAsked) {
    CameraPose cam;
    cam.position = {0, 0, 0};
    cam.frameTop = 0.2f;
    cam.frameBottom = -0.5f;
    const float w = 720, h = 1280;
    const glm::mat4 vp = ViewMath::projection(cam, w / h) * ViewMath::view(cam);
    glm::vec3 s;
    ASSERT_TRUE(ViewMath::worldToScreen(vp, {0, 0.2f * 10, 10}, w, h, s));
    EXPECT_NEAR(s.y, 0, 0.5f);
    ASSERT_TRUE(ViewMath::worldToScreen(vp, {0, -0.5f * 10, 10}, w, h, s));
    EXPECT_NEAR(s.y, h, 0.5f);
    ASSERT_TRUE(ViewMath::worldToScreen(vp, {0, 0, 10}, w, h, s));
    EXPECT_NEAR(s.y, h * 0.2f / 0.7f, 0.5f) << "the look falls above the middle";
    EXPECT_NEAR(s.x, w / 2, 0.5f);
    ASSERT_TRUE(ViewMath::worldToScreen(vp, {0.35f * w / h * 10, 0, 10}, w, h, s));
    EXPECT_NEAR(s.x, w, 0.5f);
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

TEST(StarField, OnlyStarsOutOfViewOrWhollyBehindTheGlobeAreLeftOut) {
    // Looking straight at a globe that fills the middle of the view.
    CameraPose cam;
    cam.position = {0, 0, -50};
    cam.fieldOfView = 34;
    const float width = 1280, height = 720, aspect = width / height;
    const glm::mat4 proj = ViewMath::projection(cam, aspect), view = ViewMath::view(cam);
    const glm::mat4 rotProj = proj * glm::mat4(glm::mat3(view));
    const float sine = 20.0f / 50.0f, cosine = std::sqrt(1 - sine * sine);
    const auto stars = render::StarField::generate(3200);
    std::vector<std::uint16_t> kept;
    render::StarField::visible(stars, rotProj, width, height, 1.0f, {0, 0, 1}, cosine, kept);
    const float tanHalf = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    const float discPx = sine / cosine / tanHalf * height * 0.5f;
    std::size_t next = 0, showing = 0;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const bool isKept = next < kept.size() && kept[next] == i;
        if (isKept) ++next;
        const glm::vec3 d = stars[i].direction;
        if (d.z <= 0) continue;
        // Where its point lands, in pixels from the middle of the screen.
        const float x = d.x / d.z / (tanHalf * aspect) * width * 0.5f,
                    y = d.y / d.z / tanHalf * height * 0.5f;
        const float r = std::max(stars[i].size, 1.0f) * 0.5f;
        const bool onScreen = std::abs(x) < width * 0.5f + r && std::abs(y) < height * 0.5f + r;
        const bool whollyBehind = std::hypot(x, y) + r < discPx;
        if (onScreen && !whollyBehind) {
            ++showing;
            EXPECT_TRUE(isKept) << "star " << i << " at " << x << ", " << y;
        }
    }
    EXPECT_GT(showing, 20u);
    EXPECT_LT(kept.size(), stars.size() / 5);
    // Without a globe, the stars in view are all kept.
    std::vector<std::uint16_t> open;
    render::StarField::visible(stars, rotProj, width, height, 1.0f, {0, 0, 1}, 2.0f, open);
    EXPECT_GT(open.size(), kept.size());
}
