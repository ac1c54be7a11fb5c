// Streamed quads for everything flat: sprites, particles, trail ribbons, text and the UI. One vertex
// format; each run of quads of one kind (sprite, text, plain colour) draws in one call with the
// program for that kind, so no fragment pays for a texture it does not show.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace render {

struct BatchVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;  // premultiplied; a = 0 with colour adds light
    float texture;            // QuadBatch::kSprite, kText or kSolid
};

class QuadBatch {
public:
    static constexpr int kMaxQuadsPerDraw = 16384;  // 16-bit indices
    // What a quad samples: the sprite atlas, the text atlas (coverage), or nothing (the plain white
    // region, whose every texel is 1).
    static constexpr float kSprite = 0, kText = 1, kSolid = 2;

    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    void init();
    void clear() { verts_.clear(); }
    // Corners in order round the quad; a triangle repeats its last corner.
    void quad(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c, const BatchVertex& d) {
        verts_.push_back(a);
        verts_.push_back(b);
        verts_.push_back(c);
        verts_.push_back(d);
    }
    std::size_t quadCount() const { return verts_.size() / 4; }
    // Batchers append whole quads (four vertices each) here directly.
    std::vector<BatchVertex>& vertices() { return verts_; }
    // Draws all quads in order, calling `use(kind)` to bind the program before each run of one kind;
    // returns the draw calls issued.
    int draw(const std::function<void(float kind)>& use);

    // A premultiplied vertex colour from straight RGBA; additive light keeps alpha 0.
    static void colour(BatchVertex& v, glm::vec4 c, bool additive);

private:
    std::vector<BatchVertex> verts_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace render
