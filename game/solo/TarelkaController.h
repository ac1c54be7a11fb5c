// TarelkaController: the saucer that hunts the satellite over the globe all run long. It steers onto
// the satellite's great circle, slows as it closes in and backs away when too close, hums louder the
// nearer it is, and carries the rocket launcher.
#pragma once

#include <string>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"

namespace game {

class tarelkaScript;

class TarelkaController : public engine::Component {
public:
    float speed = 5.0f;          // units per second
    float rotateSpeed = 150.0f;  // degrees per second
    int naprP = 0;               // this step's turn command
    float popr = 1.0f;           // this step's speed factor

    // --- scene references (the satellite is taken from the run manager when left empty)
    engine::GameObject* sputnik = nullptr;
    engine::Transform* trSputnik = nullptr;
    engine::GameObject* air = nullptr;  // the spinning model
    engine::Transform* airTr = nullptr;
    engine::AudioSource* audioSource = nullptr;  // the hum
    tarelkaScript* script = nullptr;
    engine::Rigidbody* body = nullptr;

    void start() override;
    void fixedUpdate() override;
    void dumpState(engine::StateDump& out) const override;
    // Scripts and tests stage situations through these (see ScriptRunner's `set`).
    bool setState(const std::string& field, double value) override;

    // One hunt step (the run manager's gate is in fixedUpdate).
    void hunt(float dt);

    // Speed factor by the satellite's depth g: full speed far off, slower closing in from 10 to 5,
    // backing away below 5 (2.5 times its speed at 0).
    static float speedFactor(float g);
    // The hum: silent beyond depth 7, up to 0.35 at depth 0.
    static float humVolume(float g);
};

}  // namespace game
