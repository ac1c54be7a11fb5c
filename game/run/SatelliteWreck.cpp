#include "game/run/SatelliteWreck.h"

#include "engine/GameObject.h"

namespace game {

void SatelliteWreck::disableGO() {
    show(damageFire, false);
}

void SatelliteWreck::wreck(const std::function<void()>& told) {
    show(damageFire, true);
    invoke("disableSputnik", kHideDelay, [this] { disableSputnik(); });
    disableSputnikUkazat();
    if (told) told();
    invoke("disableGO", kFireTime, [this] { disableGO(); });
}

void SatelliteWreck::outOfPlay() {
    disableSputnikUkazat();
    disableSputnik();
}

void SatelliteWreck::cancelWreck() {
    show(damagePS, false);
    show(damageFire, false);
    cancelInvoke("disableSputnik");
    cancelInvoke("disableGO");
}

}  // namespace game
