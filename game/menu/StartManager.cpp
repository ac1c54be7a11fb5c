// The menu's rules: navigation and panels, sound and language, tips, garage, daily bonus, shop gift,
// consent and rating.
#include "game/menu/StartManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/Audio.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/core/Coins.h"
#include "game/core/PrefsKeys.h"
#include "game/menu/AdvertView.h"
#include "game/menu/LanguageScript.h"
#include "game/menu/MenuLinks.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/menu/timerActiveScript.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

constexpr std::array<std::array<int, StartManager::kPriceLevels>, SputnikModels::kModelCount> kPrices{{
    {70, 115, 285, 315, 340, 370, 400, 430, 460, 500, 540, 585, 630, 670, 715, 785, 860, 930, 1000},
    {110, 170, 430, 470, 515, 560, 600, 640, 685, 750, 815, 880, 940, 1000, 1070, 1180, 1285, 1390, 1400},
    {140, 230, 570, 630, 685, 740, 800, 860, 915, 1000, 1085, 1170, 1260, 1340, 1430, 1570, 1715, 1860, 2000},
}};

// Fill of a part's progress bar from its flight value: offset and span per part.
constexpr float kFillBase[SputnikModels::kRespectCount] = {100.0f, 3.0f, 2.0f, 20.0f};
constexpr float kFillSpan[SputnikModels::kRespectCount] = {100.0f, 3.125f, 10.0f, 31.25f};
constexpr float kFillOffset = 0.1f;

constexpr engine::Vec4 kTintChosen{1, 1, 0, 1};
constexpr engine::Vec4 kTintOther{1, 1, 1, 1};

// The shared clock when the engine was handed none (a bare test scene).
const platform::SystemClock& fallbackClock() {
    static const platform::SystemClock clock;
    return clock;
}

std::string unlockText(int model) {
    return std::string(SputnikModels::name(model)) + " is unlocked";
}
std::string buyText(int model) {
    return std::string("BUY ") + SputnikModels::name(model);
}

}  // namespace

StartManager::StartManager() : PRC(kPrices) {}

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

void StartManager::start() {
    if (!isInstance_) return;
    platform::SettingsStore* s = store();
    engine::Audio& au = engine().audio();
    const bool muted = s && PrefsKeys::isMuted(*s);

    // 1. Sound: this scene's listener starts enabled unless the player muted the game.
    if (muted) {
        au.listenerVolume = 0.0f;
        au.listenerEnabled = false;
    } else {
        au.listenerEnabled = true;
    }

    // 2. The balance. A negative stored balance is tampering: it would make every price look unaffordable.
    if (s && s->hasKey(PrefsKeys::kCoins)) {
        const std::int32_t stored = s->getInt(PrefsKeys::kCoins);
        if (stored < 0) logLine("stored \"coins\" = " + std::to_string(stored) + " is negative, using 0");
        coins = std::max<std::int32_t>(0, stored);
    }
    showCoins();

    // 3. The sound button's picture.
    if (butZvuk) butZvuk->sprite = volumSprits[muted ? 1 : 0];

    // 4. The model of the garage.
    if (s && s->hasKey(PrefsKeys::kTipeSputnik))
        tipeSputnik = PrefsKeys::readTipeSputnik(*s, [this](const std::string& m) { logLine(m); });

    // The race and online modes open once their scenes are part of the game.
    setModeButton(butStartGonki, engine().hasScene(kGonkiLobbyScene));
    setModeButton(butStartOnline, engine().hasScene(kOnlineLobbyScene));

    // The texts may be needed below (the bonus panel's day name).
    if (langv) langv->pickLang();

    // 5. First-launch tips.
    if (s && !s->hasKey(PrefsKeys::kIsObuchen)) {
        s->setInt(PrefsKeys::kIsObuchen, 1);
        podskCount = 0;
        onPodsk();
    }

    // 6. Daily bonus.
    checkBonusDay();

    // 7. The loading object and the handlers of the menu's two reward kinds.
    zagruzka = ZagruzkaScript::find(engine());
    if (zagruzka) {
        zagruzka->setRewardHandler(kRewardUpgrade, {[] {
                                                        if (auto* m = StartManager::instance())
                                                            m->onPodtvBuyVideo();
                                                    },
                                                    [] {
                                                        if (auto* m = StartManager::instance())
                                                            m->failVideoPodtv();
                                                    }});
        zagruzka->setRewardHandler(kRewardFreeGift, {[] {
                                                         if (auto* m = StartManager::instance())
                                                             m->onButBuyMagazMoviesCont();
                                                     },
                                                     [] {
                                                         if (auto* m = StartManager::instance())
                                                             m->onButBuyMagazMoviesFail();
                                                     }});
    } else {
        logLine("no loading object: video offers are off");
    }

    if (tipeCanvas == kCanvasStart) startSpace();
}

