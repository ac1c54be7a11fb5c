// udavkaScript: the noose power-up. While started it lays a loop (tag "petlya") at the satellite's place
// every 0.1 s from a ring of 40, so the last four seconds of the path lie behind the satellite; once the
// ring wraps, the oldest loop is moved to the front. A rocket or debris touching a loop is destroyed.
#pragma once

#include <array>

#include "engine/Component.h"

namespace engine {
class GameObject;
class StateDump;
class Transform;
}  // namespace engine

namespace game {

class udavkaScript : public engine::Component {
public:
    static constexpr int kLoops = 40;
    static constexpr float kInterval = 0.1f;  // seconds between two loops

    std::array<engine::GameObject*, kLoops> g{};
    engine::GameObject* sputnik = nullptr;
    bool isStart = false;
    int index = 0;         // next loop
    float timeout = 0.0f;  // seconds since the last loop

    // Called by the satellite when the noose is granted and when it ends.
    void activate();
    void stop();

    void update() override;
    void dumpState(engine::StateDump& out) const override;

private:
    engine::Transform* sputnikTr_ = nullptr;
};

}  // namespace game
