/*
 * Turns what happens in a run into coins and HUD changes. Tower pay and bonuses both go into the
 * balance `coins` and into a tally of their own, and the balance is written to the settings store
 * at once, while the coin text follows through a call delayed by 0.2 s. hudStep carries the timed
 * part: it advances the multiplier and bonus timers, pays a bonus that has come due, redraws the
 * gauges and reports whether the multiplier dropped.
 */
#include "game/run/CoinRun.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/BonusPopups.h"
#include "game/core/Coins.h"
#include "game/core/LoadingObject.h"
#include "game/core/PrefsKeys.h"
#include "game/flight/SputnikFlight.h"
#include "game/hud/BataryScript.h"
#include "platform/SettingsStore.h"

namespace game {

void CoinRun::addTuning(int tipe) {
    // The label is rewritten only when setDoubleMnoj returns true.
    if (tipe == 7 && setDoubleMnoj(true)) setText(tBonus, mnojLabel());
    const int slot = addSlot(tipe);
    if (slot < 0) {
        runComponent().engine().log().warning(std::string(runName()) + ": no free power-up slot for kind " +
                                              std::to_string(tipe));
        return;
    }
    showSlot(slot, tipe, 1);
}

void CoinRun::removeTuning(int tipe) {
    if (tipe == 7 && setDoubleMnoj(false)) setText(tBonus, mnojLabel());
    closeSlot(tipe, runSputnik());
}

float CoinRun::getProcTuning(int tipe) const {
    return procTuning(runSputnik(), tipe);
}

int CoinRun::payVishka() {
    const int paid = takeVishka();
    // Doubling affects what is credited, not what is returned: with paid at 3 and doubleMnoj on,
    // coins and coinsP are each given 6 and the caller gets 3.
    const int pay = paid * (doubleMnoj ? 2 : 1);
    setText(tBonus, mnojLabel());
    coins = addCoins(coins, pay);
    coinsP = addCoins(coinsP, pay);
    runComponent().invoke("refreshCoins", 0.2f, [this] { refreshCoins(); });
    setFill(timeBonus, mnojFill());
    show(timeLine, true);
    storeCoins();
    return paid;
}

CoinRun::Drop CoinRun::hudStep(float dt, Pay pay, int bonusKind) {
    tickMnoj(dt);
    setFill(timeBonus, mnojFill());
    if (const int c = tickBonus(dt, pay)) addBonus(bonusKind, c);
    const flight::SputnikFlight* sp = runSputnik();
    // The bataryTime test also keeps the division from having a zero divisor.
    if (bataryScript && sp && sp->bataryTime > 0) bataryScript->setProcent(sp->timerBatary / sp->bataryTime);
    fillSlots(sp);
    // Expiry comes after the bonus tick, and its cases override the fill set earlier in this step:
    // a drop to three starts again with a full bar, a drop to one hides the line.
    const Drop drop = expireMnoj();
    switch (drop) {
        case Drop::ToThree:
            setText(tBonus, mnojLabel());
            setFill(timeBonus, 1);
            break;
        case Drop::ToOne:
            show(timeLine, false);
            break;
        case Drop::None:
            break;
    }
    return drop;
}

void CoinRun::zapuskRocket(int tipe) {
    countRocket(tipe);
}

void CoinRun::StopDamageVzriv(bool uslObl) {
    if (uslObl)
        runComponent().invoke("showPanelDamage", kGameOverDelay, [this] { showPanelDamage(); });
    else
        runComponent().invoke("showPanelShotDown", kGameOverDelay, [this] { showPanelShotDown(); });
}

void CoinRun::showPanelShotDown() {
    showGameOver(1);
}

void CoinRun::showPanelDamage() {
    showGameOver(2);
}

void CoinRun::payBonus(int tipe, int c, int slots) {
    // `slots` bounds the index into the three popup arrays; a kind outside it pays nothing.
    if (tipe < 0 || tipe >= slots) return;
    const auto slot = static_cast<std::size_t>(tipe);
    // The popup is given the amount after doubling, so c = 50 with doubleMnoj on credits and shows
    // 100.
    const int pay = doubleMnoj ? 2 * c : c;
    addCoinsBonus(pay);
    if (bonusPopups::show(bonusObgect[slot], bonusText[slot], bonusAnimator[slot], pay))
        runComponent().invoke("disableBonus", 0.4f, [this] { disableBonus(); });
}

void CoinRun::disableBonus() {
    bonusPopups::hide(bonusObgect, bonusAnimator);
}

void CoinRun::addCoinsBonus(int c) {
    coins = addCoins(coins, c);
    coinsB = addCoins(coinsB, c);
    playClip(kClipReward, 1.0f);
    runComponent().invoke("refreshCoins", 0.2f, [this] { refreshCoins(); });
    storeCoins();
}

void CoinRun::refreshCoins() {
    setText(textCoins, std::to_string(coins));
}

void CoinRun::storeCoins() {
    // Without a settings service the balance lives only in this object.
    if (platform::SettingsStore* store = runComponent().engine().service<platform::SettingsStore>())
        store->setInt(PrefsKeys::kCoins, coins);
}

void CoinRun::closePodsk() {
    show(podskLeft, false);
    show(podskRight, false);
}

void CoinRun::payDouble() {
    // The panel gets twice the total, but the balance gains it only once more, because earnings
    // were added to coins as they came in. A total of 300 shows 600 and adds 300.
    showDoubled(addCoins(total, total));
    coins = addCoins(coins, total);
    storeCoins();
    refreshCoins();
}

void CoinRun::watchVideo(int kind) {
    playClip(kClipClick, 1.0f);
    popitka = false;
    if (zagruzka) zagruzka->showRewardAds(kind);
}

void CoinRun::doubleAdsFail() {
    withdrawDouble();
}

bool CoinRun::rewardedReady() const {
    return zagruzka && zagruzka->rewardedLoaded();
}

void CoinRun::hideRunHud() {
    show(timeLine, false);
    show(timeLineDamage, false);
    for (auto* b : bonusObgect) show(b, false);
    for (auto* t : tunElement) show(t, false);
    show(panelGameOver, false);
    show(panelResults, false);
}

void CoinRun::showCause(int cause) {
    // `cause` indexes both arrays unchecked, so it must be a valid position in textGO and
    // spriteGO.
    const auto c = static_cast<std::size_t>(cause);
    setText(textGameOver, textGO[c]);
    if (imageGameOver) imageGameOver->sprite = spriteGO[c];
}

}  // namespace game
