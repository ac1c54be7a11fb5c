// Cost of the controller's focus in the menu: one frame of the real menu ("startScene") with the
// focus off (a mouse player) and on (a controller in use, the focus walked along a row each frame),
// so the focus's share of a menu frame shows.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "game/core/SceneNames.h"
#include "game/scenes/Scenes.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"

using namespace engine;

namespace {

void BM_MenuFrameWithFocus(benchmark::State& state) {
    platform::Services services{
        platform::Services::InMemory{*platform::Clock::parseIso("2026-12-23T10:00:00Z")}};
    services.memoryStore()->setInt("isObuchen", 1);  // no first-run tips over the menu
    Engine e;
    services.install(e);
    e.log().setEcho(false);
    game::registerScenes(e);
    e.loadSceneNow(game::kStartScene);
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60.0f);
    const bool pad = state.range(0) == 1;
    Input& in = e.input();
    in.padConnected = pad;
    int frame = 0;
    for (auto _ : state) {
        if (pad) in.setPadButton(frame % 4 < 2 ? PadButton::DpadLeft : PadButton::DpadRight, frame % 2 == 0);
        e.frame(1.0f / 60.0f);
        ++frame;
    }
    state.counters["focusable"] = static_cast<double>(e.ui().focus().candidates().size());
}
BENCHMARK(BM_MenuFrameWithFocus)->ArgName("controller")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
