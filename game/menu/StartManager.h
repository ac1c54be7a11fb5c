// The menu's manager ("startScene"): the start screen with the turning Earth, the mode buttons, sound and
// language, the first-launch tips, the panel state machine and the back action; the garage with its
// models, upgrades and purchases; the daily bonus and the shop's free gift; consent, rating and the
// privacy links. The scene builder (game/scenes/menuScene.cpp) creates the objects and sets the fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "game/core/DayStamp.h"
#include "game/core/SceneNames.h"
#include "game/core/SputnikModels.h"

namespace engine {
class AudioSource;
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace platform {
class SettingsStore;
}

namespace game {

class LanguageScript;
class ZagruzkaScript;
class timerActiveScript;

class StartManager : public engine::SceneSingleton<StartManager> {
public:
    // Screens (`tipeCanvas`).
    static constexpr int kCanvasStart = 1;
    static constexpr int kCanvasGarage = 2;
    static constexpr int kCanvasMagazin = 3;

    // Panels (`tipePanel`) by screen; 0 is none.
    static constexpr int kPanelQuit = 1, kPanelNastr = 2, kPanelAds = 3, kPanelBonus = 4;           // start
    static constexpr int kPanelPodtv = 1, kPanelBuySputnik = 2, kPanelNoCoins = 3, kPanelLike = 4;  // garage
    static constexpr int kPanelMagFree = 1;                                                         // shop

    // One-shot sounds (`audioClip` indices).
    static constexpr int kSoundReward = 0;
    static constexpr int kSoundCancel = 2;
    static constexpr int kSoundClick = 3;
    static constexpr int kSoundHalf = 4;  // the one clip played at half volume
    static constexpr int kSoundUpgrade = 5;
    static constexpr int kSoundCount = 6;

    static constexpr int kTipSteps = 5;  // arrows and texts of the first-launch tips
    static constexpr int kStartEffects = 5;

    // Daily bonus amounts by day index 0..4.
    static constexpr std::array<int, 5> kBonusCoins{100, 200, 350, 500, 1000};
    static constexpr std::int64_t kBonusPeriod = 86400;
    static constexpr int kFreeGiftCoins = 200;
    // An upgrade at most this dear may be paid with a video.
    static constexpr int kMaxVideoPrice = 299;
    // Upgrades summed over a model's four parts beyond which the rating panel is offered (model 0) or
    // the next model unlocks.
    static constexpr int kLikeGameSum = 18;
    static constexpr int kUnlockSum = 27;
    static constexpr float kUnlockMessageTime = 1.3f;
    static constexpr std::array<int, SputnikModels::kModelCount> kSputnikPrice{0, 1000, 2000};
    static constexpr int kPriceLevels = SputnikModels::kMaxLevel;  // 19 prices: level L to L + 1
    // The coin button of the confirm panel beside the video button and alone (UI y grows downward).
    static constexpr float kPodtvBuyX = 100.0f;
    static constexpr float kPodtvButtonsY = 120.0f;

    // Reward kinds of the menu (ZagruzkaScript).
    static constexpr int kRewardUpgrade = 0;
    static constexpr int kRewardFreeGift = 1;

    StartManager();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // --- start screen and navigation
    void onStartGame();
    void onStartGameGonki();
    void onStartGameOnline();
    void onNastrBut();
    void onZvukBut();
    void onLangvBut();
    void onPodsk();
    void showPanelQuit();
    void closePanelQuit();
    void closeAplication();
    void onCancelBut();
    void vosprZvuk(int c);
    void disablePSstart();
    void enablePSstart();

    // --- garage
    void onGaragBut();
    void onLeftBut();
    void onRightBut();
    void onRulUpgrade() { askUpgrade(SputnikModels::kRotateSpeed); }
    void onSpeedUpgrade() { askUpgrade(SputnikModels::kSpeed); }
    void onSheetUpgrade() { askUpgrade(SputnikModels::kSheet); }
    void onBatUpgrade() { askUpgrade(SputnikModels::kTimeBattary); }
    void onPodtvBuy();
    void onVideoPodtv();
    void onPodtvBuyVideo();
    void failVideoPodtv();
    void setPanelBuySputnik();
    void onBuySputnik();
    void setPanelNoCoins();
    // The no-coins panel's way to the shop: closes the panel, then opens the shop.
    void onGoStore();
    void disableUnlockPanel();
    void viborSputnikGarage();
    void zapolnitDetali(int tipe, int level);
    void setPanelPodtv(int tipeParam, int level);
    // Free rewards: kind 0 the shop's gift ("lastFree"), kind 1 the upgrade for a video ("lastFreeDetal").
    bool getIsFree(int tipe);
    void saveFree(int tipe);

    // --- daily bonus and shop
    void showPanelBonus(int tipe);
    void closeBonusDay();
    void onMagBut();
    // The shop's gift item.
    void onButMagazFree();
    void onButBuyMagazMovies();
    void onButBuyMagazMoviesCont();
    void onButBuyMagazMoviesFail();

    // --- consent, rating, privacy
    void onAdsBut();
    void addAdsConsent();
    void delAdsConsent();
    void infoAdsConsent();
    void onSecurityBut();
    void likeGameYes();
    void likeGameNo();

    // Price of raising a part of the shown model from `level`; 0 at the maximum.
    int price(int level) const;
    // The shown model's four level fields in part order.
    int levelOf(int tipe) const;
    // Seconds until the shop's gift is due again (0 when it is).
    int secondsToFreeGift() const;