void StartManager::update() {
    if (!isInstance_) return;
    // The shop's free gift: looked up every frame until it is due.
    if (!uslFreeMagaz) uslFreeMagaz = getIsFree(0);
    if (iconMagFree) {
        if (tipeCanvas == kCanvasStart && uslFreeMagaz && !iconMagFree->activeSelf() && videoReady())
            iconMagFree->setActive(true);
        // The badge promises a video: without one ready it would lead to nothing.
        else if (iconMagFree->activeSelf() && !videoReady())
            iconMagFree->setActive(false);
    }
    if (tipeCanvas == kCanvasMagazin && textPriceFree) {
        const int left = secondsToFreeGift();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
        textPriceFree->text = buf;
    }
    // The platform's back key (Escape on the desktop); an advert on screen keeps it for itself.
    if (engine().input().getKeyUp(engine::Key::Back) && !engine().find(AdvertView::kCanvasName))
        onCancelBut();
}

void StartManager::dumpState(engine::StateDump& out) const {
    out.add("coins", coins);
    out.add("tipeCanvas", tipeCanvas);
    out.add("tipePanel", tipePanel);
    out.add("tipeSputnik", tipeSputnik);
    out.add("podskCount", podskCount);
    out.add("openSputnik", openSputnik);
    out.add("buySputnik", buySputnik);
    out.add("rotateSpeedL", rotateSpeedL);
    out.add("speedL", speedL);
    out.add("sheetL", sheetL);
    out.add("timeBattaryL", timeBattaryL);
    out.add("buyTipe", buyTipe);
    out.add("buyLevel", buyLevel);
    out.add("uslFreeMagaz", uslFreeMagaz);
    out.add("statusPanelRating", statusPanelRating);
}

// ------------------------------------------------------------------------------------------ helpers

bool StartManager::videoReady() const {
    return zagruzka && zagruzka->loadAdsRew;
}

bool StartManager::guard() {
    if (tipePanel == 0) return false;
    onCancelBut();
    return true;
}

void StartManager::setShown(engine::GameObject* g, bool shown) {
    if (g) g->setActive(shown);
}

void StartManager::setCoins(std::int64_t value) {
    coins = addCoins(value, 0);
}

void StartManager::showCoins() {
    const std::string s = std::to_string(coins);
    for (engine::UIText* t : {tCoins, tCoinsGarage, tCoinsMagaz})
        if (t) t->text = s;
}

void StartManager::vosprZvuk(int c) {
    if (c < 0 || c >= kSoundCount || !audio) return;
    const std::string& clip = audioClip[static_cast<std::size_t>(c)];
    if (!clip.empty()) audio->playOneShot(clip, c == kSoundHalf ? 0.5f : 1.0f);
}

void StartManager::disablePSstart() {
    for (engine::GameObject* g : psButStart) setShown(g, false);
}

void StartManager::enablePSstart() {
    for (engine::GameObject* g : psButStart) setShown(g, true);
}

void StartManager::startSpace() {
    if (audioSpace && !audioSpace->isPlaying()) audioSpace->play();
}

void StartManager::showStartScreen() {
    startSpace();
    setShown(canvasStart, true);
    setShown(zemlya, true);
    tipeCanvas = kCanvasStart;
}

void StartManager::hideGarage() {
    setShown(canvasGarage, false);
    setShown(cube, false);
    setShown(podtvPanel, false);
    setShown(panelBuySputnik, false);
    setShown(panelNoCoins, false);
    for (engine::GameObject* g : sputnik) setShown(g, false);
}

void StartManager::setModeButton(engine::UIButton* b, bool on) {
    if (!b) return;
    // The front end shades a button that cannot be pressed; the scene adds a lock to a missing mode.
    b->interactable = on;
}

void StartManager::loadScene(const char* name) {
    if (!engine().hasScene(name)) {
        logLine(std::string("scene \"") + name + "\" is not part of this build");
        return;
    }
    engine().loadScene(name);
}

