// startFinishDetector: the start gate and the finish gate of a route. Either one finishes the race
// when the satellite flies into it after every city has been passed; both fire their fireworks then.
#pragma once

#include "engine/Component.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class dopRaceScript;

class startFinishDetector : public engine::Component {
public:
    engine::ParticleEffect* ps1 = nullptr;  // the two fireworks
    engine::ParticleEffect* ps2 = nullptr;
    dopRaceScript* drs = nullptr;

    void onTriggerEnter(engine::Collider& other) override;

    // Both fireworks on (the start gate when the countdown ends, a gate at the finish).
    void feerverk();
};

}  // namespace game
