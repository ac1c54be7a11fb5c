// TuningHud: the power-up slots as the run HUDs draw them: each slot's element, its time bar and its
// icon, kept in step with the slots' kinds and the satellite's power-up times. Shared by the solo and
// online run managers.
#pragma once

#include <array>
#include <string>

#include "game/hud/TuningSlots.h"

namespace engine {
class GameObject;
class UIImage;
}  // namespace engine

namespace game::flight {
class SputnikFlight;
}  // namespace game::flight

namespace game::hud {

class TuningHud : public TuningSlots {
public:
    static constexpr int kTuningKinds = 9;

    std::array<engine::GameObject*, kTunSlots> tunElement{};
    std::array<engine::UIImage*, kTunSlots> tunTimeline{};
    std::array<engine::UIImage*, kTunSlots> tunImage{};
    std::array<std::string, kTuningKinds> tunSprite{};

    // The share of a kind's time left on the satellite (the double battery counts against the battery's
    // full time); 0 without a satellite, for kind 4 and for kinds out of range.
    static float procTuning(const flight::SputnikFlight* sputnik, int tipe);

    // Shows the kind in the slot with its time bar at `fill`.
    void showSlot(int slot, int tipe, float fill);
    // Every slot in use shows its kind's time left.
    void fillSlots(const flight::SputnikFlight* sputnik);
    // Closes the kind's slot: the slots that moved show their new kind, the one emptied is hidden.
    void closeSlot(int tipe, const flight::SputnikFlight* sputnik);
};

}  // namespace game::hud
