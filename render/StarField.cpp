/*
 * Scatters stars over the sky once and draws them as GL points, uploading just the indices of
 * those in view. init stores the stars from generate in a fixed vertex buffer, and each draw has
 * visible choose the indices to render. stars_ and that buffer hold the same stars in the same
 * order, so an index fits both. A GL context must be current for init, draw and destruction.
 */
#include "render/StarField.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace render {

std::vector<StarField::Star> StarField::generate(int count, std::uint32_t seed) {
    // The same seed repeats the same sky; adding or reordering draws from gen changes every later
    // star.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::normal_distribution<float> band(0.0f, 0.12f);
    // The band's plane, tilted across the sky.
    const glm::vec3 bandNormal = glm::normalize(glm::vec3(0.3f, 0.85f, 0.42f));
    std::vector<Star> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        glm::vec3 d;
        // Uniform z with a uniform angle spreads directions evenly over the sphere, without
        // crowding at the poles.
        float z = 2 * u(gen) - 1, t = 6.2831853f * u(gen), r = std::sqrt(1 - z * z);
        d = {r * std::cos(t), r * std::sin(t), z};
        bool inBand = i % 5 < 2;
        if (inBand) {
            // Pull toward the band's plane.
            float off = band(gen);
            // Swaps the part along the normal for a small random one: a star already in the plane
            // with off = 0.12 ends about 7° from it.
            d = glm::normalize(d - bandNormal * glm::dot(d, bandNormal) + bandNormal * off);
        }
        float mag = u(gen);
        // The powers favour faint stars: outside the band, mag 0.5 gives 0.35 + 0.65 × 0.125 ≈
        // 0.43, against a top of 1.
        float bright = inBand ? 0.25f + 0.45f * mag * mag : 0.35f + 0.65f * mag * mag * mag;
        float temp = u(gen);
        glm::vec3 c = temp < 0.2f ? glm::vec3(1.0f, 0.82f, 0.65f)
                                  : (temp < 0.55f ? glm::vec3(0.75f, 0.85f, 1.0f) : glm::vec3(1.0f));
        float size = inBand ? 1.5f + 1.5f * mag : 1.6f + 3.2f * mag * mag * mag;
        out.push_back({d, glm::vec4(c, bright), size});
    }
    return out;
}

void StarField::visible(const std::vector<Star>& stars, const glm::mat4& viewRotProj, float width,
                        float height, float pointScale, glm::vec3 hiddenAxis, float hiddenCos,
                        std::vector<std::uint16_t>& out) {
    out.clear();
    // A point's reach in clip space, and in angle: the projection's scale on the screen's y axis (the
    // length of that row, the rotation being rigid) gives a pixel's angle near the middle of the view.
    const float yScale = glm::length(glm::vec3(viewRotProj[0][1], viewRotProj[1][1], viewRotProj[2][1]));
    const float radiansPerPixel = 2.0f / (std::max(yScale, 1e-6f) * height);
    // Indices are 16-bit, so stars beyond index 65535 are not shown.
    for (std::size_t i = 0; i < stars.size() && i <= 0xFFFF; ++i) {
        const Star& s = stars[i];
        const float radius = std::max(s.size * pointScale, 1.0f) * 0.5f;
        // Zero w drops any translation, so the stars stay infinitely far away.
        const glm::vec4 p = viewRotProj * glm::vec4(s.direction, 0.0f);
        if (p.w <= 0) continue;
        // The margin keeps stars whose centre is just off screen: radius 4 at width 800 allows |x|
        // up to 1.01 w.
        if (std::abs(p.x) > p.w * (1.0f + 2.0f * radius / width) ||
            std::abs(p.y) > p.w * (1.0f + 2.0f * radius / height))
            continue;
        // A hiddenCos above 1 turns this test off. hiddenAxis must have unit length for the dot
        // product to be a cosine.
        if (hiddenCos <= 1.0f) {
            // Hidden when the whole point lies inside the cone: its centre deeper than its reach.
            const float c = glm::dot(s.direction, hiddenAxis);
            // Angle inside the cone's edge: hiddenCos 0.5 is a 60° half-angle, so a star 20° from
            // the axis lies 40° inside.
            const float inside =
                std::acos(std::clamp(hiddenCos, -1.0f, 1.0f)) - std::acos(std::clamp(c, -1.0f, 1.0f));
            // The doubled reach and small constant are slack, as radiansPerPixel holds only near
            // the middle of the view.
            if (inside > radius * radiansPerPixel * 2.0f + 1e-3f) continue;
        }
        out.push_back(static_cast<std::uint16_t>(i));
    }
}

StarField::~StarField() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void StarField::init(int count) {
    stars_ = generate(count);
    const std::vector<Star>& stars = stars_;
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
    glGenBuffers(1, &ibo_);
    // Bound while the VAO is bound, so the VAO keeps it; draw relies on this and binds no index
    // buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(std::uint16_t)),
                 nullptr, GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void StarField::draw(const glm::mat4& viewRotProj, float width, float height, float pointScale,
                     glm::vec3 hiddenAxis, float hiddenCos) {
    if (!vao_) return;
    visible(stars_, viewRotProj, width, height, pointScale, hiddenAxis, hiddenCos, shown_);
    if (shown_.empty()) return;
    glBindVertexArray(vao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shown_.size() * sizeof(std::uint16_t)),
                 shown_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_POINTS, static_cast<GLsizei>(shown_.size()), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
}

}  // namespace render
