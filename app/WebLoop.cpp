#include "app/WebLoop.h"

#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <utility>

namespace app::WebLoop {

namespace {

// clang-format off
EM_JS(void, pageGameEnd, (int code), { if (Module.onGameEnd) Module.onGameEnd(code); });
// clang-format on

struct Loop;
Loop* running = nullptr;
std::function<std::string()> dumper;

struct Loop {
    std::unique_ptr<render::FrontEnd> frontEnd;
    render::FrontEnd::BeforeFrame before;
    render::FrontEnd::AfterFrame after;
    std::function<int(int)> finish;
};

void frame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (!loop->frontEnd || loop->frontEnd->step(loop->before, loop->after)) return;
    emscripten_cancel_main_loop();
    const int code = loop->finish(loop->frontEnd->run([](float&) { return false; }));
    loop->frontEnd.reset();
    reportEnd(code);
}

}  // namespace

void start(std::unique_ptr<render::FrontEnd> frontEnd, render::FrontEnd::BeforeFrame before,
           render::FrontEnd::AfterFrame after, std::function<int(int)> finish) {
    // Lives as long as the page: the loop may call it until the tab closes.
    auto* loop = new Loop{std::move(frontEnd), std::move(before), std::move(after), std::move(finish)};
    running = loop;
    emscripten_set_main_loop_arg(frame, loop, 0, 0);
}

void setDump(std::function<std::string()> dump) {
    dumper = std::move(dump);
}

void reportEnd(int code) {
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    pageGameEnd(code);
}

}  // namespace app::WebLoop

// The page calls one frame itself when its tab is put away: the browser stops the animation frames at
// once, and the game must still see the window hidden and take its application pause.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvex_web_frame() {
    if (app::WebLoop::running) app::WebLoop::frame(app::WebLoop::running);
}

// A dump of the game as it stands, on the console: the page's tests read the game between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvex_web_dump() {
    if (app::WebLoop::dumper) std::cout << app::WebLoop::dumper() << std::endl;
}
