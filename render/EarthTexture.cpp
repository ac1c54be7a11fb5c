/*
 * Makes the globe's picture: colour in RGB and the brightness of the night lights in alpha.
 * globe() runs the whole path: it reduces the night picture to one byte per texel, loads the day
 * picture or paints one from noise, evens out and dims the colours in settlePoles(), then writes
 * the lights into alpha. A picture that fails to load is replaced, by noise for the day and by
 * zeros for the lights, so globe() returns a picture either way. sample() reads a colour back by
 * latitude and longitude.
 */
#include "render/EarthTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "assets/Assets.h"

namespace render {

namespace {

// Mixes a lattice point and a seed into a repeatable value from 0 to 1, both ends included. The
// casts to unsigned let negative coordinates wrap in a defined way.
float hash3(int x, int y, int z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 11) | (h >> 21);
    h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float valueNoise(glm::vec3 p, std::uint32_t seed) {
    // Floor, not truncation, keeps t within 0 to 1 below zero as well: -0.3 gives cell -1 and t =
    // 0.7.
    glm::vec3 f = glm::floor(p);
    glm::vec3 t = p - f;
    // Smoothstep flattens the blend at the cell borders, so the lattice does not show as creases.
    t = t * t * (3.0f - 2.0f * t);
    int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
    float v[8];
    // The bits of i choose the corner: bit 0 steps x, bit 1 y and bit 2 z, the order in which the
    // mixes below pair them.
    for (int i = 0; i < 8; ++i) v[i] = hash3(x + (i & 1), y + ((i >> 1) & 1), z + ((i >> 2) & 1), seed);
    float a = glm::mix(glm::mix(v[0], v[1], t.x), glm::mix(v[2], v[3], t.x), t.y);
    float b = glm::mix(glm::mix(v[4], v[5], t.x), glm::mix(v[6], v[7], t.x), t.y);
    return glm::mix(a, b, t.z);
}

// Sums octaves of halving strength and divides by their total, so the result stays within 0 to 1
// for any count. At least one octave is needed, or the division is 0 / 0.
float fbm(glm::vec3 p, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(p, seed + static_cast<std::uint32_t>(i) * 131u);
        norm += amp;
        amp *= 0.5f;
        p *= 2.03f;
    }
    return sum / norm;
}

}  // namespace

// On failure `out` stays untouched and `error` holds the reason; on success `error` is not
// changed.
bool EarthTexture::load(const std::string& path, Image& out, std::string& error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        error = IMG_GetError();
        return false;
    }
    // Converted straight into the picture: a decoded Earth is large, one copy of it is enough.
    Image img(s->w, s->h);
    bool ok = false;
    // SDL_ConvertPixels is given no palette, so indexed pictures take the surface conversion
    // below, which reads the palette from the surface.
    if (!SDL_ISPIXELFORMAT_INDEXED(s->format->format) && SDL_LockSurface(s) == 0) {
        ok = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                               img.pixels.data(), s->w * 4) == 0;
        SDL_UnlockSurface(s);
    } else if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)) {
        SDL_LockSurface(rgba);
        // Row by row, because a surface's pitch may be wider than its pixels while the picture's
        // rows are packed.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(
                img.at(0, y),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        ok = true;
    }
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(s);
    if (ok) out = std::move(img);
    return ok;
}

Image EarthTexture::procedural(int width, int height, std::uint32_t seed) {
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        float lat = 90.0f - 180.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            float lon = -180.0f + 360.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            // The noise is read at a point on the sphere, not at x and y, so the left and right
            // edges meet without a seam.
            glm::vec3 d = assets::latLonToDirection(lat, lon);
            float land = fbm(d * 2.2f + glm::vec3(11.0f), seed, 6);
            float detail = fbm(d * 9.0f, seed + 99u, 4);
            float moist = fbm(d * 3.5f + glm::vec3(-5.0f), seed + 7u, 4);
            glm::vec3 c;
            const float sea = 0.53f;
            if (land < sea) {
                // Full depth is reached 0.18 below the shore: land = 0.44 gives 0.09 / 0.18 = 0.5,
                // halfway to the dark blue.
                float depth = std::clamp((sea - land) / 0.18f, 0.0f, 1.0f);
                c = glm::mix(glm::vec3(0.12f, 0.36f, 0.6f), glm::vec3(0.02f, 0.09f, 0.3f), depth);
            } else {
                float h = std::clamp((land - sea) / 0.25f, 0.0f, 1.0f);
                glm::vec3 green =
                    glm::mix(glm::vec3(0.18f, 0.42f, 0.14f), glm::vec3(0.3f, 0.5f, 0.2f), detail);
                glm::vec3 desert = glm::vec3(0.72f, 0.6f, 0.4f);
                glm::vec3 rock = glm::vec3(0.45f, 0.38f, 0.3f);
                // Latitude adds 0.3 at the equator, nothing at 35 degrees and takes away beyond:
                // at 70 degrees it is -0.3.
                float dry =
                    std::clamp((0.5f - moist) * 3.0f + (1.0f - std::abs(lat) / 35.0f) * 0.3f, 0.0f, 1.0f);
                c = glm::mix(glm::mix(green, desert, dry), rock, h * 0.6f);
            }
            // Ice toward the poles, ragged by the noise.
            float ice = std::clamp((std::abs(lat) - 66.0f + (detail - 0.5f) * 12.0f) / 6.0f, 0.0f, 1.0f);
            // With detail at 0.5 the ice begins at 66 degrees and is full at 72; the noise moves
            // that edge by up to 6 degrees either way.
            c = glm::mix(c, glm::vec3(0.93f, 0.95f, 0.98f), ice);
            std::uint8_t* px = img.at(x, y);
            px[0] = static_cast<std::uint8_t>(std::lround(c.x * 255));
            px[1] = static_cast<std::uint8_t>(std::lround(c.y * 255));
            px[2] = static_cast<std::uint8_t>(std::lround(c.z * 255));
            px[3] = 255;
        }
    }
    return img;
}

