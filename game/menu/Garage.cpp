// The garage's rules: choosing a model, its parts' levels and prices, upgrades and purchases.
#include "game/menu/Garage.h"

#include <algorithm>
#include <cstdint>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Feedback.h"
#include "engine/Ui.h"
#include "game/core/PrefsKeys.h"
#include "game/menu/LanguageScript.h"
#include "game/menu/StartManager.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/menu/timerActiveScript.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

// One row per model, shared by its four parts. Model 1 at level 2 pays 430 for the next level,
// whichever part it is.
constexpr std::array<std::array<int, Garage::kPriceLevels>, SputnikModels::kModelCount> kPrices{{
    {70, 115, 285, 315, 340, 370, 400, 430, 460, 500, 540, 585, 630, 670, 715, 785, 860, 930, 1000},
    {110, 170, 430, 470, 515, 560, 600, 640, 685, 750, 815, 880, 940, 1000, 1070, 1180, 1285, 1390, 1400},
    {140, 230, 570, 630, 685, 740, 800, 860, 915, 1000, 1085, 1170, 1260, 1340, 1430, 1570, 1715, 1860, 2000},
}};

// Fill of a part's progress bar from its flight value: offset and span per part.
constexpr float kFillBase[SputnikModels::kRespectCount] = {100.0f, 3.0f, 2.0f, 20.0f};
// Both arrays follow the part order of the bars in zapolnitDetali. For part 1 a value of 3.0 gives
// (3.0 - 3.0) / 3.125 + 0.1 = 0.1, and 5.8125 gives 1.0.
constexpr float kFillSpan[SputnikModels::kRespectCount] = {100.0f, 3.125f, 10.0f, 31.25f};
// Keeps a tenth of the bar filled when a part's value equals its base, so it doesn't look empty.
constexpr float kFillOffset = 0.1f;

std::string unlockText(int model) {
    return std::string(SputnikModels::name(model)) + " is unlocked";
}
std::string buyText(int model) {
    return std::string("BUY ") + SputnikModels::name(model);
}

}  // namespace

Garage::Garage(StartManager& manager) : PRC(kPrices), m_(manager) {}

// Without a store or a stored choice tipeSputnik keeps its value. Nothing is drawn here;
// viborSputnikGarage does that when the garage opens.
void Garage::readStoredModel() {
    platform::SettingsStore* s = m_.store();
    if (s && s->hasKey(PrefsKeys::kTipeSputnik))
        tipeSputnik = PrefsKeys::readTipeSputnik(*s, [this](const std::string& m) { m_.logLine(m); });
}

// Returns the live field, so a write through it changes the shown model's level. An out-of-range
// part is clamped first, and the fourth part falls to the default case.
int& Garage::levelField(int tipe) {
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

// The const is cast away only to share levelField's switch; the level is copied out and nothing is
// written.
int Garage::levelOf(int tipe) const {
    return const_cast<Garage*>(this)->levelField(tipe);
}

// Goes by tipeSputnik, so the answer changes with the model on show. Level 18 is the last with a
// price (1000 for model 0); 19 gives 0, which would pass any coin check, so callers test for the
// top level first.
int Garage::price(int level) const {
    if (level < 0 || level >= kPriceLevels) return 0;
    return PRC[static_cast<std::size_t>(SputnikModels::clampModel(tipeSputnik))]
              [static_cast<std::size_t>(level)];
}

void Garage::hide() {
    StartManager::setShown(canvasGarage, false);
    StartManager::setShown(cube, false);
    StartManager::setShown(podtvPanel, false);
    StartManager::setShown(panelBuySputnik, false);
    StartManager::setShown(panelNoCoins, false);
    for (engine::GameObject* g : sputnik) StartManager::setShown(g, false);
}

// tipePanel decides the step: 0 means no panel is open and the garage itself closes, otherwise
// just the open panel goes and the garage stays.
void Garage::back() {
    const int panel = m_.tipePanel;
    if (panel == 0) {
        m_.vosprZvuk(StartManager::kSoundCancel);
        StartManager::setShown(canvasGarage, false);
        StartManager::setShown(cube, false);
        for (engine::GameObject* g : sputnik) StartManager::setShown(g, false);
        m_.startScreen.show();
    } else if (panel >= StartManager::kPanelPodtv && panel <= StartManager::kPanelLike) {
        m_.vosprZvuk(StartManager::kSoundCancel);
        // Indexed by panel number less one, so the order here must match the constants from
        // kPanelPodtv to kPanelLike, counted from 1. The rating panel belongs to consentRating but
        // is closed here because it opens over the garage.
        engine::GameObject* panels[] = {podtvPanel, panelBuySputnik, panelNoCoins,
                                        m_.consentRating.panelLikeGame};
        StartManager::setShown(panels[panel - 1], false);
        m_.tipePanel = 0;
    }
}

void Garage::onGaragBut() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    m_.startScreen.stopSpace();
    // onPodtvBuyVideo checks this value before it grants an upgrade, so it has to be set whenever
    // the garage is entered.
    m_.tipeCanvas = StartManager::kCanvasGarage;
    m_.startScreen.hide();
    StartManager::setShown(canvasGarage, true);
    StartManager::setShown(cube, true);
    viborSputnikGarage();
    m_.tipePanel = 0;
    StartManager::setShown(podtvPanel, false);
    StartManager::setShown(panelBuySputnik, false);
    StartManager::setShown(panelNoCoins, false);
}

