// How fast a solo run simulates headless: game seconds per wall-clock second, with the autopilot
// flying the full scene (stations, saucer, rockets, debris) until the run ends or three game minutes pass.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/Brief.h"
#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/scenes/Scenes.h"
#include "game/solo/GameManager.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace {

void BM_SoloRunHeadless(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        // The services the tests run on: memory store, manual clock, memory analytics, instant adverts.
        platform::Services services(
            platform::Services::InMemory{*platform::Clock::parseIso("2026-12-23T10:00:00Z")});
        platform::ManualClock& clock = *services.manualClock();
        engine::Engine e;
        // Sputnik 2 recharges from its panels, so its runs last into the debris and the fast launches.
        if (state.range(0) == 2) services.store().setInt("tipeSputnik", 1);
        services.install(e);
        e.log().setEcho(false);
        e.random().initState(7);
        game::registerScenes(e);
        e.loadSceneNow(game::kSoloScene);
        if (state.range(0) == 1) {
            // Flight and run flow alone: the world around the satellite switched off.
            for (const char* tag : {"vishka", "racket", "musor"})
                for (auto* g : e.findGameObjectsWithTag(tag)) g->setActive(false);
            for (const char* name : {"tarelka", "vishkaManager"})
                if (auto* g = e.find(name)) g->setActive(false);
        }
        auto& pilot = e.createObject("autopilot");
        pilot.addComponent<game::Autopilot>();
        e.dontDestroyOnLoad(pilot);

        auto t0 = std::chrono::steady_clock::now();
        const double start = e.time().time;
        for (int frame = 0; frame < 60 * 180; ++frame) {
            e.frame(1.0f / 60.0f);
            clock.advance(std::chrono::milliseconds(frame % 3 == 2 ? 17 : 16));
            auto* gm = game::GameManager::instance(e);
            if (gm && gm->isEndGame) break;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += e.time().time - start;
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
// 0: the full world; 1: the satellite and the run manager alone; 2: the full world with a long run.
BENCHMARK(BM_SoloRunHeadless)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(5));

}  // namespace

BENCHMARK_MAIN();