// Rounding up keeps the curve from falling anywhere: 179 stays 179, 180 becomes 179 and 255
// becomes 217.
std::uint8_t EarthTexture::shoulder(std::uint8_t v) {
    // Linear up to 70 %, then half as steep: white ends at 85 %.
    constexpr int kKnee = 178;
    if (v <= kKnee) return v;
    return static_cast<std::uint8_t>(kKnee + (v - kKnee + 1) / 2);
}

// Blurs each row along its length by as much as the sphere squeezes it there, then dims the
// highlights in every row. Alpha is left alone. Run it once per picture, since a second pass would
// darken again: 255 becomes 217, then 198.
void EarthTexture::settlePoles(Image& img) {
    if (img.empty()) return;
    const int w = img.width;
    // Entry x holds the total of the texels before x, so there is one more entry than texels, and
    // any stretch costs one subtraction.
    std::vector<std::uint32_t> sum(static_cast<std::size_t>(w) * 3 + 3);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < img.height; ++y) {
        const float lat = 90.0f - 180.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
        const float c = std::cos(lat * 3.14159265f / 180.0f);
        // The width is 1 / cos(latitude): 5 texels at 80 degrees, and 1, meaning no blur, below
        // 60. The first test keeps a cosine near zero from overflowing the int.
        const int span = c <= 1.0f / static_cast<float>(w) ? w : std::min(w, static_cast<int>(1.0f / c));
        if (span >= 2) {
            // A box of `span` texels round each one, wrapping at the date line, from running sums.
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) row[static_cast<std::size_t>(x) * 3 + k] = img.at(x, y)[k];
            for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] = 0;
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    sum[static_cast<std::size_t>(x + 1) * 3 + k] =
                        sum[static_cast<std::size_t>(x) * 3 + k] + row[static_cast<std::size_t>(x) * 3 + k];
            auto total = [&](int from, int to, int k) {  // [from, to) with 0 <= from <= to <= w
                return sum[static_cast<std::size_t>(to) * 3 + k] -
                       sum[static_cast<std::size_t>(from) * 3 + k];
            };
            for (int x = 0; x < w; ++x) {
                // With span = 5, x = 1 and w = 1000 the box runs from -1 to 4, so it takes texels
                // 0 to 3 and texel 999.
                const int a = x - span / 2, b = a + span;
                for (int k = 0; k < 3; ++k) {
                    std::uint32_t t = 0;
                    if (span >= w)
                        t = total(0, w, k);
                    else if (a < 0)
                        t = total(0, b, k) + total(w + a, w, k);
                    else if (b > w)
                        t = total(a, w, k) + total(0, b - w, k);
                    else
                        t = total(a, b, k);
                    const int n = std::min(span, w);
                    // Adding half of n rounds to the nearest value. Overwriting the row is fine
                    // here, as the sums were finished first.
                    img.at(x, y)[k] = static_cast<std::uint8_t>((t + static_cast<std::uint32_t>(n) / 2) /
                                                                static_cast<std::uint32_t>(n));
                }
            }
        }
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) img.at(x, y)[k] = shoulder(img.at(x, y)[k]);
    }
}

Image EarthTexture::globe(bool& fromFile) {
    std::string error;
    // The lights first, boiled down to their brightness, so two whole pictures are never held at once.
    std::vector<std::uint8_t> lights;
    int lw = 0, lh = 0;
    {
        Image night;
        if (load(kNightPath, night, error)) {
            lw = night.width;
            lh = night.height;
            lights.resize(static_cast<std::size_t>(lw) * static_cast<std::size_t>(lh));
            for (std::size_t i = 0; i < lights.size(); ++i) {
                const std::uint8_t* p = night.pixels.data() + i * 4;
                lights[i] = static_cast<std::uint8_t>((p[0] + p[1] + p[2] + 1) / 3);
            }
        }
    }
    Image img;
    fromFile = load(kDayPath, img, error);
    if (!fromFile) img = procedural(1024, 512);
    settlePoles(img);
    for (int y = 0; y < img.height; ++y) {
        // The two pictures may differ in size, so each texel takes the light at the same fraction
        // of the way across and down: row 100 of 512 reads row 200 of 1024.
        const int ly = lights.empty() ? 0 : y * lh / img.height;
        for (int x = 0; x < img.width; ++x)
            img.at(x, y)[3] =
                lights.empty() ? 0 : lights[static_cast<std::size_t>(ly) * lw + x * lw / img.width];
    }
    return img;
}

// Gives the nearest texel as 0 to 1, without blending, and black for an empty picture. The clamps
// keep a coordinate of exactly 1 on the last column or row.
glm::vec3 EarthTexture::sample(const Image& img, float latDeg, float lonDeg) {
    if (img.empty()) return glm::vec3(0);
    glm::vec2 uv = assets::latLonToUv(latDeg, lonDeg);
    int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(img.width)), 0, img.width - 1);
    int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(img.height)), 0, img.height - 1);
    const std::uint8_t* p = img.at(x, y);
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

}  // namespace render