void StartManager::openUrl(const std::string& url) {
    if (auto* sys = engine().service<platform::SystemServices>()) {
        if (!sys->openUrl(url)) logLine("the system did not open " + url);
    } else {
        logLine("no system services to open " + url);
    }
}

// ------------------------------------------------------------------------------------------ start screen

void StartManager::onStartGame() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    loadScene(kSoloScene);
}

void StartManager::onStartGameGonki() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    loadScene(kGonkiLobbyScene);
}

void StartManager::onStartGameOnline() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    loadScene(kOnlineLobbyScene);
}

void StartManager::onNastrBut() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    disablePSstart();
    tipePanel = kPanelNastr;
    setShown(panelNastr, true);
}

void StartManager::onZvukBut() {
    vosprZvuk(kSoundClick);
    engine::Audio& au = engine().audio();
    platform::SettingsStore* s = store();
    const bool muted = s && PrefsKeys::isMuted(*s);
    if (!muted) {
        if (s) s->setString(PrefsKeys::kIsVolum, PrefsKeys::kNo);
        au.listenerVolume = 0.0f;
        au.listenerEnabled = false;
        if (butZvuk) butZvuk->sprite = volumSprits[1];
    } else {
        if (s) s->setString(PrefsKeys::kIsVolum, PrefsKeys::kYes);
        au.listenerVolume = 1.0f;
        au.listenerEnabled = true;
        if (butZvuk) butZvuk->sprite = volumSprits[0];
    }
}

void StartManager::onLangvBut() {
    vosprZvuk(kSoundClick);
    if (langv) langv->setLang(langv->lang == 0 ? 1 : 0);
}

void StartManager::onPodsk() {
    auto arrow = [this](int i, bool shown) {
        if (i < 0 || i >= kTipSteps) return;
        setShown(imStrelka[static_cast<std::size_t>(i)], shown);
        setShown(textPodsk[static_cast<std::size_t>(i)], shown);
    };
    switch (podskCount) {
        case 0:
            setShown(imageTen, true);
            setShown(tPodsk, true);
            podskCount = 1;
            break;
        case 1:
            setShown(tPodsk, false);
            arrow(0, true);
            podskCount = 2;
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            arrow(podskCount - 2, false);
            arrow(podskCount - 1, true);
            ++podskCount;
            break;
        case 6:
            setShown(imageTen, false);
            arrow(kTipSteps - 1, false);
            podskCount = -1;
            openConsentPanel();
            break;
        default:
            break;
    }
}

void StartManager::openConsentPanel() {
    setShown(panelAds, true);
    tipePanel = kPanelAds;
    disablePSstart();
}

void StartManager::showPanelQuit() {
    tipePanel = kPanelQuit;
    setShown(panelQuit, true);
    if (panelQuit)
        if (auto* a = panelQuit->getComponent<engine::AudioSource>()) a->play();
}

void StartManager::closePanelQuit() {
    setShown(panelQuit, false);
    tipePanel = 0;
}

void StartManager::closeAplication() {
    engine().quit();
}

void StartManager::onCancelBut() {
    // Tips running: the back key ends them and asks for consent at once.
    if (podskCount != -1) {
        setShown(imageTen, false);
        podskCount = -1;
        openConsentPanel();
        return;
    }
    if (tipeCanvas == kCanvasStart) {
        switch (tipePanel) {
            case 0:
                showPanelQuit();
                break;
            case kPanelQuit:
                vosprZvuk(kSoundCancel);
                closePanelQuit();
                break;
            case kPanelNastr:
            case kPanelAds:
                vosprZvuk(kSoundCancel);
                tipePanel = 0;
                enablePSstart();
                setShown(panelNastr, false);
                setShown(panelAds, false);
                break;
            case kPanelBonus:
                closeBonusDay();
                break;
            default:
                break;
        }
    } else if (tipeCanvas == kCanvasGarage) {
        if (tipePanel == 0) {
            vosprZvuk(kSoundCancel);
            setShown(canvasGarage, false);
            setShown(cube, false);
            for (engine::GameObject* g : sputnik) setShown(g, false);
            showStartScreen();
        } else if (tipePanel >= kPanelPodtv && tipePanel <= kPanelLike) {
            vosprZvuk(kSoundCancel);
            engine::GameObject* panels[] = {podtvPanel, panelBuySputnik, panelNoCoins, panelLikeGame};
            setShown(panels[tipePanel - 1], false);
            tipePanel = 0;
        }
    } else if (tipeCanvas == kCanvasMagazin) {
        if (tipePanel == 0) {
            vosprZvuk(kSoundCancel);
            setShown(canvasMagazin, false);
            setShown(panelMagFree, false);
            showStartScreen();
            tipePanel = 0;
        } else if (tipePanel == kPanelMagFree) {
            vosprZvuk(kSoundCancel);
            setShown(panelMagFree, false);
            tipePanel = 0;
        }
    }
}

