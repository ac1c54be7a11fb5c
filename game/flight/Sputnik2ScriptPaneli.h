// Sputnik2ScriptPaneli: one solar wing of Sputnik 2. A rocket that touches it breaks it off: its four
// pieces tumble away, the wing is gone half a second later, and the satellite counts the broken wing
// (the second one ends the battery recharge). The same wing serves the solo run and, on every copy of
// a room satellite, the online battle.
#pragma once

#include <array>

#include "engine/Component.h"
#include "game/flight/PanelOwner.h"

namespace engine {
class Collider;
class GameObject;
class StateDump;
}  // namespace engine

namespace game {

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
    // The satellite of the solo run, or of the online battle; `tipe` says which one the wing reports to.
    flight::PanelOwner* ballController = nullptr;
    flight::PanelOwner* ballControllerOnline = nullptr;
    int tipe = kTipeSolo;
    bool damage = false;  // already broken off

    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;

    void disablePanel();

private:
    flight::PanelOwner* owner() const { return tipe == kTipeOnline ? ballControllerOnline : ballController; }
};

}  // namespace game
