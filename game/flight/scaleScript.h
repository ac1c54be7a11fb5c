// scaleScript: a noose loop that shrinks as it ages and hides itself when it has all but vanished. The
// first satellite to touch a fresh loop marks it as its own (the online battle tells loops apart so).
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Collider;
class StateDump;
}  // namespace engine

namespace game {

class scaleScript : public engine::Component {
public:
    // Below this size the loop is gone.
    static constexpr float kGone = 0.01f;

    float scale = 1.0f;        // full size
    float scaleSpeed = 0.01f;  // shrink rate per second (a share of the current size)
    float s = 1.0f;            // current size
    bool activate = false;     // marked by a satellite
    std::uint64_t id = 0;      // instance id of the object that marked it

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;

    // Back to full size (the loop is laid again).
    void restart();
};

}  // namespace game
