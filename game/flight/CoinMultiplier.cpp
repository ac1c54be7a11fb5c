/*
 * Steps a coin multiplier through 1, 3 and 5: takeVishka climbs, expireMnoj falls back one level
 * per call. Both work on the same multiplier, count and timer, and tickMnoj has to run the timer
 * down before expireMnoj can act.
 */
#include "game/flight/CoinMultiplier.h"

namespace game::flight {

int CoinMultiplier::takeVishka() {
    const int paid = mnojitCoins;
    switch (mnojitCoins) {
        case 1:
            mnojitCoins = 3;
            countMnojCoins = 1;
            timerMnojitCoins = 15;
            break;
        // Starting from ×1, stations pay 1, 3, 3, then 5, since the step up to ×3 already counts
        // one.
        case 3:
            ++countMnojCoins;
            if (countMnojCoins >= 3) {
                mnojitCoins = 5;
                countMnojCoins = 1;
                timerMnojitCoins = 10;
            } else {
                timerMnojitCoins = 15;
            }
            break;
        default:
            mnojitCoins = 5;
            ++countMnojCoins;
            timerMnojitCoins = 10;
            break;
    }
    return paid;
}

CoinMultiplier::Drop CoinMultiplier::expireMnoj() {
    if (timerMnojitCoins > 0) return Drop::None;
    if (mnojitCoins == 5) {
        mnojitCoins = 3;
        // The count restarts at 0, not 1, so after a fall it takes three stations at ×3 to regain
        // ×5.
        countMnojCoins = 0;
        timerMnojitCoins = 15;
        return Drop::ToThree;
    }
    if (mnojitCoins == 3) {
        mnojitCoins = 1;
        countMnojCoins = 0;
        timerMnojitCoins = 0;
        return Drop::ToOne;
    }
    // At ×1 the timer is pinned at 0, otherwise tickMnoj would drive it ever further below zero.
    timerMnojitCoins = 0;
    return Drop::None;
}

std::string CoinMultiplier::mnojLabel(int mnojitCoins, bool doubleMnoj) {
    if (mnojitCoins == 5) return doubleMnoj ? "×X" : "×5";
    if (mnojitCoins == 3) return doubleMnoj ? "×6" : "×3";
    return doubleMnoj ? "×2" : "×1";
}

}  // namespace game::flight
