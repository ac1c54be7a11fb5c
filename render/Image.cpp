/*
 * Builds a mipmap chain on the CPU by averaging each level from the one before, starting with the
 * base picture itself.
 */
#include "render/Image.h"

#include <algorithm>

namespace render {

std::vector<Image> Image::mipChain(Image base, int maxLevel) {
    std::vector<Image> levels;
    levels.push_back(std::move(base));
    while (static_cast<int>(levels.size()) <= maxLevel) {
        // This reference into the vector holds only until the push_back below, which may move the
        // elements.
        const Image& big = levels.back();
        if (big.width <= 1 && big.height <= 1) break;
        Image small(std::max(big.width / 2, 1), std::max(big.height / 2, 1));
        for (int y = 0; y < small.height; ++y) {
            // The clamp matters when a side is already 1: a 4 × 1 level reads row 0 twice.
            const int y0 = std::min(2 * y, big.height - 1), y1 = std::min(2 * y + 1, big.height - 1);
            for (int x = 0; x < small.width; ++x) {
                const int x0 = std::min(2 * x, big.width - 1), x1 = std::min(2 * x + 1, big.width - 1);
                const std::uint8_t *a = big.at(x0, y0), *b = big.at(x1, y0), *c = big.at(x0, y1),
                                   *d = big.at(x1, y1);
                std::uint8_t* o = small.at(x, y);
                // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7, and 9 / 4 gives 2.
                for (int k = 0; k < 4; ++k)
                    o[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        levels.push_back(std::move(small));
    }
    return levels;
}

}  // namespace render
