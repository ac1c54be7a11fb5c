// A small headless scene for the rocket tests: the run manager (its run already under way), a saucer
// stand-in on the flight sphere with the launcher and its eighteen rockets, and helpers that place
// bodies on the sphere by direction and heading.
#pragma once

#include <cmath>
#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/scenes/soloRocketsSetup.h"
#include "game/solo/GameManager.h"
#include "game/solo/RocketController.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/dopScriptRacket.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"

namespace game::test {

inline constexpr float kR = assets::kFlightRadius;

inline void placeOnSphere(engine::Transform& t, engine::Vec3 dir, engine::Vec3 heading) {
    t.setPosition(glm::normalize(dir) * kR);
    t.setRotation(engine::sphereFrame(dir, heading));
}

// The point of the flight sphere at depth `z` straight ahead of a body (along its nose).
inline engine::Vec3 aheadAtDepth(const engine::Transform& t, float z) {
    const float c = 1 - z / kR;
    const float s = std::sqrt(1 - c * c);
    return kR * (c * glm::normalize(t.position()) + s * t.up());
}

class RocketScene {
public:
    RocketScene() {
        e.log().setEcho(false);
        services.install(e);
        gm = &e.createObject("GameManager").addComponent<GameManager>();
        saucer = &e.createObject("tarelka");
        placeOnSphere(saucer->transform(), engine::Vec3(0, 0, -1), engine::Vec3(0, 1, 0));
    }

    // The launcher and its rockets, after whatever the test has put in the scene first.
    dopScriptRacket& buildRockets(BallController* ball = nullptr) {
        launcher = &setupRockets(e, saucer, ball);
        e.steps(1);  // awake and start
        return *launcher;
    }

    void underWay() {
        gm->isStartGame = true;
        gm->isEndGame = false;
    }

    // One physics step per frame, delayed calls included.
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02f);
    }
    void fly(float seconds) { frames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    RocketController& rocket(int tipe, int slot) { return *launcher->rocket(tipe, slot); }

    // Puts a rocket in flight by hand (as the launcher would, without its timetable), `age` seconds old.
    RocketController& fire(int tipe, int slot, engine::Vec3 dir, engine::Vec3 heading, float age = 1.0f) {
        (*launcher->sost(tipe))[static_cast<std::size_t>(slot)] = 1;
        RocketController& rc = rocket(tipe, slot);
        placeOnSphere(rc.transform(), dir, heading);
        rc.gameObject().setActive(true);
        rc.zapusk();
        rc.timer = age;
        return rc;
    }

    // A body with a trigger sphere on the flight sphere (debris, loops, panels and the like).
    engine::GameObject& body(const std::string& name, const std::string& tag, engine::Vec3 dir,
                             float radius) {
        engine::GameObject& g = e.createObject(name, tag);
        placeOnSphere(g.transform(), dir, engine::Vec3(0, 1, 0));
        g.addComponent<engine::Rigidbody>().isKinematic = true;
        auto& col = g.addComponent<engine::Collider>();
        col.radius = radius;
        return g;
    }

    platform::Services services;  // in memory, the clock at 2026-03-10T12:00:00Z
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    engine::Engine e;
    GameManager* gm = nullptr;
    engine::GameObject* saucer = nullptr;
    dopScriptRacket* launcher = nullptr;
};

}  // namespace game::test
