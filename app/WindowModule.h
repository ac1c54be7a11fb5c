// The window module (render/WindowApi.h), loaded the first time a window or the system's window
// services are needed: <folder of the executable>/../lib/zorvex, in the build tree and installed alike.
#pragma once

#include <memory>
#include <string>

#include "render/WindowApi.h"

namespace app {

class WindowModule {
public:
    // The module's functions, loaded once per process; null with the reason when it cannot be.
    static const render::WindowApi* get(std::string& why);

    struct Destroy {
        const render::WindowApi* api;
        void operator()(render::FrontEnd* f) const { api->destroy(f); }
    };
    using FrontEndPtr = std::unique_ptr<render::FrontEnd, Destroy>;
    // A front end made by the module.
    static FrontEndPtr create(const render::WindowApi& api, engine::Engine& engine,
                              const render::FrontEndOptions& options);
};

}  // namespace app
