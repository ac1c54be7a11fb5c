// A 2D texture: RGBA pictures (optionally mipmapped) and the single-channel text atlas.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

struct Image;

class GlTexture {
public:
    GlTexture() = default;
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Uploads an RGBA picture and its mipmaps (Image::mipChain; one level: none); `repeatU` wraps
    // horizontally (the Earth across the date line); `anisotropy` above 1 asks for that many
    // anisotropic taps where the driver has them; without `blendLevels` a pixel samples only its
    // nearest mipmap level (half the taps).
    void uploadRgba(const std::vector<Image>& levels, bool repeatU = false, float anisotropy = 1,
                    bool blendLevels = true);
    // An empty single-channel texture for coverage masks.
    void createR8(int width, int height);
    // Replaces a rectangle of a single-channel texture from a tightly packed buffer.
    void updateR8(int x, int y, int width, int height, const std::uint8_t* data);
    void bind(int unit) const;
    unsigned id() const { return id_; }
    bool valid() const { return id_ != 0; }

private:
    unsigned id_ = 0;
};

}  // namespace render
