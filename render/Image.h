// An RGBA8 picture in memory, rows from the top: procedural sprites, the Earth, text before upload.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, RGBA

    Image() = default;
    Image(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    // The picture and its mipmaps down to `maxLevel` (or 1 × 1): each level's pixel the rounded
    // mean of the 2 × 2 block under it, as the GL would make them, but on the thread that calls.
    static std::vector<Image> mipChain(Image base, int maxLevel);
    std::uint8_t* at(int x, int y) {
        return pixels.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
};

}  // namespace render
