// The sky: a few thousand stars at infinity, thicker along a milky band, drawn as soft points.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace render {

class StarField {
public:
    struct Star {
        glm::vec3 direction;
        glm::vec4 color;
        float size;  // pixels at 720 lines
    };

    // The stars, the same every run.
    static std::vector<Star> generate(int count, std::uint32_t seed = 20240813u);

    StarField() = default;
    ~StarField();
    StarField(const StarField&) = delete;
    StarField& operator=(const StarField&) = delete;

    void init(int count);
    // Draws with the bound star program the stars that can show: inside the view of `viewRotProj`
    // (the camera's rotation and projection) on a `width` × `height` window at `pointScale` pixels per
    // size unit, and not wholly inside `hidden`, the cone of directions the globe covers (its axis
    // and the cosine of its half-angle; above 1, nothing is hidden). Most of the sky is out of view
    // or behind the Earth, and every star drawn costs the driver a vertex and a point.
    void draw(const glm::mat4& viewRotProj, float width, float height, float pointScale, glm::vec3 hiddenAxis,
              float hiddenCos);
    // The indices of those stars (exposed for the tests).
    static void visible(const std::vector<Star>& stars, const glm::mat4& viewRotProj, float width,
                        float height, float pointScale, glm::vec3 hiddenAxis, float hiddenCos,
                        std::vector<std::uint16_t>& out);

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<Star> stars_;
    std::vector<std::uint16_t> shown_;
};

}  // namespace render
