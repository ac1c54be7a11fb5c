// Cost of one physics step: the real solo scene in mid-run, a synthetic scene the size of a solo run
// (about 100 bodies and colliders: satellite, 18 rockets, saucer, 20 stations, 2 pick-ups, 40 noose
// loops, 30 debris pieces), and that scene with 2, 4 and 8 times as many on the same sphere.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/scenes/Scenes.h"
#include "game/solo/GameManager.h"
#include "platform/Clock.h"
#include "platform/Services.h"

using namespace engine;

namespace {

// Flies like the game's bodies do: along its up axis, turning about its depth axis.
struct Flyer : Component {
    float speed = 3, turn = 40;
    void fixedUpdate() override {
        transform().rotateLocal({0, 0, 1}, turn * engine().time().deltaTime);
        if (auto* rb = getComponent<Rigidbody>()) rb->velocity = transform().up() * speed;
    }
};

Vec3 onSphere(int i, int n, float r) {
    float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    float rr = std::sqrt(1 - y * y), phi = static_cast<float>(i) * 2.39996f;
    return Vec3(std::cos(phi) * rr, y, std::sin(phi) * rr) * r;
}

// `times` copies of each kind, spread evenly over the same spheres.
void buildSoloSizedScene(Engine& e, int times = 1) {
    auto flyer = [&](const std::string& tag, int i, int n, float radius, float speed) {
        auto& g = e.createObject(tag, tag);
        Vec3 p = onSphere(i, n, 21);
        g.transform().setLocalPosition(p);
        g.transform().setRotation(rotationBetween({0, 0, 1}, -glm::normalize(p)));
        g.addComponent<Rigidbody>();
        g.addComponent<SphereJoint>().radius = 21;
        auto& c = g.addComponent<Collider>();
        c.radius = radius;
        auto& f = g.addComponent<Flyer>();
        f.speed = speed;
        f.turn = static_cast<float>(i % 7) * 10 - 30;
    };
    const int k = times;
    for (int i = 0; i < k; ++i) flyer("sputnik", i, k, 0.6f, 3);
    for (int i = 0; i < 18 * k; ++i) flyer("racket", i, 18 * k, 0.25f, 4);
    for (int i = 0; i < k; ++i) flyer("tarelka", 3 * k + i, 7 * k, 1.0f, 2);
    for (int i = 0; i < 30 * k; ++i) flyer("musor", i, 30 * k, 0.4f, 1.5f);
    auto still = [&](const std::string& tag, int i, int n, float r) {
        auto& g = e.createObject(tag, tag);
        g.transform().setLocalPosition(onSphere(i, n, 20));
        g.addComponent<Collider>().radius = r;
    };
    for (int i = 0; i < 20 * k; ++i) still("vishka", i, 20 * k, 1.2f);
    for (int i = 0; i < 2 * k; ++i) still("tuning", i, 2 * k, 1.0f);
    for (int i = 0; i < 40 * k; ++i) still("petlya", i, 40 * k, 0.5f);
}

// The same case the benchmark has always had, so old and new builds compare like for like.
void BM_PhysicsStepSoloScene(benchmark::State& state) {
    Engine e;
    buildSoloSizedScene(e);
    e.steps(10);
    for (auto _ : state) e.steps(1);
    state.counters["objects"] = static_cast<double>(e.objectCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepSoloScene)->Unit(benchmark::kMicrosecond);

// 1x, 2x, 4x, 8x the bodies and colliders: the step should grow in proportion.
void BM_PhysicsStepScaled(benchmark::State& state) {
    Engine e;
    buildSoloSizedScene(e, static_cast<int>(state.range(0)));
    e.steps(10);
    for (auto _ : state) e.steps(1);
    state.counters["objects"] = static_cast<double>(e.objectCount());
    state.counters["contacts"] = static_cast<double>(e.physics().overlapCount());
}
BENCHMARK(BM_PhysicsStepScaled)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The real solo scene ("SAmpleScene") with in-memory services, as bench/solo_run builds it.
struct SoloWorld {
    platform::Services services{
        platform::Services::InMemory{*platform::Clock::parseIso("2026-12-23T10:00:00Z")}};
    Engine e;

    SoloWorld() {
        services.install(e);
        e.log().setEcho(false);
        e.random().initState(7);
        game::registerScenes(e);
        e.loadSceneNow(game::kSoloScene);
        game::Autopilot::setBot(e, true);
        // Into the run: the satellite flying, stations lit, the saucer hunting.
        for (int frame = 0; frame < 60 * 5; ++frame) e.frame(1.0f / 60.0f);
    }
};

// Engine::steps(1) on the real scene. A run ends within half a minute, and steps alone do not run
// the frame's part of the game, so a fresh world is built (untimed) every few seconds of steps.
void BM_PhysicsStepRealSolo(benchmark::State& state) {
    constexpr int kStepsPerWorld = 250;
    std::unique_ptr<SoloWorld> world;
    int left = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            world.reset();
            world = std::make_unique<SoloWorld>();
            objects = world->e.objectCount();
            left = kStepsPerWorld;
            state.ResumeTiming();
        }
        world->e.steps(1);
        --left;
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_PhysicsStepRealSolo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
