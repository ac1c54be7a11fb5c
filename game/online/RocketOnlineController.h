// RocketOnlineController: one of the room's twelve rockets. It is not a networked object: every client
// flies its own copy from the same launch event, after the satellite copy nearest to it on that client.
// It explodes on contacts, when its target leaves the room, and on the master client when its flight
// time is up; it vanishes into an unarmoured satellite.
#pragma once

#include <cstdint>

#include "game/core/EngineFwd.h"
#include "game/flight/RocketFlight.h"

namespace game {

class BallControllerOnline;
class dopOnlineScriptRacket;

class RocketOnlineController : public flight::RocketFlight {
public:
    // --- scene references
    engine::Rigidbody* rb = nullptr;
    dopOnlineScriptRacket* scriptRackets = nullptr;

    // --- the target, on this client (the satellites' scans hand it over)
    std::uint64_t sputnikId = 0;
    BallControllerOnline* sputnikController = nullptr;
    engine::Transform* trSputnik = nullptr;
    float lastZ = 0.0f;

    void awake() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;

    // One guidance step.
    void guidance(float dt);
    // The target is still on this client: a satellite that has gone leaves its pointers dangling.
    bool targetAlive() const;

protected:
    engine::Rigidbody* rigidbody() const override { return rb; }
    void freeSlot() override;
};

}  // namespace game
