#include "app/WindowModule.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <filesystem>
#include <mutex>
#include <system_error>

namespace app {

const render::WindowApi* WindowModule::get(std::string& why) {
#ifdef __EMSCRIPTEN__
    // The page has no modules to load: the front end is linked in.
    (void)why;
    return zorvex_window_api();
#else
    static std::once_flag once;
    static const render::WindowApi* api = nullptr;
    static std::string error;
    std::call_once(once, [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) {
            error = "the game's own path is unknown: " + ec.message();
            return;
        }
        const std::filesystem::path file =
            exe.parent_path() / ".." / "lib" / "zorvex" / render::kWindowModuleFile;
        // Global: what the module brings (SDL) is found by libraries preloaded into the game, as when
        // the game linked it. Never closed: SDL's threads live as long as the process.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            const char* e = dlerror();
            error = "the window module cannot be loaded (" + std::string(e ? e : file.string()) + ")";
            return;
        }
        using Entry = const render::WindowApi* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, render::kWindowApiSymbol));
        if (!entry) {
            error = file.string() + " is not the game's window module";
            return;
        }
        api = entry();
    });
    if (!api) why = error;
    return api;
#endif
}

WindowModule::FrontEndPtr WindowModule::create(const render::WindowApi& api, engine::Engine& engine,
                                               const render::FrontEndOptions& options) {
    return FrontEndPtr(api.create(engine, options), Destroy{&api});
}

}  // namespace app
