/*
 * Builds and draws a ring of triangles on the far side of a sphere round the globe. build() is
 * plain geometry and lays its points out row by row; init() writes one index list for that same
 * order, so the points can change each frame while the triangles stay. draw() uploads the latest
 * points and needs init() to have run first.
 */
#include "render/AirRing.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>

namespace render {

bool AirRing::build(glm::vec3 camera, glm::vec3 centre, float globeRadius, float shell,
                    std::vector<glm::vec3>& out) {
    out.clear();
    const glm::vec3 toCentre = centre - camera;
    const float d = glm::length(toCentre);
    // Negated so that a NaN distance is refused too. The margin keeps outerSin below 1, so cosT
    // stays real.
    if (!(d > shell * 1.001f) || globeRadius <= 0 || shell <= globeRadius) return false;
    const glm::vec3 w = toCentre / d;
    // The helper must not lie near parallel to w, or the cross product shrinks towards zero and
    // cannot be normalised.
    const glm::vec3 helper = std::abs(w.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 a = glm::normalize(glm::cross(helper, w)), b = glm::cross(w, a);
    // Rays at an angle from the line to the centre pass it at d·sin(angle).
    const float innerSin = globeRadius * (1.0f - kInside) / d, outerSin = shell / d;
    out.reserve(static_cast<std::size_t>(kRows) * kSegments);
    for (int row = 0; row < kRows; ++row) {
        const float sinT =
            innerSin + (outerSin - innerSin) * static_cast<float>(row) / static_cast<float>(kRows - 1);
        const float cosT = std::sqrt(1.0f - sinT * sinT);
        // Where the ray leaves the shell (the outer row grazes it).
        const float t = d * cosT + std::sqrt(std::max(shell * shell - d * d * sinT * sinT, 0.0f));
        for (int s = 0; s < kSegments; ++s) {
            const float phi = 6.2831853f * static_cast<float>(s) / static_cast<float>(kSegments);
            const glm::vec3 dir = w * cosT + (a * std::cos(phi) + b * std::sin(phi)) * sinT;
            out.push_back(camera + dir * t);
        }
    }
    return true;
}

AirRing::~AirRing() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void AirRing::init() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(glm::vec3)) * kRows * kSegments, nullptr,
                 GL_STREAM_DRAW);
    std::vector<std::uint16_t> idx;
    for (int row = 0; row + 1 < kRows; ++row)
        for (int s = 0; s < kSegments; ++s) {
            // The modulo closes the ring: s = 127 takes column 0 as its right neighbour. The
            // largest index is 5 * 128 - 1 = 639, so 16 bits are enough.
            const auto at = [](int r, int k) {
                return static_cast<std::uint16_t>(r * kSegments + k % kSegments);
            };
            for (std::uint16_t i : {at(row, s), at(row + 1, s), at(row + 1, s + 1), at(row, s),
                                    at(row + 1, s + 1), at(row, s + 1)})
                idx.push_back(i);
        }
    glGenBuffers(1, &ibo_);
    // The bound vertex array records this binding, so draw() need not bind the indices again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)),
                 idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);
}

void AirRing::draw(const std::vector<glm::vec3>& points) {
    // The index list is fixed, so fewer points would be read past their end. The empty list a
    // refused build() leaves draws nothing.
    if (!vao_ || points.size() != static_cast<std::size_t>(kRows) * kSegments) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(glm::vec3)), points.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, (kRows - 1) * kSegments * 6, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
}

}  // namespace render
