// The window module's entry point: the front end's functions in the table the executable calls.
#include "render/FrontEnd.h"
#include "render/WindowApi.h"

namespace {

// Entries go by position, so their order must match WindowApi's fields. The FrontEnd made here is
// also deleted here, which keeps new and delete in one module.
const render::WindowApi kApi{
    &render::FrontEnd::displayMissing,
    &render::FrontEnd::preferredLocales,
    &render::FrontEnd::openUrl,
    [](engine::Engine& e, const render::FrontEndOptions& o) { return new render::FrontEnd(e, o); },
    [](render::FrontEnd* f) { delete f; },
    [](render::FrontEnd& f, std::string& error) { return f.init(error); },
    [](render::FrontEnd& f, const render::FrontEnd::BeforeFrame& before,
       const render::FrontEnd::AfterFrame& after) { return f.run(before, after); },
    [](render::FrontEnd& f, const std::string& path, std::function<void(const std::string&)> done) {
        f.requestScreenshot(path, std::move(done));
    },
};

}  // namespace

// extern "C" leaves the name unmangled and the attribute exports it, so it can be looked up by
// name. The caller must not free the table.
extern "C" __attribute__((visibility("default"))) const render::WindowApi* zorvex_window_api() {
    return &kApi;
}