// The model indexes the price table unchecked; callers pass a clamped one.
void Garage::setBuyTexts(int model) {
    if (textButBuySputnik) textButBuySputnik->text = buyText(model);
    if (priceButBuySputnik)
        priceButBuySputnik->text = std::to_string(kSputnikPrice[static_cast<std::size_t>(model)]);
}

// Redraws the whole garage for tipeSputnik: the model on stage, its open and bought flags, the buy
// button, the unlock hint, and last the four parts. Called on entry, on each change of model and
// after a purchase.
void Garage::viborSputnikGarage() {
    // Clears the previous model's levels. Each zapolnitDetali call below refreshes the covers of
    // all four parts, so parts not yet read count as level 0 until the last pass puts them right.
    rotateSpeedL = speedL = sheetL = timeBattaryL = 0;
    tipeSputnik = SputnikModels::clampModel(tipeSputnik);
    const int m = tipeSputnik;
    if (textNameSputnik) textNameSputnik->text = SputnikModels::name(m);
    StartManager::setShown(butLeft, m != 0);
    StartManager::setShown(butRight, m != SputnikModels::kModelCount - 1);
    for (int i = 0; i < SputnikModels::kModelCount; ++i)
        StartManager::setShown(sputnik[static_cast<std::size_t>(i)], i == m);

    platform::SettingsStore* s = m_.store();
    // Reads a flag and writes the default when the key is missing: 1 for model 0, 0 for the
    // others. Without a store model 0 alone is open and bought.
    auto flag = [&](const std::string& key) {
        const int def = m == 0 ? 1 : 0;
        if (!s) return def == 1;
        if (!s->hasKey(key)) {
            s->setInt(key, def);
            return def == 1;
        }
        // Model 0 is the player's from the start; a store that says otherwise has been tampered with.
        if (m == 0 && s->getInt(key) != 1) {
            m_.logLine("stored \"" + key + "\" denies model 0, which is always open and bought");
            return true;
        }
        return s->getInt(key) == 1;
    };
    openSputnik = flag(PrefsKeys::openSputnik(m));
    buySputnik = flag(PrefsKeys::buySputnik(m));

    // Browsing is choosing: stopping at a model that is open and bought makes it the one flown,
    // while any other leaves the stored choice alone.
    if (openSputnik && buySputnik && s) s->setInt(PrefsKeys::kTipeSputnik, m);

    if (openSputnik) {
        StartManager::setShown(secret, false);
        StartManager::setShown(secret2, false);
        if (buySputnik) {
            StartManager::setShown(butBuySputnik, false);
        } else {
            setBuyTexts(m);
            StartManager::setShown(butBuySputnik, true);
        }
    } else {
        // Undoes the loop above, which showed this model; the two secret objects are shown
        // instead.
        StartManager::setShown(sputnik[static_cast<std::size_t>(m)], false);
        StartManager::setShown(secret, true);
        StartManager::setShown(secret2, true);
        // The button names the model it buys (it would otherwise keep the last model's texts), and goes
        // once the model is bought: a second press would charge the price again for nothing.
        setBuyTexts(m);
        StartManager::setShown(butBuySputnik, !buySputnik);
    }
    // Opening and buying are separate flags. A model bought while still locked gets no upgrade
    // buttons until it is open too.
    const bool upgrades = openSputnik && buySputnik;
    for (engine::GameObject* b : {butRull, butSpeed, butSheet, butBat}) StartManager::setShown(b, upgrades);
    // Only an open, bought model is ever stored as the one flown.
    StartManager::setShown(flyingMark, upgrades);
    if (textLockedSputnik) {
        StartManager::setShown(&textLockedSputnik->gameObject(), !openSputnik);
        // Progress is read from the model before this one, so model 0 has none to show.
        if (!openSputnik && m > 0) {
            int done = 0;
            if (s)
                for (int k = 0; k < SputnikModels::kRespectCount; ++k)
                    if (s->hasKey(PrefsKeys::upgradeLevel(k, m - 1)))
                        done += PrefsKeys::readLevel(*s, k, m - 1,
                                                     [this](const std::string& l) { m_.logLine(l); });
            // afterUpgrade opens the next model when the sum exceeds 27, so 28 upgrades are
            // needed. Levels 10, 9, 5 and 3 give 27 of 28; a larger sum is capped at 28.
            const int need = kUnlockSum + 1;
            const std::string previous = SputnikModels::name(m - 1);
            textLockedSputnik->text =
                m_.langv ? m_.langv->getTextUnlockHow(previous, std::min(done, need), need) : previous;
        }
    }

    for (int k = 0; k < SputnikModels::kRespectCount; ++k) {
        int level = 0;
        if (s) {
            const std::string key = PrefsKeys::upgradeLevel(k, m);
            if (!s->hasKey(key)) s->setInt(key, 0);
            level = PrefsKeys::readLevel(*s, k, m, [this](const std::string& line) { m_.logLine(line); });
        }
        // Must come before zapolnitDetali, which takes the bar's value from this field and not
        // from its argument.
        levelField(k) = level;
        zapolnitDetali(k, level);
    }
}