// ------------------------------------------------------------------------------------------ garage

int& StartManager::levelField(int tipe) {
    switch (SputnikModels::clampRespect(tipe)) {
        case SputnikModels::kRotateSpeed:
            return rotateSpeedL;
        case SputnikModels::kSpeed:
            return speedL;
        case SputnikModels::kSheet:
            return sheetL;
        default:
            return timeBattaryL;
    }
}

int StartManager::levelOf(int tipe) const {
    return const_cast<StartManager*>(this)->levelField(tipe);
}

int StartManager::price(int level) const {
    if (level < 0 || level >= kPriceLevels) return 0;
    return PRC[static_cast<std::size_t>(SputnikModels::clampModel(tipeSputnik))]
              [static_cast<std::size_t>(level)];
}

void StartManager::onGaragBut() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    if (audioSpace) audioSpace->stop();
    tipeCanvas = kCanvasGarage;
    setShown(canvasStart, false);
    setShown(zemlya, false);
    setShown(canvasGarage, true);
    setShown(cube, true);
    viborSputnikGarage();
    tipePanel = 0;
    setShown(podtvPanel, false);
    setShown(panelBuySputnik, false);
    setShown(panelNoCoins, false);
}

void StartManager::setBuyTexts(int model) {
    if (textButBuySputnik) textButBuySputnik->text = buyText(model);
    if (priceButBuySputnik)
        priceButBuySputnik->text = std::to_string(kSputnikPrice[static_cast<std::size_t>(model)]);
}

void StartManager::viborSputnikGarage() {
    rotateSpeedL = speedL = sheetL = timeBattaryL = 0;
    tipeSputnik = SputnikModels::clampModel(tipeSputnik);
    const int m = tipeSputnik;
    if (textNameSputnik) textNameSputnik->text = SputnikModels::name(m);
    setShown(butLeft, m != 0);
    setShown(butRight, m != SputnikModels::kModelCount - 1);
    for (int i = 0; i < SputnikModels::kModelCount; ++i)
        setShown(sputnik[static_cast<std::size_t>(i)], i == m);

    platform::SettingsStore* s = store();
    auto flag = [&](const std::string& key) {
        const int def = m == 0 ? 1 : 0;
        if (!s) return def == 1;
        if (!s->hasKey(key)) {
            s->setInt(key, def);
            return def == 1;
        }
        // Model 0 is the player's from the start; a store that says otherwise has been tampered with.
        if (m == 0 && s->getInt(key) != 1) {
            logLine("stored \"" + key + "\" denies model 0, which is always open and bought");
            return true;
        }
        return s->getInt(key) == 1;
    };
    openSputnik = flag(PrefsKeys::openSputnik(m));
    buySputnik = flag(PrefsKeys::buySputnik(m));

    if (openSputnik && buySputnik && s) s->setInt(PrefsKeys::kTipeSputnik, m);

    if (openSputnik) {
        setShown(secret, false);
        setShown(secret2, false);
        if (buySputnik) {
            setShown(butBuySputnik, false);
        } else {
            setBuyTexts(m);
            setShown(butBuySputnik, true);
        }
    } else {
        setShown(sputnik[static_cast<std::size_t>(m)], false);
        setShown(secret, true);
        setShown(secret2, true);
        // The button names the model it buys (it would otherwise keep the last model's texts), and goes
        // once the model is bought: a second press would charge the price again for nothing.
        setBuyTexts(m);
        setShown(butBuySputnik, !buySputnik);
    }
    const bool upgrades = openSputnik && buySputnik;
    for (engine::GameObject* b : {butRull, butSpeed, butSheet, butBat}) setShown(b, upgrades);

    for (int k = 0; k < SputnikModels::kRespectCount; ++k) {
        int level = 0;
        if (s) {
            const std::string key = PrefsKeys::upgradeLevel(k, m);
            if (!s->hasKey(key)) s->setInt(key, 0);
            level = PrefsKeys::readLevel(*s, k, m, [this](const std::string& line) { logLine(line); });
        }
        levelField(k) = level;
        zapolnitDetali(k, level);
    }
}

