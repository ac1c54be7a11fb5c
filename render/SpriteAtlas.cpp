#include "render/SpriteAtlas.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// Whether the middle of a nine-slice picture, and the texel round it that filtering reaches, is white.
bool whiteMiddle(const Image& img, int border) {
    if (border <= 0) return false;
    const int x0 = border - 1, y0 = border - 1, x1 = img.width - border + 1, y1 = img.height - border + 1;
    if (x0 < 0 || y0 < 0 || x1 > img.width || y1 > img.height || x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = img.at(x, y);
            if ((p[0] & p[1] & p[2] & p[3]) != 255) return false;
        }
    return true;
}

}  // namespace

bool SpriteAtlas::pack(const std::vector<SpriteArtwork>& art, int size) {
    regions_.clear();
    // Tallest first onto shelves.
    std::vector<const SpriteArtwork*> order;
    for (const auto& a : art)
        if (!a.image.empty()) order.push_back(&a);
    std::stable_sort(order.begin(), order.end(), [](const SpriteArtwork* a, const SpriteArtwork* b) {
        return a->image.height > b->image.height;
    });
    struct Place {
        const SpriteArtwork* art;
        int x, y;
    };
    std::vector<Place> places;
    int x = 0, y = 0, shelf = 0, used = 0;
    for (const SpriteArtwork* a : order) {
        const int w = a->image.width + 2 * kPadding, h = a->image.height + 2 * kPadding;
        if (x + w > size) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > size || w > size) return false;
        places.push_back({a, x, y});
        used = std::max(used, y + h);
        x += w;
        shelf = std::max(shelf, h);
    }
    // Only as tall as the shelves reach (in whole blocks of the smallest mipmap), so no texture
    // memory goes to rows nothing is drawn from.
    const int height = std::min(size, std::max(8, (used + 7) / 8 * 8));
    image_ = Image(size, height);
    for (const Place& pl : places) {
        const SpriteArtwork* a = pl.art;
        const int w = a->image.width + 2 * kPadding, h = a->image.height + 2 * kPadding;
        // Copy with the edge pixels smeared into the padding, so filtering never reads a neighbour.
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                int sx = std::clamp(px - kPadding, 0, a->image.width - 1);
                int sy = std::clamp(py - kPadding, 0, a->image.height - 1);
                std::memcpy(image_.at(pl.x + px, pl.y + py), a->image.at(sx, sy), 4);
            }
        SpriteRegion r;
        const float sw = static_cast<float>(size), sh = static_cast<float>(height);
        r.u0 = static_cast<float>(pl.x + kPadding) / sw;
        r.v0 = static_cast<float>(pl.y + kPadding) / sh;
        r.u1 = static_cast<float>(pl.x + kPadding + a->image.width) / sw;
        r.v1 = static_cast<float>(pl.y + kPadding + a->image.height) / sh;
        r.width = a->image.width;
        r.height = a->image.height;
        r.border = a->border;
        r.plainMiddle = whiteMiddle(a->image, a->border);
        regions_[a->id] = r;
    }
    auto it = regions_.find("");
    if (it != regions_.end()) {
        // Sample the middle of the white square only.
        plain_ = it->second;
        float du = (plain_.u1 - plain_.u0) * 0.375f, dv = (plain_.v1 - plain_.v0) * 0.375f;
        plain_.u0 += du;
        plain_.u1 -= du;
        plain_.v0 += dv;
        plain_.v1 -= dv;
        it->second = plain_;
    }
    return true;
}

const SpriteRegion* SpriteAtlas::find(const std::string& id) const {
    auto it = regions_.find(id);
    return it == regions_.end() ? nullptr : &it->second;
}

}  // namespace render
