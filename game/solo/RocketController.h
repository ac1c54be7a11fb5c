// RocketController: one guided rocket of the solo run. It flies at constant speed on the flight sphere
// and steers at a fixed rate onto the great circle through itself and the satellite; it is braked and
// thrown back by the satellite's push, and explodes or vanishes by the contact rules below.
#pragma once

#include <string>

#include "game/core/EngineFwd.h"
#include "game/flight/Pursuit.h"
#include "game/flight/RocketFlight.h"

namespace game {

class BallController;
class dopScriptRacket;

class RocketController : public flight::RocketFlight {
public:
    // The push works inside this depth of the satellite: it brakes down to a halt at kPushHaltDepth
    // and drives the rocket backwards below it.
    static constexpr float kPushDepth = flight::kPushDepth;
    static constexpr float kPushHaltDepth = flight::kPushHaltDepth;

    // --- scene references (the satellite is taken from the run manager when left empty)
    engine::Rigidbody* body = nullptr;
    BallController* sputnikController = nullptr;
    engine::Transform* trSputnik = nullptr;
    dopScriptRacket* scriptRackets = nullptr;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;
    // Scripts and tests stage situations through these (see ScriptRunner's `set`).
    bool setState(const std::string& field, double value) override;

    // One guidance step.
    void guidance(float dt);
    // The push's speed factor at the satellite's depth z (below kPushDepth): 1 down to 0 between
    // depths 0.2 and 0.1 (it brakes); at 0.1 and below z / -0.1, full speed backwards at 0.1 easing
    // off toward depth 0 (it is thrown back, so it hardly gets nearer than 0.1).
    static float pushFactor(float z);
    // The turn command from the pursuit angle y: toward the satellite's great circle, none on it.
    static int turnCommand(float y);

protected:
    engine::Rigidbody* rigidbody() const override { return body; }
    void freeSlot() override;

private:
    bool armoured(const BallController& sputnik) const;
};

}  // namespace game
