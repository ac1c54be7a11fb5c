// Drawing the power-up slots.
#include "game/hud/TuningHud.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "game/flight/SputnikFlight.h"

namespace game::hud {

// Draws the power-up slots, each bar filled with the time left over the full time. Kind 2 is
// measured against bataryTime, the others against tuningLifeTime; kind 4, unknown kinds and a
// missing satellite give 0. The regular refresh changes fills only, while icons are set when a
// slot is shown.
float TuningHud::procTuning(const flight::SputnikFlight* sputnik, int tipe) {
    if (!sputnik || tipe < 0 || tipe >= kTuningKinds || tipe == 4) return 0;
    const float full = tipe == 2 ? sputnik->bataryTime : sputnik->tuningLifeTime;
    return full > 0 ? sputnik->tuningTime(tipe) / full : 0;
}

// The slot must lie within the slot arrays; an unknown kind just leaves the previous icon.
void TuningHud::showSlot(int slot, int tipe, float fill) {
    const auto s = static_cast<std::size_t>(slot);
    engine::setFill(tunTimeline[s], fill);
    if (tunImage[s] && tipe >= 0 && tipe < kTuningKinds)
        tunImage[s]->sprite = tunSprite[static_cast<std::size_t>(tipe)];
    engine::show(tunElement[s], true);
}

void TuningHud::fillSlots(const flight::SputnikFlight* sputnik) {
    for (int i = 0; i < countTuning && i < kTunSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        engine::setFill(tunTimeline[s], procTuning(sputnik, tunTipe[s]));
    }
}

void TuningHud::closeSlot(int tipe, const flight::SputnikFlight* sputnik) {
    // Removal comes first, because the redraw below reads tunTipe for the slots it reports as
    // moved.
    const Closed closed = removeSlot(tipe);
    for (int i = 0; i < kTunSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (closed.moved[s]) showSlot(i, tunTipe[s], procTuning(sputnik, tunTipe[s]));
    }
    if (closed.hidden >= 0) engine::show(tunElement[static_cast<std::size_t>(closed.hidden)], false);
}

}  // namespace game::hud
