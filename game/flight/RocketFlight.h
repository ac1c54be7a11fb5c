// RocketFlight: what the solo and the online rockets share. A rocket flies at constant speed on the
// flight sphere and steers at a fixed rate onto its target's great circle, braked and thrown back by a
// pushing satellite; it ends by exploding (body gone after kSnaryadDelay, rocket kDisableDelay later)
// or by vanishing into the satellite (gone kSputnikDelay later). The two controllers add their target
// lookup, their contact rules and their launcher's slot.
#pragma once

#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class TrailRenderer;
}  // namespace engine

namespace game::flight {

class RocketFlight : public engine::Component {
public:
    // A fresh salvo leaves the saucer in a bunch: rockets younger than this pass through each other
    // and through debris.
    static constexpr float kMinContactAge = 0.5f;
    // A stopped rocket coasts to a halt: its velocity is scaled by this every step.
    static constexpr float kCoast = 0.9f;
    // Explosion: the body goes after kSnaryadDelay, the explosion kDisableDelay after that (2 s in all).
    static constexpr float kSnaryadDelay = 0.2f;
    static constexpr float kDisableDelay = 1.8f;
    // Striking the satellite: the rocket is gone after this.
    static constexpr float kSputnikDelay = 0.1f;

    int tipe = 1;                // colour: 1 white, 2 yellow, 3 red
    int index = 0;               // slot within its colour
    float rotateSpeed = 150.0f;  // degrees per second
    float speed = 5.0f;          // units per second
    float timer = 0.0f;          // age since launch
    bool stop = false;           // exploding or vanishing: no steering, no harm
    int naprP = 0;               // this step's turn command

    engine::TrailRenderer* trail = nullptr;
    engine::GameObject* snaryad = nullptr;  // the projectile body
    engine::GameObject* vzriv = nullptr;    // the explosion
    engine::Collider* collider = nullptr;   // goes and comes with the projectile body

    // Starts a flight from where the launcher has placed the rocket.
    void zapusk();
    // Explodes: the body goes after 0.2 s, the slot is freed and the rocket hidden 2 s after the blast.
    void vzrivUdar();
    // Vanishes into the satellite: the slot is free at once, the rocket hidden 0.1 s later.
    void stopSputnik();

protected:
    // The rocket's physics body, under each controller's own name for it.
    virtual engine::Rigidbody* rigidbody() const = 0;
    // Hands the rocket's slot back to its launcher.
    virtual void freeSlot() = 0;

    // The start of a step: ages the rocket; a stopped one coasts, and the step ends there (false).
    bool beginStep(float dt);
    // Turns toward the target's great circle and drives on, braked by the push when `pushing`; with
    // no target it flies straight on at full speed.
    void steer(const engine::Vec3* target, bool pushing, float dt);

private:
    void disableSnaryad();
    void disable();
    void disableForSputnik();
    void showBody(bool on);
};

}  // namespace game::flight