    // ---------------------------------------------------------------- fields (set by the scene)
    int coins = 0;
    engine::UIText* tCoins = nullptr;
    engine::UIText* tCoinsGarage = nullptr;
    engine::UIText* tCoinsMagaz = nullptr;
    engine::GameObject* canvasStart = nullptr;
    engine::GameObject* zemlya = nullptr;
    engine::UIImage* butZvuk = nullptr;
    std::array<std::string, 2> volumSprits{};  // 0 sound on, 1 sound off
    std::array<engine::GameObject*, kStartEffects> psButStart{};
    engine::GameObject* canvasGarage = nullptr;
    engine::GameObject* cube = nullptr;
    engine::GameObject* canvasMagazin = nullptr;
    engine::GameObject* panelQuit = nullptr;
    engine::GameObject* panelNastr = nullptr;
    engine::GameObject* panelAds = nullptr;
    std::array<std::string, kSoundCount> audioClip{};
    engine::AudioSource* audio = nullptr;
    engine::AudioSource* audioSpace = nullptr;
    int tipeCanvas = kCanvasStart;
    int tipePanel = 0;
    int tipeSputnik = 0;
    // The scene's audio listener is the engine's one listener (engine().audio()).
    LanguageScript* langv = nullptr;
    ZagruzkaScript* zagruzka = nullptr;
    engine::GameObject* imageTen = nullptr;
    std::array<engine::GameObject*, kTipSteps> imStrelka{};
    std::array<engine::GameObject*, kTipSteps> textPodsk{};
    engine::GameObject* tPodsk = nullptr;
    int podskCount = -1;
    // The race and online buttons, enabled once their scenes exist.
    engine::UIButton* butStartGonki = nullptr;
    engine::UIButton* butStartOnline = nullptr;

    // Garage.
    engine::UIText* textNameSputnik = nullptr;
    std::array<engine::GameObject*, SputnikModels::kModelCount> sputnik{};
    engine::GameObject* butLeft = nullptr;
    engine::GameObject* butRight = nullptr;
    engine::GameObject* secret = nullptr;
    engine::GameObject* secret2 = nullptr;
    engine::UIImage* progressRul = nullptr;
    engine::UIImage* progressSpeed = nullptr;
    engine::UIImage* progressShet = nullptr;
    engine::UIImage* progressBat = nullptr;
    std::array<timerActiveScript*, SputnikModels::kRespectCount> butDetaliPS{};
    std::array<engine::UIText*, SputnikModels::kRespectCount> detaliPrice{};
    std::array<engine::GameObject*, SputnikModels::kRespectCount> detaliIconPrice{};
    engine::GameObject* unlockSputnik = nullptr;
    engine::UIText* textUnlockSputnik = nullptr;
    engine::GameObject* podtvPanel = nullptr;
    engine::UIImage* imagePanelPodtv = nullptr;
    engine::UIText* textLevelPodtv = nullptr;
    engine::GameObject* butPodtvBuy = nullptr;
    engine::UIText* textButPodtvBuy = nullptr;
    engine::GameObject* butPodtvVideo = nullptr;
    int buyTipe = 0;
    int buyLevel = 0;
    engine::GameObject* panelBuySputnik = nullptr;
    engine::UIText* textPanelBuySputnik = nullptr;
    engine::UIText* pricePanelBuySputnik = nullptr;
    engine::GameObject* butBuySputnik = nullptr;
    engine::UIText* textButBuySputnik = nullptr;
    engine::UIText* priceButBuySputnik = nullptr;
    engine::GameObject* butRull = nullptr;
    engine::GameObject* butSpeed = nullptr;
    engine::GameObject* butSheet = nullptr;
    engine::GameObject* butBat = nullptr;
    std::array<std::string, SputnikModels::kRespectCount> detali{};  // part pictures (sprite ids)
    engine::GameObject* panelNoCoins = nullptr;
    engine::GameObject* panelLikeGame = nullptr;
    bool openSputnik = false;
    bool buySputnik = false;
    int rotateSpeedL = 0;
    int speedL = 0;
    int sheetL = 0;
    int timeBattaryL = 0;
    // Upgrade prices per model: entry L raises a part from level L to L + 1.
    std::array<std::array<int, kPriceLevels>, SputnikModels::kModelCount> PRC{};

    // Daily bonus and shop.
    engine::GameObject* panelBonusDay = nullptr;
    engine::UIText* textBonusDay = nullptr;
    engine::UIText* textCoinsBonusDay = nullptr;
    engine::UIText* textPriceFree = nullptr;
    engine::GameObject* iconMoviesFree = nullptr;
    engine::GameObject* textMoviesFree = nullptr;
    engine::GameObject* iconMagFree = nullptr;
    bool uslFreeMagaz = false;
    engine::GameObject* panelMagFree = nullptr;

    // Consent and rating.
    engine::UIImage* adsYes = nullptr;
    engine::UIImage* adsNo = nullptr;
    int statusPanelRating = 0;
    engine::UIText* textPanelRating = nullptr;

private:
    platform::SettingsStore* store() const;
    platform::DateTime utcNow() const;
    void logLine(const std::string& line) const;
    bool videoReady() const;
    // The guard of the menu's buttons: with a panel open, only the back action runs (true).
    bool guard();
    void setCoins(std::int64_t value);
    void showCoins();
    void openConsentPanel();
    void checkBonusDay();
    void payBonus();
    void askUpgrade(int tipe);
    void grantUpgrade();
    void afterUpgrade();
    int& levelField(int tipe);
    void startSpace();
    void showStartScreen();
    void hideGarage();
    void setShown(engine::GameObject* g, bool shown);
    void setPodtvButtons(bool withVideo);
    void setBuyTexts(int model);
    void openUrl(const std::string& url);
    void tintConsent(bool yes);
    void loadScene(const char* name);
    void setModeButton(engine::UIButton* b, bool on);

    bool isInstance_ = false;
};

}  // namespace game
