/*
 * Turns the painted float pixels into an 8-bit picture and supplies the longer distance functions.
 * Their results are in the painter's units and negative inside, so paint and shadow can use them
 * as shapes. star builds a vertex list and hands it to polygon, while arc works alone.
 */
#include "render/SpritePainter.h"

namespace render {

SpritePainter::SpritePainter(int width, int height)
    : w_(std::max(width, 1)),
      h_(std::max(height, 1)),
      px_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), glm::vec4(0)) {}

Image SpritePainter::toImage() const {
    Image img(w_, h_);
    for (std::size_t i = 0; i < px_.size(); ++i)
        for (int c = 0; c < 4; ++c)
            img.pixels[i * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255.0f));
    return img;
}

float SpritePainter::polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Distance to the nearest edge, negative inside (even-odd rule).
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        glm::vec2 e = v[j] - v[i], w = p - v[i];
        glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // An edge crossing the horizontal through p on one side flips the sign, so an odd count
        // means inside, whatever the winding.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float SpritePainter::arc(glm::vec2 p, glm::vec2 c, float r, float halfWidth, float a0, float a1) {
    glm::vec2 q = p - c;
    float a = std::atan2(q.y, q.x);
    const float twoPi = 6.28318530718f;
    float span = a1 - a0;
    // Wrapped to [0, 2π) because atan2 jumps at ±π: with a0 = 3 and a = −3, rel goes from −6 to
    // about 0.28.
    float rel = a - a0;
    while (rel < 0) rel += twoPi;
    while (rel >= twoPi) rel -= twoPi;
    if (rel <= span) return std::abs(glm::length(q) - r) - halfWidth;
    glm::vec2 e0 = c + r * glm::vec2(std::cos(a0), std::sin(a0));
    glm::vec2 e1 = c + r * glm::vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

float SpritePainter::star(glm::vec2 p, glm::vec2 c, float outer, float inner, int points, float rotation) {
    std::vector<glm::vec2> v;
    const float pi = 3.14159265358979f;
    // Outer and inner corners alternate: 5 points give 10 vertices 36° apart. points must be at
    // least 1, as polygon reads v[0].
    for (int i = 0; i < points * 2; ++i) {
        float a = rotation + pi / 2 + pi * static_cast<float>(i) / static_cast<float>(points);
        float r = i % 2 ? inner : outer;
        v.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return polygon(p, v);
}

}  // namespace render
