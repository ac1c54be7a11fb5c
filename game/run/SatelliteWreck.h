// SatelliteWreck: how every satellite leaves play, the same for the solo satellite, the room's copies,
// the race's satellite and its ghosts. Destroyed, its fire shows at once and its pointers and effects
// go; the model goes half a second later and the fire burns out four seconds later. With its battery
// empty it goes at once, with no fire.
#pragma once

#include <functional>

#include "engine/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class SatelliteWreck : public engine::Component {
public:
    static constexpr float kHideDelay = 0.5f;
    static constexpr float kFireTime = 4.0f;

    engine::GameObject* damagePS = nullptr;    // smoke while damaged
    engine::GameObject* damageFire = nullptr;  // fire when destroyed

    // The model, its collider, its trail and its sounds go.
    virtual void disableSputnik() = 0;
    // The pointers, markers, smoke and power-up effects go.
    virtual void disableSputnikUkazat() = 0;
    // The fire is out.
    void disableGO();

protected:
    // Destroyed. `told` runs once the pointers are off and before the fire is timed: there the run
    // hears of it.
    void wreck(const std::function<void()>& told = {});
    // Tells the front end the satellite was destroyed here (its flash, pieces and the run's fade).
    void postDestroyed();
    // Out of play at once: the battery ran out.
    void outOfPlay();
    // A destruction in progress stops (a continued run brings the model back): no fire, no smoke.
    void cancelWreck();
};

}  // namespace game
