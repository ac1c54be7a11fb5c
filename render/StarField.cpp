#include "render/StarField.h"

#include <epoxy/gl.h>

#include <cmath>
#include <random>

namespace render {

std::vector<StarField::Star> StarField::generate(int count, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::normal_distribution<float> band(0.0f, 0.12f);
    // The band's plane, tilted across the sky.
    const glm::vec3 bandNormal = glm::normalize(glm::vec3(0.3f, 0.85f, 0.42f));
    std::vector<Star> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        glm::vec3 d;
        float z = 2 * u(gen) - 1, t = 6.2831853f * u(gen), r = std::sqrt(1 - z * z);
        d = {r * std::cos(t), r * std::sin(t), z};
        bool inBand = i % 5 < 2;
        if (inBand) {
            // Pull toward the band's plane.
            float off = band(gen);
            d = glm::normalize(d - bandNormal * glm::dot(d, bandNormal) + bandNormal * off);
        }
        float mag = u(gen);
        float bright = inBand ? 0.25f + 0.45f * mag * mag : 0.35f + 0.65f * mag * mag * mag;
        float temp = u(gen);
        glm::vec3 c = temp < 0.2f ? glm::vec3(1.0f, 0.82f, 0.65f)
                                  : (temp < 0.55f ? glm::vec3(0.75f, 0.85f, 1.0f) : glm::vec3(1.0f));
        float size = inBand ? 1.5f + 1.5f * mag : 1.6f + 3.2f * mag * mag * mag;
        out.push_back({d, glm::vec4(c, bright), size});
    }
    return out;
}

StarField::~StarField() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void StarField::init(int count) {
    std::vector<Star> stars = generate(count);
    count_ = static_cast<int>(stars.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(Star)), stars.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Star);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Star, direction)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Star, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Star, size)));
    glBindVertexArray(0);
}

void StarField::draw() const {
    if (!vao_) return;
    glBindVertexArray(vao_);
    glDrawArrays(GL_POINTS, 0, count_);
    glBindVertexArray(0);
}

}  // namespace render
