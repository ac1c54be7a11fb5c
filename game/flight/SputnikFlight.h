// SputnikFlight: the flight rules every satellite shares, on its plain state. One physics step turns
// the satellite by the player's command, drives it along its up axis, drains the battery, lets damage
// decay and make the flight wobble, and counts the power-ups down. The solo, race and online
// satellites are adapters: they feed it a turn command and present what it did.
//
// The step, in its order:
//   1 the turn command (kept while a finger is on a UI control; none while steering is disabled)
//   2 damage decays        3 battery drains (frozen by the double battery, not while panels recharge)
//   4 empty battery: out of play, the step ends
//   5 the erratic draws' pauses    6 manoeuvre    7 steering about the local z axis
//   8 acceleration (or the race's soft start)     9 thrust along the up axis
//  10 the other power-up countdowns              11 banking of the visible model
//  12 the mode's scans   13 the shared generator reseeded with the whole seconds of game time
//  14 the damaged-flight bands (thrust drawn before steering)
// Online the scans come after 13 and 14, and the model banks outside the step.
#pragma once

#include "game/flight/FlightHooks.h"
#include "game/flight/FlightModel.h"
#include "game/flight/FlightRules.h"
#include "game/flight/FlightState.h"
#include "game/flight/TurnCommand.h"

namespace engine {
class Random;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game::flight {

class SputnikFlight : public FlightModel, public FlightState {
public:
    // What a step moves and reads: the satellite's transform and body, its visible model, the time.
    struct Body {
        engine::Transform* transform = nullptr;
        engine::Rigidbody* body = nullptr;
        engine::Transform* model = nullptr;  // banks and spins; may be absent
    };
    struct Clock {
        float dt = 0.02f;  // the step's length
        double time = 0;   // game time of the step
    };

    explicit SputnikFlight(FlightRules rules = FlightRules::solo()) : rules_(rules) {}
    const FlightRules& flightRules() const { return rules_; }
    void setFlightRules(FlightRules rules) { rules_ = rules; }

    // One physics step of flight.
    void flightStep(TurnCommand command, Body b, Clock c, engine::Random& random, FlightHooks& hooks);
    // Step 11: model 0 spins after the last turn, models 1 and 2 bank into a turn and level out after.
    void bank(engine::Transform* model, float dt);
    // Step 14: the thrust and steering bands of the current damage.
    void updateDamageState(engine::Random& random, FlightHooks& hooks);

    // The model's set-up when it is armed: Sputnik 1 spins from the start, Sputnik 2's panels recharge,
    // the signal's loudness is the model's.
    void armModel();
    // Grants a power-up's state (flag, seconds, refill or repair); true when the kind is newly running.
    // Kinds outside 0..8 grant nothing.
    bool grantTuning(int tipe);
    // Seconds left of a timed power-up kind (0 for repair and unknown kinds).
    float tuningTime(int tipe) const;
    // Adds damage points; several hits in one step add up past 100.
    void addDamage(float procent) { damage += procent; }
    // True once, when the damage has reached 100 while the satellite was still flying: it is out now.
    bool destroyIfDue();
    // A panel of Sputnik 2 hit: the second one ends the recharge.
    void damagePanelState();

private:
    // Counts a power-up time down; at 0 or less the power-up ends. True when it ended this step.
    bool countDown(bool& flag, float& time, int tipe, float dt, FlightHooks& hooks);
    void endTuning(int tipe, FlightHooks& hooks);

    FlightRules rules_;
};

}  // namespace game::flight
