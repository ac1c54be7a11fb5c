// Streamed quads for everything flat: sprites, particles, trail ribbons, text and the UI. One
// vertex format and one shader, so a whole pass draws in one call (split only past the index range).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace render {

struct BatchVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;  // premultiplied; a = 0 with colour adds light
    float texture;            // 0 sprite atlas, 1 text atlas
};

class QuadBatch {
public:
    static constexpr int kMaxQuadsPerDraw = 16384;  // 16-bit indices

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
    // Draws all quads with the bound program and textures; returns the draw calls issued.
    int draw();

    // A premultiplied vertex colour from straight RGBA; additive light keeps alpha 0.
    static void colour(BatchVertex& v, glm::vec4 c, bool additive);

private:
    std::vector<BatchVertex> verts_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace render
