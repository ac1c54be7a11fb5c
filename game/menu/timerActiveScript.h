// The effect shown on a garage part when it has been upgraded: its effect object lights up and its
// sound plays, and the effect goes out again three seconds later.
#pragma once

#include "engine/Component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class timerActiveScript : public engine::Component {
public:
    static constexpr float kDuration = 3.0f;

    void startAct();
    void stopAct();
    void dumpState(engine::StateDump& out) const override;

    engine::GameObject* ps = nullptr;      // the effect object
    engine::AudioSource* audio = nullptr;  // the upgrade sound
};

}  // namespace game
