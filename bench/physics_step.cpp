// Cost of one physics step for a scene the size of a solo run: about 100 bodies and colliders
// (satellite, 18 rockets, saucer, 20 stations, 2 pick-ups, 40 noose loops, 30 debris pieces).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Engine.h"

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

void buildSoloSizedScene(Engine& e) {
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
    flyer("sputnik", 0, 1, 0.6f, 3);
    for (int i = 0; i < 18; ++i) flyer("racket", i, 18, 0.25f, 4);
    flyer("tarelka", 3, 7, 1.0f, 2);
    for (int i = 0; i < 30; ++i) flyer("musor", i, 30, 0.4f, 1.5f);
    auto still = [&](const std::string& tag, int i, int n, float r) {
        auto& g = e.createObject(tag, tag);
        g.transform().setLocalPosition(onSphere(i, n, 20));
        g.addComponent<Collider>().radius = r;
    };
    for (int i = 0; i < 20; ++i) still("vishka", i, 20, 1.2f);
    for (int i = 0; i < 2; ++i) still("tuning", i, 2, 1.0f);
    for (int i = 0; i < 40; ++i) still("petlya", i, 40, 0.5f);
}

void BM_PhysicsStepSoloScene(benchmark::State& state) {
    Engine e;
    buildSoloSizedScene(e);
    e.steps(10);
    for (auto _ : state) e.steps(1);
    state.counters["objects"] = static_cast<double>(e.objectCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepSoloScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