// Draws one part's bar, price and level. The bar uses the stored field while the price and text
// use `level`, so the caller has to update the field first. Levels count from 0 but are shown from
// 1: level 0 reads 1 and level 19 reads 20.
void Garage::zapolnitDetali(int tipe, int level) {
    const int k = SputnikModels::clampRespect(tipe);
    const int m = SputnikModels::clampModel(tipeSputnik);
    engine::UIImage* bars[] = {progressRul, progressSpeed, progressShet, progressBat};
    const float value = SputnikModels::value(k, m, levelField(k));
    if (engine::UIImage* bar = bars[k]) bar->fillAmount = (value - kFillBase[k]) / kFillSpan[k] + kFillOffset;
    engine::UIText* priceText = detaliPrice[static_cast<std::size_t>(k)];
    engine::GameObject* icon = detaliIconPrice[static_cast<std::size_t>(k)];
    if (level >= SputnikModels::kMaxLevel) {
        if (priceText) priceText->text = "MAX";
        StartManager::setShown(icon, false);
    } else {
        if (priceText) priceText->text = std::to_string(price(std::max(level, 0)));
        StartManager::setShown(icon, true);
    }
    if (engine::UIText* t = detaliLevel[static_cast<std::size_t>(k)])
        t->text = (m_.langv ? m_.langv->getTextLevel() : std::string("LEVEL")) + " " +
                  std::to_string(std::clamp(level, 0, SputnikModels::kMaxLevel) + 1) + " / " +
                  std::to_string(SputnikModels::kLevelCount);
    refreshUpgrades();
}

