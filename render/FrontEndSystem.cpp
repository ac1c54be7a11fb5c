// The front end's dealings with the system outside any window: whether there is a display at all,
// holding it for a program that opens window after window, the user's locales, opening an address.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/FrontEnd.h"

namespace render {

bool FrontEnd::displayMissing(std::string& why) {
#ifdef __EMSCRIPTEN__
    // The page is the display.
    (void)why;
    return false;
#endif
    // Asked before anything is made: with nothing to connect to, SDL's Wayland attempt prints a warning
    // of its own about XDG_RUNTIME_DIR, and the game would have created its files for nothing.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (set("SDL_VIDEODRIVER")) return false;  // the user's choice stands
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return true;
    }
    // Without a Wayland display, Wayland is not worth trying (nor its warning).
    if (!set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A display named but not there (a stale DISPLAY): connect once, and let go again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display: ") + SDL_GetError();
        return true;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        why = "no display: SDL found only its " + driver + " video driver";
        return true;
    }
    return false;
}

bool FrontEnd::holdDisplay(std::string& why) {
    // A virtual server started beside this program may still be coming up: a few seconds' grace.
    for (int attempt = 0;; ++attempt) {
        why.clear();
        // Counted by SDL: each window's own start and stop of video leave this one standing.
        if (!displayMissing(why) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (why.empty()) why = std::string("no display: ") + SDL_GetError();
        if (attempt == 50) return false;
        SDL_Delay(100);
    }
}

std::vector<std::string> FrontEnd::preferredLocales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    for (SDL_Locale* l = list; l->language; ++l) {
        std::string s = l->language;
        if (l->country) s += std::string("_") + l->country;
        out.push_back(s);
    }
    SDL_free(list);
    return out;
}

bool FrontEnd::openUrl(const std::string& url) {
    // Only web pages and mail: nothing the system would run or open from the disk.
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("https://") || starts("http://") || starts("mailto:"))) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace render
