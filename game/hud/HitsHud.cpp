// Rocket and hit counts and the damage bar.
#include "game/hud/HitsHud.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "game/flight/SputnikFlight.h"

namespace game::hud {

namespace {

// Tallies rockets and hits by colour and drives the damage bar. A hit refills the bar from the
// satellite's current damage and brings it up; the step call afterwards only refreshes or hides
// it.
const engine::Vec4 kBarWhite{1, 1, 1, 1};
const engine::Vec4 kBarYellow{1, 1, 0, 1};
const engine::Vec4 kBarRed{1, 0, 0, 1};

}  // namespace

void HitsHud::countRocket(int tipe) {
    if (tipe == 1)
        ++rocketsW;
    else if (tipe == 2)
        ++rocketsB;
    else if (tipe == 3)
        ++rocketsR;
}

void HitsHud::countHit(int tipe, const flight::SputnikFlight* sputnik) {
    if (tipe == 3)
        ++hitsR;
    else if (tipe == 2)
        ++hitsB;
    else if (tipe == 1)
        ++hitsW;
    updateDamageBar(sputnik);
    engine::show(timeLineDamage, true);
}

// The stop test comes first, so an out satellite loses its bar even with damage above 0; a null
// satellite falls through to the last branch and hides it too.
void HitsHud::damageBarStep(const flight::SputnikFlight* sputnik) {
    if (sputnik && sputnik->stop) {
        if (engine::shown(timeLineDamage)) engine::show(timeLineDamage, false);
    } else if (sputnik && sputnik->damage > 0) {
        updateDamageBar(sputnik);
    } else if (engine::shown(timeLineDamage)) {
        engine::show(timeLineDamage, false);
    }
}

void HitsHud::updateDamageBar(const flight::SputnikFlight* sputnik) {
    if (!timeDamage || !sputnik) return;
    const float d = sputnik->damage;
    timeDamage->fillAmount = d / 100;
    // Damage 45 fills 0.45 in yellow; exactly 30 is already yellow, exactly 80 already red.
    timeDamage->color = d < 30 ? kBarWhite : (d < 80 ? kBarYellow : kBarRed);
}

}  // namespace game::hud
