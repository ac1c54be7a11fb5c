// Checks a screenshot of the gallery: a real picture (not blank), the Earth's blue seas and green
// land, and glyph pixels where the Russian line stands.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/scenes/galleryScene.h"

namespace {

struct Pixel {
    int r, g, b;
    // The weights add up to 1000, so the result stays within 0 to 255. Pure green gives 149 and
    // pure blue 29, so neither reaches the ink threshold of 150 used below.
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

int fail(const char* what) {
    std::fprintf(stderr, "gallery_check: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("usage: gallery_check FILE.png");
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) return fail(IMG_GetError());
    // After conversion the bytes of a pixel are red, green, blue, alpha in that order, whatever
    // format the PNG had, which is what the offsets below rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return fail(SDL_GetError());
    const int w = s->w, h = s->h;
    std::vector<Pixel> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        // Rows are found by pitch, in bytes, since a surface row may be longer than its pixels
        // need.
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = {
                row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    auto at = [&](int x, int y) -> const Pixel& {
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    std::printf("gallery_check: %s is %d x %d\n", argv[1], w, h);
    // Must come before the text check, which uses the line's rectangle as pixel positions, and
    // at() does no bounds check.
    if (w != 1280 || h != 720) return fail("expected a 1280 x 720 picture");

    // Not blank: the brightness varies and many colours appear.
    double sum = 0, sum2 = 0;
    for (const Pixel& p : px) {
        sum += p.luma();
        sum2 += static_cast<double>(p.luma()) * p.luma();
    }
    const double n = static_cast<double>(px.size());
    // The spread is the root of the mean square less the squared mean; half the pixels at 0 and
    // half at 100 give 50. The max keeps a rounding error just below zero out of the root.
    const double mean = sum / n, sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    std::printf("gallery_check: brightness mean %.1f, spread %.1f\n", mean, sd);
    if (sd < 20 || mean < 8) return fail("the picture is blank or nearly so");

    // The Earth: blue seas and green land.
    long blue = 0, green = 0;
    for (const Pixel& p : px) {
        // A pixel of 20, 60, 120 counts as sea and one of 40, 80, 50 as land. The margins over the
        // other channels keep greys out of both.
        if (p.b > 60 && p.b > p.r + 25 && p.b >= p.g) ++blue;
        if (p.g > 45 && p.g > p.r + 6 && p.g > p.b + 6) ++green;
    }
    std::printf("gallery_check: sea-blue %.2f%%, land-green %.2f%%\n", 100.0 * static_cast<double>(blue) / n,
                100.0 * static_cast<double>(green) / n);
    // Of the 921600 pixels, 1% is 9216 for the sea, and 0.2% for the land is about 1843.
    if (static_cast<double>(blue) < n * 0.01) return fail("too little of the Earth's blue");
    if (static_cast<double>(green) < n * 0.002) return fail("too little of the Earth's green");

    // The Russian line: bright strokes on the dark panel, spread across the line like letters.
    const auto r = game::kGalleryRussianLine;
    const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y), x1 = static_cast<int>(r.x + r.w),
              y1 = static_cast<int>(r.y + r.h);
    long ink = 0, dark = 0, area = 0;
    int inkColumns = 0, transitions = 0;
    for (int x = x0; x < x1; ++x) {
        bool any = false;
        for (int y = y0; y < y1; ++y) {
            const Pixel& p = at(x, y);
            ++area;
            // Brightness from 90 to 150 counts as neither ink nor dark, which leaves out the
            // blended edges of strokes.
            if (p.luma() > 150) {
                ++ink;
                any = true;
            } else if (p.luma() < 90) {
                ++dark;
            }
        }
        // A column counts once however much ink it holds, so this measures how far the ink spreads
        // sideways.
        if (any) ++inkColumns;
    }
    // Strokes: along each row, count edges between ink and background.
    for (int y = y0; y < y1; ++y)
        for (int x = x0 + 1; x < x1; ++x)
            transitions += (at(x, y).luma() > 150) != (at(x - 1, y).luma() > 150);
    std::printf("gallery_check: Russian line ink %.1f%%, dark %.1f%%, ink columns %d of %d, edges %d\n",
                100.0 * static_cast<double>(ink) / static_cast<double>(area),
                100.0 * static_cast<double>(dark) / static_cast<double>(area), inkColumns, x1 - x0,
                transitions);
    if (static_cast<double>(ink) < 0.04 * static_cast<double>(area))
        return fail("no glyphs where the Russian line stands");
    // A panel filled with brightness would pass the ink check but fails here.
    if (static_cast<double>(dark) < 0.3 * static_cast<double>(area))
        return fail("the Russian line has no background round it");
    if (inkColumns < (x1 - x0) / 3) return fail("the ink there does not spread like a line of text");
    // A stroke crossed by a row adds two edges, so 200 means about 100 crossings. A solid block
    // gives at most two per row and falls short unless it is very tall.
    if (transitions < 200) return fail("the ink there has too few strokes for letters");
    std::printf("gallery_check: ok\n");
    return 0;
}
