// RocketController: one guided rocket of the solo run. It flies at constant speed on the flight sphere
// and steers at a fixed rate onto the great circle through itself and the satellite; it is braked and
// thrown back by the satellite's push, and explodes or vanishes by the contact rules below.
#pragma once

#include <string>

#include "engine/Component.h"
#include "game/flight/Pursuit.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class StateDump;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

class BallController;
class dopScriptRacket;

class RocketController : public engine::Component {
public:
    // A fresh salvo leaves the saucer in a bunch: rockets younger than this pass through each other
    // and through debris.
    static constexpr float kMinContactAge = 0.5f;
    // The push works inside this depth of the satellite: it brakes down to a halt at kPushHaltDepth
    // and drives the rocket backwards below it.
    static constexpr float kPushDepth = flight::kPushDepth;
    static constexpr float kPushHaltDepth = flight::kPushHaltDepth;
    // A stopped rocket coasts to a halt: its velocity is scaled by this every step.
    static constexpr float kCoast = 0.9f;
    // Explosion: the body goes after kSnaryadDelay, the explosion kDisableDelay after that (2 s in all).
    static constexpr float kSnaryadDelay = 0.2f;
    static constexpr float kDisableDelay = 1.8f;
    // Striking the satellite: the rocket is gone after this.
    static constexpr float kSputnikDelay = 0.1f;

    int tipe = 1;                // colour: 1 white, 2 yellow, 3 red
    int index = 0;               // slot 0..5 within its colour
    float rotateSpeed = 150.0f;  // degrees per second
    float speed = 5.0f;          // units per second
    float timer = 0.0f;          // age since launch
    bool stop = false;           // exploding or vanishing: no steering, no harm
    int naprP = 0;               // this step's turn command

    // --- scene references (the satellite is taken from the run manager when left empty)
    engine::Rigidbody* body = nullptr;
    BallController* sputnikController = nullptr;
    engine::Transform* trSputnik = nullptr;
    engine::TrailRenderer* trail = nullptr;
    engine::GameObject* snaryad = nullptr;  // the projectile body
    engine::GameObject* vzriv = nullptr;    // the explosion
    engine::Collider* collider = nullptr;   // goes and comes with the projectile body
    dopScriptRacket* scriptRackets = nullptr;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;
    // Scripts and tests stage situations through these (see ScriptRunner's `set`).
    bool setState(const std::string& field, double value) override;

    // Starts a flight from where the launcher has placed the rocket.
    void zapusk();
    // Explodes: the body goes after 0.2 s, the slot is freed and the rocket hidden 2 s after the blast.
    void vzrivUdar();
    // Vanishes into the satellite: the slot is free at once, the rocket hidden 0.1 s later.
    void stopSputnik();

    // One guidance step.
    void guidance(float dt);
    // The push's speed factor at the satellite's depth z (below kPushDepth): 1 down to 0 between
    // depths 0.2 and 0.1 (it brakes); at 0.1 and below z / -0.1, full speed backwards at 0.1 easing
    // off toward depth 0 (it is thrown back, so it hardly gets nearer than 0.1).
    static float pushFactor(float z);
    // The turn command from the pursuit angle y: toward the satellite's great circle, none on it.
    static int turnCommand(float y);

private:
    void disableSnaryad();
    void disable();
    void disableForSputnik();
    void showBody(bool on);
    void freeSlot();
    bool armoured(const BallController& sputnik) const;
};

}  // namespace game
