// MusorController: one piece of space debris. It drifts along its great circle on the flight sphere,
// is thrown off by the satellite's push, and is cleared by a rocket, the satellite, a solar panel or a
// loop of the noose.
#pragma once

#include <string>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"

namespace game {

class BallController;

class MusorController : public engine::Component {
public:
    // The push works on debris within these depths of the satellite: it steers away below kFleeDepth
    // and is thrown off faster below kThrowDepth (kThrowDepth / z times its speed).
    static constexpr float kFleeDepth = 0.4f;
    static constexpr float kThrowDepth = 0.3f;
    // The throw has no finite factor at depth 0 (or below, from rounding), so the depth is taken as at
    // least this: about where a piece touches the satellite's hull (0.027), the deepest a piece can be
    // before the contact clears it. It then leaves at ten times its speed, about as fast as the
    // satellite flies.
    static constexpr float kMinThrowDepth = 0.03f;
    static constexpr float kFleeTurn = 130.0f;  // degrees per second

    float speed = 0.5f;  // units per second
    float angle = 0.0f;  // turn about z applied once at the start
    bool stop = false;   // removed
    float popr = 1.0f;   // this step's speed factor
    int naprP = 0;       // this step's turn command

    // The satellite, taken from the run manager at the start unless the scene set it.
    BallController* sputnikController = nullptr;
    engine::Transform* trSputnik = nullptr;
    engine::Rigidbody* body = nullptr;

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;
    // Scripts and tests stage situations through these (see ScriptRunner's `set`).
    bool setState(const std::string& field, double value) override;

    // Turns the piece about its own z axis by `angleDeg` degrees.
    void rotate(float angleDeg);
    // One drift step.
    void drift(float dt);
    // Speed factor of the push at depth z below kThrowDepth.
    static float throwFactor(float z);

private:
    void remove();
};

}  // namespace game
