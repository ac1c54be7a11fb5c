// The menu manager's own rules: start-up in its order, the back action by screen, and what its parts
// share (the store, the clock, the balance, the sounds and the buttons' guard).
#include "game/menu/StartManager.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/core/Coins.h"
#include "game/core/DayStamp.h"
#include "game/core/PrefsKeys.h"
#include "game/menu/AdvertView.h"
#include "game/menu/LanguageScript.h"
#include "game/menu/ZagruzkaScript.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

// The shared clock when the engine was handed none (a bare test scene).
const platform::SystemClock& fallbackClock() {
    static const platform::SystemClock clock;
    return clock;
}

}  // namespace

// ------------------------------------------------------------------------------------------ lifecycle

void StartManager::awake() {
    isInstance_ = claimInstance();
    if (!isInstance_) return;
    // Runs may have left time stopped or slowed.
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = 0.02f;
}

void StartManager::onDestroy() {
    if (isInstance_) releaseInstance();
}

void StartManager::start() {
    if (!isInstance_) return;
    platform::SettingsStore* s = store();

    // 1. Sound: the listener and the sound button as the player left them.
    startScreen.applySound(s && PrefsKeys::isMuted(*s));

    // 2. The balance. A negative stored balance is tampering: it would make every price look unaffordable.
    if (s && s->hasKey(PrefsKeys::kCoins)) {
        const std::int32_t stored = s->getInt(PrefsKeys::kCoins);
        if (stored < 0) logLine("stored \"coins\" = " + std::to_string(stored) + " is negative, using 0");
        coins = std::max<std::int32_t>(0, stored);
    }
    showCoins();

    // 3. The model of the garage, and the modes that exist.
    garage.readStoredModel();
    startScreen.enableModes();

    // The texts may be needed below (the bonus panel's day name).
    if (langv) langv->pickLang();

    // 4. First-launch tips.
    if (s && !s->hasKey(PrefsKeys::kIsObuchen)) startScreen.startTips();

    // 5. Daily bonus.
    bonusShop.checkBonusDay();

    // 6. The loading object and the handlers of the menu's two reward kinds.
    zagruzka = ZagruzkaScript::find(engine());
    if (zagruzka)
        registerRewards();
    else
        logLine("no loading object: video offers are off");

    if (tipeCanvas == kCanvasStart) startScreen.startSpace();
}

void StartManager::registerRewards() {
    zagruzka->setRewardHandler(ZagruzkaScript::kRewardGarageUpgrade,
                               {[] {
                                    if (auto* m = StartManager::instance()) m->onPodtvBuyVideo();
                                },
                                [] {
                                    if (auto* m = StartManager::instance()) m->failVideoPodtv();
                                }});
    zagruzka->setRewardHandler(ZagruzkaScript::kRewardFreeGift, {[] {
                                                                     if (auto* m = StartManager::instance())
                                                                         m->onButBuyMagazMoviesCont();
                                                                 },
                                                                 [] {
                                                                     if (auto* m = StartManager::instance())
                                                                         m->onButBuyMagazMoviesFail();
                                                                 }});
}

void StartManager::update() {
    if (!isInstance_) return;
    bonusShop.update();
    // The platform's back key (Escape on the desktop, a controller's east button); an advert on screen keeps
    // it for itself.
    if (engine().input().getBackUp() && !engine().find(AdvertView::kCanvasName)) onCancelBut();
}

void StartManager::dumpState(engine::StateDump& out) const {
    out.add("coins", coins);
    out.add("tipeCanvas", tipeCanvas);
    out.add("tipePanel", tipePanel);
    out.add("tipeSputnik", garage.tipeSputnik);
    out.add("podskCount", startScreen.podskCount);
    out.add("openSputnik", garage.openSputnik);
    out.add("buySputnik", garage.buySputnik);
    out.add("rotateSpeedL", garage.rotateSpeedL);
    out.add("speedL", garage.speedL);
    out.add("sheetL", garage.sheetL);
    out.add("timeBattaryL", garage.timeBattaryL);
    out.add("buyTipe", garage.buyTipe);
    out.add("buyLevel", garage.buyLevel);
    out.add("uslFreeMagaz", bonusShop.uslFreeMagaz);
    out.add("statusPanelRating", consentRating.statusPanelRating);
}

// ------------------------------------------------------------------------------------------ the back action

void StartManager::onCancelBut() {
    // Tips running: the back key ends them and asks for consent at once.
    if (startScreen.tipsRunning()) {
        startScreen.endTips();
        return;
    }
    switch (tipeCanvas) {
        case kCanvasStart:
            startScreen.back();
            break;
        case kCanvasGarage:
            garage.back();
            break;
        case kCanvasMagazin:
            bonusShop.back();
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------------------------------ shared

platform::SettingsStore* StartManager::store() const {
    return engine().service<platform::SettingsStore>();
}

platform::DateTime StartManager::utcNow() const {
    const platform::Clock* c = engine().service<platform::Clock>();
    return c ? c->utcNow() : fallbackClock().utcNow();
}

void StartManager::logLine(const std::string& line) const {
    engine().log().info("menu: " + line);
}

bool StartManager::videoReady() const {
    return zagruzka && zagruzka->loadAdsRew;
}

bool StartManager::guard() {
    if (tipePanel == 0) return false;
    onCancelBut();
    return true;
}

void StartManager::setShown(engine::GameObject* g, bool shown) {
    engine::show(g, shown);
}

void StartManager::setCoins(std::int64_t value) {
    coins = addCoins(value, 0);
}

void StartManager::showCoins() {
    const std::string s = std::to_string(coins);
    for (engine::UIText* t : {tCoins, tCoinsGarage, tCoinsMagaz})
        if (t) t->text = s;
    garage.refreshUpgrades();
}

void StartManager::vosprZvuk(int c) {
    if (c < 0 || c >= kSoundCount || !audio) return;
    const std::string& clip = audioClip[static_cast<std::size_t>(c)];
    if (!clip.empty()) audio->playOneShot(clip, c == kSoundHalf ? 0.5f : 1.0f);
}

bool StartManager::getIsFree(int tipe) {
    platform::SettingsStore* s = store();
    if (!s) return false;
    const DayStamp::Pair pair = tipe == 1 ? DayStamp::Pair::FreeDetal : DayStamp::Pair::Free;
    return DayStamp::check(*s, pair, utcNow()).elapsed;
}

void StartManager::saveFree(int tipe) {
    if (platform::SettingsStore* s = store())
        DayStamp::save(*s, tipe == 1 ? DayStamp::Pair::FreeDetal : DayStamp::Pair::Free, utcNow());
}

}  // namespace game