void StartManager::zapolnitDetali(int tipe, int level) {
    const int k = SputnikModels::clampRespect(tipe);
    const int m = SputnikModels::clampModel(tipeSputnik);
    engine::UIImage* bars[] = {progressRul, progressSpeed, progressShet, progressBat};
    const float value = SputnikModels::value(k, m, levelField(k));
    if (engine::UIImage* bar = bars[k]) bar->fillAmount = (value - kFillBase[k]) / kFillSpan[k] + kFillOffset;
    engine::UIText* priceText = detaliPrice[static_cast<std::size_t>(k)];
    engine::GameObject* icon = detaliIconPrice[static_cast<std::size_t>(k)];
    if (level >= SputnikModels::kMaxLevel) {
        if (priceText) priceText->text = "MAX";
        setShown(icon, false);
    } else {
        if (priceText) priceText->text = std::to_string(price(std::max(level, 0)));
        setShown(icon, true);
    }
}

void StartManager::onLeftBut() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    if (tipeSputnik > 0) {
        --tipeSputnik;
        viborSputnikGarage();
    }
}

void StartManager::onRightBut() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    if (tipeSputnik < SputnikModels::kModelCount - 1) {
        ++tipeSputnik;
        viborSputnikGarage();
    }
}

void StartManager::askUpgrade(int tipe) {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    const int level = levelOf(tipe);
    if (level >= SputnikModels::kMaxLevel) return;
    if (coins < price(level))
        setPanelNoCoins();
    else
        setPanelPodtv(tipe, level);
}

void StartManager::setPodtvButtons(bool withVideo) {
    setShown(butPodtvVideo, withVideo);
    if (butPodtvBuy)
        if (auto* r = butPodtvBuy->getComponent<engine::UIRect>())
            r->anchoredPosition = engine::Vec2(withVideo ? kPodtvBuyX : 0.0f, kPodtvButtonsY);
}

void StartManager::setPanelPodtv(int tipeParam, int level) {
    if (podtvPanel)
        if (auto* a = podtvPanel->getComponent<engine::AudioSource>()) a->play();
    tipePanel = kPanelPodtv;
    buyTipe = SputnikModels::clampRespect(tipeParam);
    if (imagePanelPodtv) imagePanelPodtv->sprite = detali[static_cast<std::size_t>(buyTipe)];
    setShown(podtvPanel, true);
    buyLevel = std::clamp(level, 0, kPriceLevels - 1);
    const int p = price(buyLevel);
    // Only cheap upgrades are offered for a video, and only when one is ready and the six hours are up;
    // the order matters, as the first look at the offer creates its stamp.
    const bool withVideo = p <= kMaxVideoPrice && videoReady() && getIsFree(1);
    setPodtvButtons(withVideo);
    if (textLevelPodtv)
        textLevelPodtv->text = (langv ? langv->getTextLevel() : std::string("LEVEL")) + " " +
                               std::to_string(buyLevel + 1) + " / " +
                               std::to_string(SputnikModels::kLevelCount);
    if (textButPodtvBuy) textButPodtvBuy->text = std::to_string(p);
}

void StartManager::onPodtvBuy() {
    const int p = price(buyLevel);
    if (coins < p) {
        setShown(podtvPanel, false);
        tipePanel = 0;
        vosprZvuk(kSoundClick);
        setPanelNoCoins();
        return;
    }
    setCoins(std::int64_t{coins} - p);
    grantUpgrade();
}

void StartManager::grantUpgrade() {
    vosprZvuk(kSoundUpgrade);
    setShown(podtvPanel, false);
    tipePanel = 0;
    const int m = SputnikModels::clampModel(tipeSputnik);
    int& field = levelField(buyTipe);
    field = std::min(field + 1, SputnikModels::kMaxLevel);
    if (platform::SettingsStore* s = store()) s->setInt(PrefsKeys::upgradeLevel(buyTipe, m), field);
    zapolnitDetali(buyTipe, buyLevel + 1);
    if (timerActiveScript* fx = butDetaliPS[static_cast<std::size_t>(buyTipe)]) fx->startAct();
    if (platform::SettingsStore* s = store()) s->setInt(PrefsKeys::kCoins, coins);
    showCoins();
    afterUpgrade();
}

