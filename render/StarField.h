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
    // Draws with the bound star program.
    void draw() const;

private:
    unsigned vao_ = 0, vbo_ = 0;
    int count_ = 0;
};

}  // namespace render
