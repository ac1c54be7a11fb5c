// All sprites packed into one picture, so the UI and the world's sprites and particles draw from a
// single texture (one draw call per pass). Packing is done on the CPU; the renderer uploads the result.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/Image.h"
#include "render/SpriteArt.h"

namespace render {

struct SpriteRegion {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v0 at the top row
    int width = 0, height = 0;             // pixels
    int border = 0;                        // nine-slice corner in pixels
    bool plainMiddle = false;              // nine-slice middle all white: drawn without the texture
};

class SpriteAtlas {
public:
    static constexpr int kPadding = 4;

    // Packs the artwork into an atlas `size` pixels wide and at most as tall, cut to the rows used;
    // false when it does not fit.
    bool pack(const std::vector<SpriteArtwork>& art, int size);
    // The packed picture, until it is taken (to be uploaded; the regions are all the batchers need).
    const Image& image() const { return image_; }
    Image takeImage() { return std::exchange(image_, Image()); }
    // The region of a sprite id; null for an unknown id.
    const SpriteRegion* find(const std::string& id) const;
    // The plain white region (sprite "").
    const SpriteRegion& plain() const { return plain_; }
    // Whether a region is that plain one: every texel it samples is white, so it needs no texture.
    bool isPlain(const SpriteRegion& r) const {
        return r.u0 == plain_.u0 && r.v0 == plain_.v0 && r.u1 == plain_.u1 && r.v1 == plain_.v1 &&
               plain_.u1 > plain_.u0;
    }

private:
    Image image_;
    std::unordered_map<std::string, SpriteRegion> regions_;
    SpriteRegion plain_;
};

}  // namespace render