void StartManager::afterUpgrade() {
    platform::SettingsStore* s = store();
    if (!s) return;
    const int sum = rotateSpeedL + speedL + sheetL + timeBattaryL;
    const int m = SputnikModels::clampModel(tipeSputnik);
    if (m == 0 && !s->hasKey(PrefsKeys::kLikeGame) && sum > kLikeGameSum) {
        s->setInt(PrefsKeys::kLikeGame, 1);
        tipePanel = kPanelLike;
        statusPanelRating = 0;
        if (textPanelRating && langv) textPanelRating->text = langv->get(langv->text5);
        setShown(panelLikeGame, true);
    }
    // Model 0 unlocks model 1, model 1 unlocks model 2.
    if (m < SputnikModels::kModelCount - 1 && sum > kUnlockSum) {
        const std::string key = PrefsKeys::openSputnik(m + 1);
        if (s->getInt(key) != 1) {
            s->setInt(key, 1);
            if (textUnlockSputnik) textUnlockSputnik->text = unlockText(m + 1);
            setShown(unlockSputnik, true);
            cancelInvoke("disableUnlockPanel");
            invoke("disableUnlockPanel", kUnlockMessageTime, [this] { disableUnlockPanel(); });
        }
    }
}

void StartManager::disableUnlockPanel() {
    setShown(unlockSputnik, false);
}

void StartManager::onVideoPodtv() {
    vosprZvuk(kSoundClick);
    if (zagruzka) zagruzka->showRewardAds(kRewardUpgrade);
}

void StartManager::onPodtvBuyVideo() {
    // Only the confirm panel asks for this reward; anything else would grant a stray upgrade.
    if (tipeCanvas != kCanvasGarage || levelOf(buyTipe) >= SputnikModels::kMaxLevel) {
        logLine("upgrade video paid with no upgrade to grant");
        return;
    }
    saveFree(1);
    grantUpgrade();
}

void StartManager::failVideoPodtv() {
    vosprZvuk(kSoundCancel);
    setPodtvButtons(false);
}

void StartManager::setPanelBuySputnik() {
    if (guard()) return;
    const int m = SputnikModels::clampModel(tipeSputnik);
    if (m == 0) return;  // never for sale: it is the player's from the start
    const int p = kSputnikPrice[static_cast<std::size_t>(m)];
    if (coins < p) {
        vosprZvuk(kSoundClick);
        setPanelNoCoins();
        return;
    }
    if (panelBuySputnik)
        if (auto* a = panelBuySputnik->getComponent<engine::AudioSource>()) a->play();
    tipePanel = kPanelBuySputnik;
    if (textPanelBuySputnik) textPanelBuySputnik->text = buyText(m);
    if (pricePanelBuySputnik) pricePanelBuySputnik->text = std::to_string(p);
    setShown(panelBuySputnik, true);
}

void StartManager::onBuySputnik() {
    const int m = SputnikModels::clampModel(tipeSputnik);
    const int p = kSputnikPrice[static_cast<std::size_t>(m)];
    if (m == 0) return;
    if (coins < p) {
        setShown(panelBuySputnik, false);
        tipePanel = 0;
        vosprZvuk(kSoundClick);
        setPanelNoCoins();
        return;
    }
    vosprZvuk(kSoundUpgrade);
    setShown(panelBuySputnik, false);
    tipePanel = 0;
    setCoins(std::int64_t{coins} - p);
    showCoins();
    if (platform::SettingsStore* s = store()) {
        s->setInt(PrefsKeys::buySputnik(m), 1);
        s->setInt(PrefsKeys::kCoins, coins);
    }
    viborSputnikGarage();
}

void StartManager::setPanelNoCoins() {
    if (panelNoCoins)
        if (auto* a = panelNoCoins->getComponent<engine::AudioSource>()) a->play();
    tipePanel = kPanelNoCoins;
    setShown(panelNoCoins, true);
}

