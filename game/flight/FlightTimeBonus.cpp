/*
 * Counts flight time down and pays at most one bonus per call.
 */
#include "game/flight/FlightTimeBonus.h"

namespace game::flight {

int FlightTimeBonus::tickBonus(float dt, Pay pay) {
    bonusOtschet -= dt;
    if (bonusOtschet > 0) return 0;
    const int before = countBonusTime + 5;
    if (countBonusTime <= 4) ++countBonusTime;
    // Time overshot past zero is dropped, not carried over.
    bonusOtschet = kInterval;
    return pay == Pay::BeforeCounting ? before : countBonusTime + 5;
}

}  // namespace game::flight
