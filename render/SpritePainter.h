// A small vector painter for the procedural sprites: signed-distance shapes composited with
// antialiased edges into a premultiplied picture. Coordinates: y from −1 (bottom) to 1 (top),
// x from −aspect to aspect, where aspect is width / height.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "render/Image.h"

namespace render {

class SpritePainter {
public:
    SpritePainter(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    float aspect() const { return static_cast<float>(w_) / static_cast<float>(h_); }
    // Pixels per unit: the edge softness of one pixel is 1 / pixelScale units.
    float pixelScale() const { return static_cast<float>(h_) * 0.5f; }

    // Paints where sdf(p) < 0 with colour(p) (straight alpha), antialiased over `soft` pixels.
    template <class Sdf, class Colour>
    void paint(Sdf sdf, Colour colour, float soft = 1.0f) {
        const float ps = pixelScale() / std::max(soft, 0.01f);
        covered(sdf, 0.5f / ps, [&](int x, int y, glm::vec2 p) {
            float cov = std::clamp(0.5f - sdf(p) * ps, 0.0f, 1.0f);
            if (cov > 0) blend(x, y, colour(p), cov);
        });
    }
    template <class Sdf>
    void fill(Sdf sdf, glm::vec4 colour, float soft = 1.0f) {
        paint(
            sdf, [colour](glm::vec2) { return colour; }, soft);
    }
    // A soft drop shadow of a shape: the shape offset, blurred over `blurUnits`.
    template <class Sdf>
    void shadow(Sdf sdf, glm::vec2 offset, float blurUnits, float alpha) {
        const float ps = 1.0f / std::max(blurUnits, 1e-3f);
        auto moved = [&](glm::vec2 p) { return sdf(p - offset); };
        covered(moved, 0.5f / ps, [&](int x, int y, glm::vec2 p) {
            float cov = std::clamp(0.5f - moved(p) * ps, 0.0f, 1.0f);
            if (cov > 0) blend(x, y, {0, 0, 0, alpha}, cov);
        });
    }
    // Straight per-pixel alpha from a function (glows, puffs): colour(p) gives rgba directly.
    template <class Colour>
    void field(Colour colour) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) blend(x, y, colour(toUnits(x, y)), 1.0f);
    }

    Image toImage() const;

    // Signed distances (negative inside).
    static float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }
    static float ring(glm::vec2 p, glm::vec2 c, float r, float halfWidth) {
        return std::abs(glm::length(p - c) - r) - halfWidth;
    }
    static float roundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius) {
        glm::vec2 q = glm::abs(p - c) - half + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    }
    static float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
        glm::vec2 pa = p - a, ba = b - a;
        float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    }
    static float polygon(glm::vec2 p, const std::vector<glm::vec2>& v);
    // Arc of a ring between two angles (radians, counter-clockwise from +x), with round ends.
    static float arc(glm::vec2 p, glm::vec2 c, float r, float halfWidth, float a0, float a1);
    static float star(glm::vec2 p, glm::vec2 c, float outer, float inner, int points, float rotation = 0);

private:
    // Visits the pixels that may lie within `margin` units of the shape, skipping 8 × 8 blocks whose
    // centre is farther than that (distances grow no faster than one unit per unit).
    template <class Sdf, class Fn>
    void covered(Sdf sdf, float margin, Fn fn) {
        constexpr int kBlock = 8;
        const float reach = static_cast<float>(kBlock) * 0.7072f / pixelScale() + margin;
        for (int by = 0; by < h_; by += kBlock)
            for (int bx = 0; bx < w_; bx += kBlock) {
                const int ex = std::min(bx + kBlock, w_), ey = std::min(by + kBlock, h_);
                glm::vec2 c = (toUnits(bx, by) + toUnits(ex - 1, ey - 1)) * 0.5f;
                if (sdf(c) > reach) continue;
                for (int y = by; y < ey; ++y)
                    for (int x = bx; x < ex; ++x) fn(x, y, toUnits(x, y));
            }
    }
    glm::vec2 toUnits(int x, int y) const {
        float s = 1.0f / pixelScale();
        return {(static_cast<float>(x) + 0.5f) * s - aspect(), 1.0f - (static_cast<float>(y) + 0.5f) * s};
    }
    void blend(int x, int y, glm::vec4 c, float cov) {
        float a = std::clamp(c.w, 0.0f, 1.0f) * cov;
        glm::vec4& d =
            px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
        d = glm::vec4(glm::clamp(glm::vec3(c), 0.0f, 1.0f) * a, a) + d * (1.0f - a);
    }

    int w_, h_;
    std::vector<glm::vec4> px_;  // premultiplied
};

}  // namespace render
