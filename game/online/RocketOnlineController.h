// RocketOnlineController: one of the room's twelve rockets. It is not a networked object: every client
// flies its own copy from the same launch event, after the satellite copy nearest to it on that client.
// It explodes on contacts, when its target leaves the room, and on the master client when its flight
// time is up; it vanishes into an unarmoured satellite.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class StateDump;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

class BallControllerOnline;
class dopOnlineScriptRacket;

class RocketOnlineController : public engine::Component {
public:
    // Rockets of one salvo pass through each other this long after launch.
    static constexpr float kMinContactAge = 0.5f;
    static constexpr float kCoast = 0.9f;
    // Explosion: the body goes after kSnaryadDelay, the rocket kDisableDelay after that (2 s in all).
    static constexpr float kSnaryadDelay = 0.2f;
    static constexpr float kDisableDelay = 1.8f;
    static constexpr float kSputnikDelay = 0.1f;

    // --- scene references
    engine::Rigidbody* rb = nullptr;
    engine::TrailRenderer* trail = nullptr;
    engine::GameObject* snaryad = nullptr;  // the rocket body
    engine::GameObject* vzriv = nullptr;    // the explosion
    engine::Collider* collider = nullptr;   // goes and comes with the body
    dopOnlineScriptRacket* scriptRackets = nullptr;

    // --- the target, on this client (the satellites' scans hand it over)
    std::uint64_t sputnikId = 0;
    BallControllerOnline* sputnikController = nullptr;
    engine::Transform* trSputnik = nullptr;
    float lastZ = 0.0f;

    int index = 0;  // position within its colour
    int tipe = 1;   // colour: 1 white, 2 yellow, 3 red
    bool stop = false;
    int naprP = 0;
    float rotateSpeed = 150.0f;
    float speed = 5.0f;
    float timer = 0.0f;  // seconds since launch

    void awake() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;

    void zapusk();
    void vzrivUdar();
    void stopSputnik();

    // One guidance step.
    void guidance(float dt);
    // The target is still on this client: a satellite that has gone leaves its pointers dangling.
    bool targetAlive() const;

private:
    void disableSnaryad();
    void disable();
    void disableForSputnik();
    void showBody(bool on);
    void freeSlot();
};

}  // namespace game
