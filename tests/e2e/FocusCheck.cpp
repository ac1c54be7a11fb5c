// Checks a screenshot of a recorded controller run for the focus: a bright frame (a long horizontal
// band with a long vertical band down from its end) in the highlight's colour.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <vector>

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "focus_check: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("usage: focus_check FILE.png");
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) return fail(IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return fail(SDL_GetError());
    const int w = s->w, h = s->h;
    std::vector<char> ring(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            const int r = row[x * 4], g = row[x * 4 + 1], b = row[x * 4 + 2];
            // Gold to yellow, whatever the breathing's phase.
            ring[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                r >= 170 && g >= 130 && b <= 90 && r >= g;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    const auto at = [&](int x, int y) {
        return ring[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                    static_cast<std::size_t>(x)] != 0;
    };
    // Letters of the same colour (the title) have no stroke this long both ways.
    constexpr int kMinWidth = 120, kMinHeight = 50;
    for (int y = 0; y < h; ++y)
        for (int x = 0, run = 0; x < w; ++x) {
            run = at(x, y) ? run + 1 : 0;
            if (run != kMinWidth) continue;
            const int left = x - kMinWidth + 2;
            int down = 0;
            while (y + down < h && at(left, y + down)) ++down;
            if (down >= kMinHeight) {
                std::printf("focus_check: the focus frame at (%d, %d)\n", left, y);
                return 0;
            }
        }
    return fail("no focus frame in the picture");
}
