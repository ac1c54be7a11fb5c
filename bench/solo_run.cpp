// How fast a solo run simulates headless: game seconds per wall-clock second, with the autopilot flying
// the populated scene (stations, saucer, rockets, debris, pick-ups) run after run: when a run ends the
// scene starts again, as the results' "again" does, and the autopilot takes off once more. Each
// iteration flies ten game minutes; only the flying is timed (the engine's set-up is not), and every case
// flies for at least a second of wall time, so a figure holds thousands of frames of every phase. Beside
// game seconds per wall second it gives them per second of the thread's CPU, which a loaded machine
// disturbs less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "bench/Brief.h"
#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/scenes/Scenes.h"
#include "game/solo/GameManager.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace {

constexpr double kGameSecondsPerIteration = 600;

// This thread's CPU time: on a loaded machine the wall clock also counts the waits for a core.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

enum Case { kFullWorld = 0, kSatelliteAlone = 1, kRechargingModel = 2 };

// The world around the satellite switched off, for the flight and the run flow alone.
void emptyWorld(engine::Engine& e) {
    for (const char* tag : {"vishka", "racket", "musor"})
        for (auto* g : e.findGameObjectsWithTag(tag)) g->setActive(false);
    for (const char* name : {"tarelka", "vishkaManager"})
        if (auto* g = e.find(name)) g->setActive(false);
}

void BM_SoloRunHeadless(benchmark::State& state) {
    const auto kind = static_cast<Case>(state.range(0));
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    long runs = 0, frames = 0;
    std::uint64_t seed = 7;
    for (auto _ : state) {
        // The services the tests run on: memory store, manual clock, memory analytics, instant adverts.
        platform::Services services(
            platform::Services::InMemory{*platform::Clock::parseIso("2026-12-23T10:00:00Z")});
        platform::ManualClock& clock = *services.manualClock();
        engine::Engine e;
        // Sputnik 2 recharges from its panels, so its runs last into the debris and the fast launches.
        if (kind == kRechargingModel) services.store().setInt("tipeSputnik", 1);
        services.install(e);
        e.log().setEcho(false);
        // A new seed each iteration: other places, other rockets, the same kinds of run.
        e.random().initState(static_cast<std::uint32_t>(seed++));
        game::registerScenes(e);
        e.loadSceneNow(game::kSoloScene);
        if (kind == kSatelliteAlone) emptyWorld(e);
        auto& pilot = e.createObject("autopilot");
        pilot.addComponent<game::Autopilot>();
        e.dontDestroyOnLoad(pilot);

        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = threadCpuSeconds();
        const double start = e.time().time;
        int frame = 0;
        bool restarting = false;
        while (e.time().time - start < kGameSecondsPerIteration) {
            e.frame(1.0f / 60.0f);
            clock.advance(std::chrono::milliseconds(frame % 3 == 2 ? 17 : 16));
            ++frame;
            if (restarting) {
                // The new run's scene is in place: the same world as the first.
                restarting = false;
                if (kind == kSatelliteAlone) emptyWorld(e);
            }
            auto* gm = game::GameManager::instance(e);
            if (gm && gm->isEndGame && !restarting) {
                e.loadScene(game::kSoloScene);
                restarting = true;
                ++runs;
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpuSeconds += threadCpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        wallSeconds += wall;
        gameSeconds += e.time().time - start;
        frames += frame;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / n;
    state.counters["runs"] = static_cast<double>(runs) / n;
    state.counters["frames"] = static_cast<double>(frames) / n;
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["game_s_per_cpu_s"] = gameSeconds / cpuSeconds;
}
// 0: the full world; 1: the satellite and the run manager alone; 2: the full world, the model whose
// runs last longest.
BENCHMARK(BM_SoloRunHeadless)
    ->Arg(kFullWorld)
    ->Arg(kSatelliteAlone)
    ->Arg(kRechargingModel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(bench::brief() ? 0.01 : 1.0);

}  // namespace

BENCHMARK_MAIN();