// Has to run again whenever coins or levels change. Model 0's part at level 2 costs 285, so 284
// coins leave its cover on and 285 take it off.
void Garage::refreshUpgrades() {
    for (int k = 0; k < SputnikModels::kRespectCount; ++k) {
        const int level = levelOf(k);
        const bool payable = level < SputnikModels::kMaxLevel && m_.coins >= price(std::max(level, 0));
        StartManager::setShown(upgradeShort[static_cast<std::size_t>(k)], !payable);
    }
}

void Garage::onLeftBut() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    // At the first model the click still sounds but nothing is redrawn.
    if (tipeSputnik > 0) {
        --tipeSputnik;
        viborSputnikGarage();
    }
}

void Garage::onRightBut() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    if (tipeSputnik < SputnikModels::kModelCount - 1) {
        ++tipeSputnik;
        viborSputnikGarage();
    }
}

// Three outcomes: nothing at the top level, the no-coins panel when the price is out of reach, or
// the confirm panel. Nothing is charged until onPodtvBuy.
void Garage::askUpgrade(int tipe) {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    const int level = levelOf(tipe);
    if (level >= SputnikModels::kMaxLevel) return;
    if (m_.coins < price(level))
        setPanelNoCoins();
    else
        setPanelPodtv(tipe, level);
}

// Without the video button the coin button moves to the centre, x = 0; with it, it sits at
// kPodtvBuyX to leave room.
void Garage::setPodtvButtons(bool withVideo) {
    StartManager::setShown(butPodtvVideo, withVideo);
    if (butPodtvBuy)
        if (auto* r = butPodtvBuy->getComponent<engine::UIRect>())
            r->anchoredPosition = engine::Vec2(withVideo ? kPodtvBuyX : 0.0f, kPodtvButtonsY);
}

// Remembers the part and level in buyTipe and buyLevel; onPodtvBuy and grantUpgrade work from
// these, not from the button pressed.
void Garage::setPanelPodtv(int tipeParam, int level) {
    if (podtvPanel)
        if (auto* a = podtvPanel->getComponent<engine::AudioSource>()) a->play();
    m_.tipePanel = StartManager::kPanelPodtv;
    buyTipe = SputnikModels::clampRespect(tipeParam);
    if (imagePanelPodtv) imagePanelPodtv->sprite = detali[static_cast<std::size_t>(buyTipe)];
    StartManager::setShown(podtvPanel, true);
    // Keeps the level within the price table, 0 to 18.
    buyLevel = std::clamp(level, 0, kPriceLevels - 1);
    // For model 0 the levels 0 to 2 cost 70, 115 and 285 and fall under the video limit of 299;
    // level 3 costs 315 and takes coins only.
    const int p = price(buyLevel);
    // Only cheap upgrades are offered for a video, and only when one is ready and the six hours are up;
    // the order matters, as the first look at the offer creates its stamp.
    const bool withVideo = p <= kMaxVideoPrice && m_.videoReady() && m_.getIsFree(1);
    setPodtvButtons(withVideo);
    if (textLevelPodtv)
        textLevelPodtv->text = (m_.langv ? m_.langv->getTextLevel() : std::string("LEVEL")) + " " +
                               std::to_string(buyLevel + 1) + " / " +
                               std::to_string(SputnikModels::kLevelCount);
    if (textButPodtvBuy) textButPodtvBuy->text = std::to_string(p);
}

// Checks the coins again at the moment of paying. If they fall short, the confirm panel closes
// before the no-coins one opens, as tipePanel can name just one panel.
void Garage::onPodtvBuy() {
    const int p = price(buyLevel);
    if (m_.coins < p) {
        StartManager::setShown(podtvPanel, false);
        m_.tipePanel = 0;
        m_.vosprZvuk(StartManager::kSoundClick);
        setPanelNoCoins();
        return;
    }
    // The charge comes first because grantUpgrade stores the balance and redraws the covers from
    // it.
    m_.setCoins(std::int64_t{m_.coins} - p);
    grantUpgrade();
}

