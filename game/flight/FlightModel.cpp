/*
 * Turns the stored model number and garage levels into flight values by looking them up in the
 * per-model curves. readModelAndBattery goes first, because readUpgrades indexes its curves with
 * the tipeApparat set there.
 */
#include "game/flight/FlightModel.h"

#include "game/core/PrefsKeys.h"
#include "platform/SettingsStore.h"

namespace game::flight {

void FlightModel::readModelAndBattery(const platform::SettingsStore* store, const LogFn& log) {
    int level = 0;
    if (store) {
        tipeApparat = PrefsKeys::readTipeSputnik(*store, log);
        level = PrefsKeys::readLevel(*store, SputnikModels::kTimeBattary, tipeApparat, log);
    }
    // A model number outside the curves leaves bataryTime as it was.
    if (validModel()) bataryTime = BC[tipeApparat][level];
}

void FlightModel::readUpgrades(const platform::SettingsStore* store, const LogFn& log) {
    if (!validModel()) return;
    const int m = tipeApparat;
    // Without a store the levels stay 0, which gives the model's base values.
    int rs = 0, sp = 0, sh = 0;
    if (store) {
        rs = PrefsKeys::readLevel(*store, SputnikModels::kRotateSpeed, m, log);
        sp = PrefsKeys::readLevel(*store, SputnikModels::kSpeed, m, log);
        sh = PrefsKeys::readLevel(*store, SputnikModels::kSheet, m, log);
    }
    rotateSpeed = RSC[m][rs];
    speed = SC[m][sp];
    sheet = SHC[m][sh];
}

}  // namespace game::flight
