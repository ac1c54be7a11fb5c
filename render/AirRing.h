// The air round the Earth, drawn only where it shows: a ring on the back of the air's shell between
// the globe's outline and the shell's, as the camera sees them. Drawing the whole back of the shell
// would cost a depth test for every pixel the globe hides, most of the screen in flight.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace render {

class AirRing {
public:
    static constexpr int kSegments = 128;  // round the outline: under a fifth of a pixel off a circle
    static constexpr int kRows = 5;        // from the inner edge to the outer
    // The inner edge lies this share inside the globe's outline, under the edge of its mesh, so no
    // pixel between the two outlines is missed.
    static constexpr float kInside = 0.004f;

    // The ring's points for a camera at `camera` outside a shell of radius `shell` round `centre`
    // (false when it is inside, where the whole back of the shell shows): kRows circles of
    // kSegments points, each where a ray from the camera leaves the shell.
    static bool build(glm::vec3 camera, glm::vec3 centre, float globeRadius, float shell,
                      std::vector<glm::vec3>& out);

    AirRing() = default;
    ~AirRing();
    AirRing(const AirRing&) = delete;
    AirRing& operator=(const AirRing&) = delete;

    void init();
    // Uploads the points and draws the ring with the bound program (its positions at location 0).
    void draw(const std::vector<glm::vec3>& points);

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace render
