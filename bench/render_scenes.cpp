// Time per frame of the game's window at 1280 × 720 for the real run scenes, flown by the autopilot:
// the solo run ("SAmpleScene") and the space race ("GonkiScene", satellite recording its path every
// 0.1 s). The race's recording must cost nothing a player could see, so the two are measured side by
// side in one process. Run it under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/.../bench/render_scenes
// Reported per frame: the drawing thread's CPU time (swap excluded) and the whole process's CPU time
// (the game's own step, Mesa's raster threads included), each as median and p99.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "bench/Brief.h"
#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/core/SceneNames.h"
#include "game/scenes/Scenes.h"
#include "platform/Services.h"
#include "render/FrameStats.h"
#include "render/FrontEnd.h"

namespace {

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

const char* const kScenes[] = {game::kSoloScene, game::kGonkiScene};

void BM_SceneFrame(benchmark::State& state) {
    engine::Engine e;
    e.log().setEcho(false);
    platform::Services services;
    services.install(e);
    e.random().initState(7);
    game::registerScenes(e);
    e.loadSceneNow(kScenes[state.range(0)]);
    game::Autopilot::setBot(e, true);

    render::FrontEndOptions o;
    o.vsync = false;
    o.fixedFrameTime = 1.0f / 60.0f;
    o.msaa = 0;
    render::FrontEnd fe(e, o);
    std::string error;
    if (!fe.init(error)) {
        state.SkipWithError(("no window (" + error + "); run under xvfb-run").c_str());
        return;
    }
    // The start tap, the countdown and the first seconds of flight: trails filling, text lines made.
    for (int i = 0; i < 300; ++i) fe.step();
    fe.clearStats();
    render::FrameStats process;
    for (auto _ : state) {
        const double p0 = processCpuMs();
        fe.step();
        process.add(processCpuMs() - p0);
    }
    state.SetLabel(kScenes[state.range(0)]);
    state.counters["objects"] = static_cast<double>(e.objectCount());
    state.counters["draw_calls"] = fe.drawCalls();
    state.counters["main_cpu_median_ms"] = fe.cpuStats().median();
    state.counters["main_cpu_p99_ms"] = fe.cpuStats().percentile(99);
    state.counters["process_cpu_median_ms"] = process.median();
    state.counters["process_cpu_p99_ms"] = process.percentile(99);
}

}  // namespace

// 0: the solo run, 1: the race. A fixed count of frames, so both cover the same stretch of flight.
BENCHMARK(BM_SceneFrame)
    ->ArgName("scene")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(bench::iterations(600))
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Every case opens a window of its own; the display stays connected between them.
    if (std::string why; !render::FrontEnd::holdDisplay(why)) {
        std::fprintf(stderr, "render_scenes: %s; run under xvfb-run\n", why.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
