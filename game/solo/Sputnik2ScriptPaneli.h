// Sputnik2ScriptPaneli: one solar wing of Sputnik 2. A rocket that touches it breaks it off: its four
// pieces tumble away, the wing is gone half a second later, and the satellite counts the broken wing
// (the second one ends the battery recharge).
#pragma once

#include <array>

#include "engine/Component.h"

namespace engine {
class Collider;
class GameObject;
class StateDump;
}  // namespace engine

namespace game {

class BallController;

class Sputnik2ScriptPaneli : public engine::Component {
public:
    static constexpr int kPieces = 4;
    static constexpr int kTipeSolo = 0;
    static constexpr int kTipeOnline = 1;
    // The pieces' bodies and the push that sends them off.
    static constexpr float kPieceMass = 5.0f;
    static constexpr float kForceMin = 100.0f;
    static constexpr float kForceMax = 500.0f;
    static constexpr float kDisableDelay = 0.5f;

    std::array<engine::GameObject*, kPieces> paneli{};
    BallController* ballController = nullptr;
    int tipe = kTipeSolo;
    bool damage = false;  // already broken off

    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;

    void disablePanel();

private:
    // The rocket behind a contact and whether it is leaving flight; false when `g` is no rocket this
    // wing knows how to read.
    bool rocketOf(engine::GameObject& g, engine::GameObject*& rocket, bool& stopped) const;
};

}  // namespace game