void StartManager::onGoStore() {
    setShown(panelNoCoins, false);
    tipePanel = 0;
    onMagBut();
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

int StartManager::secondsToFreeGift() const {
    const platform::SettingsStore* s = store();
    if (!s || !s->hasKey(PrefsKeys::kLastFree)) return 0;
    const platform::DateTime now = utcNow();
    if (PrefsKeys::readIntOr(*s, PrefsKeys::kYearFree, now.year) != now.year) return 0;
    const std::uint32_t diff = static_cast<std::uint32_t>(DayStamp::dayOfYearStamp(now)) -
                               static_cast<std::uint32_t>(s->getInt(PrefsKeys::kLastFree));
    const auto interval = static_cast<std::uint32_t>(DayStamp::kFreeInterval);
    return diff >= interval ? 0 : static_cast<int>(interval - diff);
}

// ------------------------------------------------------------------------------------------ daily bonus

void StartManager::checkBonusDay() {
    platform::SettingsStore* s = store();
    if (!s) return;
    const platform::DateTime now = utcNow();
    const std::int32_t c = DayStamp::dayOfYearStamp(now);
    if (!s->hasKey(PrefsKeys::kBonusDay)) {
        s->setInt(PrefsKeys::kBonusDay, 0);
        s->setInt(PrefsKeys::kLastFreeBonus, c);
        s->setInt(PrefsKeys::kYearFreeBonus, now.year);
        return;
    }
    const std::int32_t last = PrefsKeys::readIntOr(*s, PrefsKeys::kLastFreeBonus, c);
    const std::int32_t year = PrefsKeys::readIntOr(*s, PrefsKeys::kYearFreeBonus, now.year);
    logLine("daily bonus: year " + std::to_string(year) + ", anchor " + std::to_string(last) + ", now " +
            std::to_string(c) + ", day of year " + std::to_string(now.dayOfYear));

    // Wide: a tampered anchor must not overflow the difference.
    std::int64_t anchor = c;
    if (year != now.year) {
        payBonus();
    } else {
        const std::int64_t g = std::int64_t{c} - last;
        if (g >= 0 && g < kBonusPeriod) return;  // still the same period
        if (g >= kBonusPeriod && g < 2 * kBonusPeriod) {
            payBonus();
            // The next period is counted from the old anchor, so the grid stays fixed.
            anchor = std::int64_t{last} + kBonusPeriod;
        } else {
            // A missed period, or a clock that ran backwards: the cycle starts again.
            s->setInt(PrefsKeys::kBonusDay, 0);
        }
    }
    s->setInt(PrefsKeys::kLastFreeBonus, static_cast<std::int32_t>(anchor));
    s->setInt(PrefsKeys::kYearFreeBonus, now.year);
}

void StartManager::payBonus() {
    platform::SettingsStore* s = store();
    if (!s) return;
    const int stored = s->getInt(PrefsKeys::kBonusDay);
    const int t = std::clamp(stored, 0, static_cast<int>(kBonusCoins.size()) - 1);
    if (t != stored)
        logLine("stored \"bonusDay\" = " + std::to_string(stored) + " is out of range, using " +
                std::to_string(t));
    showPanelBonus(t);
    s->setInt(PrefsKeys::kBonusDay, t + 1 >= static_cast<int>(kBonusCoins.size()) ? 0 : t + 1);
}

void StartManager::showPanelBonus(int tipe) {
    const int t = std::clamp(tipe, 0, static_cast<int>(kBonusCoins.size()) - 1);
    const int amount = kBonusCoins[static_cast<std::size_t>(t)];
    if (textBonusDay) textBonusDay->text = langv ? langv->getTextBonusDay(t) : std::string();
    if (textCoinsBonusDay) textCoinsBonusDay->text = "+" + std::to_string(amount);
    setCoins(std::int64_t{coins} + amount);
    if (platform::SettingsStore* s = store()) s->setInt(PrefsKeys::kCoins, coins);
    // The balance texts keep the old value until the panel is closed.
    setShown(panelBonusDay, true);
    tipePanel = kPanelBonus;
    disablePSstart();
}

void StartManager::closeBonusDay() {
    vosprZvuk(kSoundReward);
    showCoins();
    setShown(panelBonusDay, false);
    tipePanel = 0;
    enablePSstart();
}

// ------------------------------------------------------------------------------------------ shop

void StartManager::onMagBut() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    if (audioSpace) audioSpace->stop();
    if (tipeCanvas == kCanvasGarage) hideGarage();
    if (tipeCanvas == kCanvasStart) {
        setShown(canvasStart, false);
        setShown(zemlya, false);
    }
    tipeCanvas = kCanvasMagazin;
    tipePanel = 0;
    if (uslFreeMagaz && videoReady()) {
        if (textPriceFree) textPriceFree->gameObject().setActive(false);
        setShown(iconMoviesFree, true);
        setShown(textMoviesFree, true);
    }
    setShown(canvasMagazin, true);
}

