// animForCoins: the collect effect of a coin (or a pick-up). Turned toward the collected object's
// bearing and shown by the satellite, it shows its picture at that side and flies it in toward the
// satellite, then hides itself, ready for the next use.
#pragma once

#include "engine/Component.h"
#include "game/core/EngineFwd.h"

namespace game {

class animForCoins : public engine::Component {
public:
    static constexpr float kStartHeight = 1.2f;
    static constexpr float kEndHeight = 0.4f;

    engine::Transform* t = nullptr;   // the moving part; the first child when left empty
    engine::GameObject* g = nullptr;  // the coin picture; t's object when left empty
    // Units per second toward the satellite: from 1.2 to 0.4 in half a second, long enough to be seen
    // as a coin flying in, short enough that three effects cover a quick run of stations.
    float speed = 1.6f;

    void awake() override;
    void fixedUpdate() override;
    void dumpState(engine::StateDump& out) const override;
};

}  // namespace game
