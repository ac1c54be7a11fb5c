// All sprites packed into one picture, so the UI and the world's sprites and particles draw from a
// single texture (one draw call per pass). Packing is done on the CPU; the renderer uploads the result.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "render/Image.h"
#include "render/SpriteArt.h"

namespace render {

struct SpriteRegion {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v0 at the top row
    int width = 0, height = 0;             // pixels
    int border = 0;                        // nine-slice corner in pixels
};

class SpriteAtlas {
public:
    static constexpr int kPadding = 4;

    // Packs the artwork into a square atlas of `size` pixels; false when it does not fit.
    bool pack(const std::vector<SpriteArtwork>& art, int size);
    const Image& image() const { return image_; }
    // The region of a sprite id; null for an unknown id.
    const SpriteRegion* find(const std::string& id) const;
    // The plain white region (sprite "").
    const SpriteRegion& plain() const { return plain_; }

private:
    Image image_;
    std::unordered_map<std::string, SpriteRegion> regions_;
    SpriteRegion plain_;
};

}  // namespace render