// The common end of both ways to pay, coins and video. It takes no payment itself, so the caller
// must have settled that.
void Garage::grantUpgrade() {
    m_.vosprZvuk(StartManager::kSoundUpgrade);
    StartManager::setShown(podtvPanel, false);
    m_.tipePanel = 0;
    const int m = SputnikModels::clampModel(tipeSputnik);
    // A reference, so the assignment below raises the level that zapolnitDetali, the stage effect
    // and afterUpgrade then read.
    int& field = levelField(buyTipe);
    field = std::min(field + 1, SputnikModels::kMaxLevel);
    if (platform::SettingsStore* s = m_.store()) s->setInt(PrefsKeys::upgradeLevel(buyTipe, m), field);
    zapolnitDetali(buyTipe, buyLevel + 1);
    if (timerActiveScript* fx = butDetaliPS[static_cast<std::size_t>(buyTipe)]) fx->startAct();
    showUpgradeOnStage(m, field);
    if (platform::SettingsStore* s = m_.store()) s->setInt(PrefsKeys::kCoins, m_.coins);
    m_.showCoins();
    // Runs after the level is raised, since its thresholds are compared with the new sum.
    afterUpgrade();
}

void Garage::showUpgradeOnStage(int model, int level) {
    // For the front end only: a burst at the model and the part's new level rising over it.
    const engine::GameObject* shown = sputnik[static_cast<std::size_t>(SputnikModels::clampModel(model))];
    // No effect is posted while the model is hidden, for example when it is locked.
    if (!shown || !shown->activeInHierarchy()) return;
    engine::FeedbackEvent fx;
    fx.kind = engine::FeedbackEvent::Kind::Upgraded;
    fx.position = shown->transform().position();
    // The level as the player sees it, counted from 1: a part raised from 2 to 3 is announced as
    // 4.
    fx.amount = std::clamp(level, 0, SputnikModels::kMaxLevel) + 1;
    const std::size_t k = static_cast<std::size_t>(SputnikModels::clampRespect(buyTipe));
    fx.label = (m_.langv ? m_.langv->get(m_.langv->part[k]) + "  " + m_.langv->getTextLevel() : "LEVEL") +
               " " + std::to_string(fx.amount);
    m_.engine().feedback().post(fx, m_.engine().time().time);
}

// Compares the shown model's four levels with two thresholds. Both results are remembered in the
// store, so without one nothing happens.
void Garage::afterUpgrade() {
    platform::SettingsStore* s = m_.store();
    if (!s) return;
    const int sum = rotateSpeedL + speedL + sheetL + timeBattaryL;
    const int m = SputnikModels::clampModel(tipeSputnik);
    // The key is written as the panel is offered, whatever the player answers, so the offer comes
    // once. It takes 19 upgrades, as the sum must exceed 18.
    if (m == 0 && !s->hasKey(PrefsKeys::kLikeGame) && sum > kLikeGameSum) {
        s->setInt(PrefsKeys::kLikeGame, 1);
        m_.consentRating.offerRating();
    }
    // Model 0 unlocks model 1, model 1 unlocks model 2.
    if (m < SputnikModels::kModelCount - 1 && sum > kUnlockSum) {
        const std::string key = PrefsKeys::openSputnik(m + 1);
        // The stored flag keeps the unlock message from returning with every later upgrade past
        // the threshold.
        if (s->getInt(key) != 1) {
            s->setInt(key, 1);
            if (textUnlockSputnik) textUnlockSputnik->text = unlockText(m + 1);
            StartManager::setShown(unlockSputnik, true);
            // Drops a timer still pending from an earlier message, which would otherwise hide this
            // one too soon.
            m_.cancelInvoke("disableUnlockPanel");
            m_.invoke("disableUnlockPanel", kUnlockMessageTime, [this] { disableUnlockPanel(); });
        }
    }
}

void Garage::disableUnlockPanel() {
    StartManager::setShown(unlockSputnik, false);
}