void StartManager::onButMagazFree() {
    vosprZvuk(kSoundClick);
    if (videoReady() && uslFreeMagaz) {
        setShown(panelMagFree, true);
        tipePanel = kPanelMagFree;
    }
}

void StartManager::onButBuyMagazMovies() {
    vosprZvuk(kSoundClick);
    if (zagruzka) zagruzka->showRewardAds(kRewardFreeGift);
}

void StartManager::onButBuyMagazMoviesCont() {
    vosprZvuk(kSoundReward);
    setCoins(std::int64_t{coins} + kFreeGiftCoins);
    if (platform::SettingsStore* s = store()) s->setInt(PrefsKeys::kCoins, coins);
    showCoins();
    setShown(panelMagFree, false);
    setShown(iconMagFree, false);
    tipePanel = 0;
    uslFreeMagaz = false;
    saveFree(0);
    if (textPriceFree) textPriceFree->gameObject().setActive(true);
    setShown(iconMoviesFree, false);
    setShown(textMoviesFree, false);
}

void StartManager::onButBuyMagazMoviesFail() {
    vosprZvuk(kSoundCancel);
    setShown(panelMagFree, false);
    setShown(iconMagFree, false);
    tipePanel = 0;
    uslFreeMagaz = false;
    if (textPriceFree) textPriceFree->gameObject().setActive(true);
    setShown(iconMoviesFree, false);
    setShown(textMoviesFree, false);
}

// ------------------------------------------------------------------------------------------ consent, rating

void StartManager::tintConsent(bool yes) {
    if (adsYes) adsYes->color = yes ? kTintChosen : kTintOther;
    if (adsNo) adsNo->color = yes ? kTintOther : kTintChosen;
}

void StartManager::onAdsBut() {
    if (tipePanel != kPanelNastr) {
        onCancelBut();
        return;
    }
    vosprZvuk(kSoundClick);
    platform::SettingsStore* s = store();
    tintConsent(s && PrefsKeys::hasAdsConsent(*s));
    setShown(panelNastr, false);
    setShown(panelAds, true);
    tipePanel = kPanelAds;
}

void StartManager::addAdsConsent() {
    vosprZvuk(kSoundClick);
    tintConsent(true);
    if (platform::SettingsStore* s = store()) s->setString(PrefsKeys::kIsAdsConsent, PrefsKeys::kYes);
    enablePSstart();
    tipePanel = 0;
    setShown(panelAds, false);
}

void StartManager::delAdsConsent() {
    vosprZvuk(kSoundClick);
    tintConsent(false);
    if (platform::SettingsStore* s = store()) s->setString(PrefsKeys::kIsAdsConsent, PrefsKeys::kNo);
    enablePSstart();
    tipePanel = 0;
    setShown(panelAds, false);
}

void StartManager::infoAdsConsent() {
    vosprZvuk(kSoundClick);
    setShown(panelAds, false);
    enablePSstart();
    tipePanel = 0;
    openUrl(MenuLinks::adsPrivacyUrl(store(), [this](const std::string& m) { logLine(m); }));
}

void StartManager::onSecurityBut() {
    if (guard()) return;
    vosprZvuk(kSoundClick);
    openUrl(MenuLinks::privacyUrl(store(), [this](const std::string& m) { logLine(m); }));
}

void StartManager::likeGameYes() {
    vosprZvuk(kSoundClick);
    auto log = [this](const std::string& m) { logLine(m); };
    switch (statusPanelRating) {
        case 0:
            if (textPanelRating && langv) textPanelRating->text = langv->getText6();
            statusPanelRating = 1;
            break;
        case 1:
            openUrl(MenuLinks::storeUrl(store(), log));
            setShown(panelLikeGame, false);
            tipePanel = 0;
            break;
        case 2:
            openUrl(MenuLinks::feedbackMailUrl(MenuLinks::feedbackEmail(store(), log)));
            setShown(panelLikeGame, false);
            tipePanel = 0;
            break;
        default:
            break;
    }
}

void StartManager::likeGameNo() {
    vosprZvuk(kSoundClick);
    if (statusPanelRating == 0) {
        if (textPanelRating && langv) textPanelRating->text = langv->getText7();
        statusPanelRating = 2;
    } else {
        statusPanelRating = 0;
        setShown(panelLikeGame, false);
        tipePanel = 0;
    }
}

}  // namespace game
