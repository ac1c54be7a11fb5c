// The front end as the game executable reaches it: a table of plain functions behind one C entry
// point, so the window, with SDL, OpenGL and the hundred libraries they bring, can live in a module
// that only a run with a window loads. A headless run never maps any of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "render/FrontEnd.h"

namespace render {

struct WindowApi {
    bool (*displayMissing)(std::string& why);
    std::vector<std::string> (*preferredLocales)();
    bool (*openUrl)(const std::string& url);
    FrontEnd* (*create)(engine::Engine& engine, const FrontEndOptions& options);
    void (*destroy)(FrontEnd* frontEnd);
    bool (*init)(FrontEnd& frontEnd, std::string& error);
    int (*run)(FrontEnd& frontEnd, const FrontEnd::BeforeFrame& before, const FrontEnd::AfterFrame& after);
    void (*requestScreenshot)(FrontEnd& frontEnd, const std::string& path,
                              std::function<void(const std::string&)> done);
};

// The module's entry point, looked up by this name.
inline constexpr const char* kWindowApiSymbol = "zorvex_window_api";
// The module's file, in lib/zorvex beside bin/ (the build tree mirrors that).
inline constexpr const char* kWindowModuleFile = "libzorvex_window.so";

}  // namespace render

extern "C" const render::WindowApi* zorvex_window_api();