// Only asks for the video. The confirm panel stays open, and the level changes when the reward
// reaches onPodtvBuyVideo.
void Garage::onVideoPodtv() {
    m_.vosprZvuk(StartManager::kSoundClick);
    if (m_.zagruzka) m_.zagruzka->showRewardAds(ZagruzkaScript::kRewardGarageUpgrade);
}

void Garage::onPodtvBuyVideo() {
    // Only the confirm panel asks for this reward; anything else would grant a stray upgrade.
    if (m_.tipeCanvas != StartManager::kCanvasGarage || levelOf(buyTipe) >= SputnikModels::kMaxLevel) {
        m_.logLine("upgrade video paid with no upgrade to grant");
        return;
    }
    // The same offer number that setPanelPodtv tests with getIsFree. No coins are charged on this
    // path.
    m_.saveFree(1);
    grantUpgrade();
}

// Leaves the confirm panel open with the coin button alone, so the upgrade can still be paid for
// with coins.
void Garage::failVideoPodtv() {
    m_.vosprZvuk(StartManager::kSoundCancel);
    setPodtvButtons(false);
}

// Asks before buying the shown model. A locked model may be bought as well; openSputnik is not
// consulted.
void Garage::setPanelBuySputnik() {
    if (m_.guard()) return;
    const int m = SputnikModels::clampModel(tipeSputnik);
    if (m == 0) return;  // never for sale: it is the player's from the start
    const int p = kSputnikPrice[static_cast<std::size_t>(m)];
    if (m_.coins < p) {
        m_.vosprZvuk(StartManager::kSoundClick);
        setPanelNoCoins();
        return;
    }
    if (panelBuySputnik)
        if (auto* a = panelBuySputnik->getComponent<engine::AudioSource>()) a->play();
    m_.tipePanel = StartManager::kPanelBuySputnik;
    if (textPanelBuySputnik) textPanelBuySputnik->text = buyText(m);
    if (pricePanelBuySputnik) pricePanelBuySputnik->text = std::to_string(p);
    StartManager::setShown(panelBuySputnik, true);
}

// Repeats the checks of setPanelBuySputnik, because the coins are taken here. With 1000 coins
// model 1 can be bought and leaves 0.
void Garage::onBuySputnik() {
    const int m = SputnikModels::clampModel(tipeSputnik);
    const int p = kSputnikPrice[static_cast<std::size_t>(m)];
    if (m == 0) return;
    if (m_.coins < p) {
        StartManager::setShown(panelBuySputnik, false);
        m_.tipePanel = 0;
        m_.vosprZvuk(StartManager::kSoundClick);
        setPanelNoCoins();
        return;
    }
    m_.vosprZvuk(StartManager::kSoundUpgrade);
    StartManager::setShown(panelBuySputnik, false);
    m_.tipePanel = 0;
    // Has to precede the store writes below, which save m_.coins as the new balance.
    m_.setCoins(std::int64_t{m_.coins} - p);
    m_.showCoins();
    if (platform::SettingsStore* s = m_.store()) {
        s->setInt(PrefsKeys::buySputnik(m), 1);
        s->setInt(PrefsKeys::kCoins, m_.coins);
    }
    // Reads the bought flag back from the store, so it must follow the write. The buy button then
    // goes, and if the model is open its upgrades appear and it becomes the one flown.
    viborSputnikGarage();
}

// Overwrites tipePanel, so a caller with another panel open closes that one first; back() could
// not reach it afterwards.
void Garage::setPanelNoCoins() {
    if (panelNoCoins)
        if (auto* a = panelNoCoins->getComponent<engine::AudioSource>()) a->play();
    m_.tipePanel = StartManager::kPanelNoCoins;
    StartManager::setShown(panelNoCoins, true);
}

// Closes the panel and clears tipePanel before the shop opens, so no garage panel is still marked
// as open there.
void Garage::onGoStore() {
    StartManager::setShown(panelNoCoins, false);
    m_.tipePanel = 0;
    m_.bonusShop.onMagBut();
}

}  // namespace game
