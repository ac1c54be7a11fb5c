#include "render/SpriteAtlas.h"

#include <algorithm>
#include <cstring>

namespace render {

bool SpriteAtlas::pack(const std::vector<SpriteArtwork>& art, int size) {
    image_ = Image(size, size);
    regions_.clear();
    // Tallest first onto shelves.
    std::vector<const SpriteArtwork*> order;
    for (const auto& a : art)
        if (!a.image.empty()) order.push_back(&a);
    std::stable_sort(order.begin(), order.end(), [](const SpriteArtwork* a, const SpriteArtwork* b) {
        return a->image.height > b->image.height;
    });
    int x = 0, y = 0, shelf = 0;
    for (const SpriteArtwork* a : order) {
        const int w = a->image.width + 2 * kPadding, h = a->image.height + 2 * kPadding;
        if (x + w > size) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > size || w > size) return false;
        // Copy with the edge pixels smeared into the padding, so filtering never reads a neighbour.
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                int sx = std::clamp(px - kPadding, 0, a->image.width - 1);
                int sy = std::clamp(py - kPadding, 0, a->image.height - 1);
                std::memcpy(image_.at(x + px, y + py), a->image.at(sx, sy), 4);
            }
        SpriteRegion r;
        const float s = static_cast<float>(size);
        r.u0 = static_cast<float>(x + kPadding) / s;
        r.v0 = static_cast<float>(y + kPadding) / s;
        r.u1 = static_cast<float>(x + kPadding + a->image.width) / s;
        r.v1 = static_cast<float>(y + kPadding + a->image.height) / s;
        r.width = a->image.width;
        r.height = a->image.height;
        r.border = a->border;
        regions_[a->id] = r;
        x += w;
        shelf = std::max(shelf, h);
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
