// Preloaded into the game by render_launch: the moment the first frame has been handed to the
// display (the first SDL_GL_SwapWindow returned), on the monotonic clock, written once to the file
// descriptor named by ZORVEX_PROBE_FD. It works the same for any build of the game, old or new.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static std::atomic<bool> told{false};
    if (real) real(window);
    if (told.exchange(true)) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* fd = std::getenv("ZORVEX_PROBE_FD");
    if (!fd) return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%lld\n",
                                static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    if (n > 0) [[maybe_unused]]
        auto written = write(std::atoi(fd), line, static_cast<std::size_t>(n));
}
