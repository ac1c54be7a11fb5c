// RocketOnlineController: one of the room's twelve rockets. It is not a networked object: every client
// flies its own copy from the same launch event, after the satellite copy nearest to it on that client.
// Here: the target the satellites' scans hand over between them, and the rocket's colour and state.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class BallControllerOnline;

class RocketOnlineController : public engine::Component {
public:
    // --- the target, on this client (the satellites' scans hand it over)
    std::uint64_t sputnikId = 0;
    BallControllerOnline* sputnikController = nullptr;
    engine::Transform* trSputnik = nullptr;
    float lastZ = 0.0f;

    int index = 0;  // position within its colour
    int tipe = 1;   // colour: 1 white, 2 yellow, 3 red
    bool stop = false;
};

}  // namespace game
