// The menu's manager ("startScene"): the scene's instance, the screen and panel state machine with the
// back action, the balance and the one-shot sounds, and the public actions the buttons and tests call.
// The content is in its four parts: the start screen with the tips (StartScreen), the garage (Garage),
// the daily bonus and the shop (BonusAndShop), consent and rating (ConsentAndRating). The scene builder
// (game/scenes/menuScene.cpp) creates the objects and sets the fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "game/core/SputnikModels.h"
#include "game/menu/BonusAndShop.h"
#include "game/menu/ConsentAndRating.h"
#include "game/menu/Garage.h"
#include "game/menu/StartScreen.h"

namespace engine {
class AudioSource;
class UIText;
}  // namespace engine

namespace platform {
class SettingsStore;
struct DateTime;
}  // namespace platform

namespace game {

class LanguageScript;
class ZagruzkaScript;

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

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // --- start screen and navigation
    void onStartGame() { startScreen.onStartGame(); }
    void onStartGameGonki() { startScreen.onStartGameGonki(); }
    void onStartGameOnline() { startScreen.onStartGameOnline(); }
    void onNastrBut() { startScreen.onNastrBut(); }
    void onZvukBut() { startScreen.onZvukBut(); }
    void onLangvBut() { startScreen.onLangvBut(); }
    void onPodsk() { startScreen.onPodsk(); }
    void showPanelQuit() { startScreen.showPanelQuit(); }
    void closePanelQuit() { startScreen.closePanelQuit(); }
    void closeAplication() { startScreen.closeAplication(); }
    // The back action (the back key, and every close and back button): by screen and open panel.
    void onCancelBut();
    void vosprZvuk(int c);
    void disablePSstart() { startScreen.disablePSstart(); }
    void enablePSstart() { startScreen.enablePSstart(); }

    // --- garage
    void onGaragBut() { garage.onGaragBut(); }
    void onLeftBut() { garage.onLeftBut(); }
    void onRightBut() { garage.onRightBut(); }
    void onRulUpgrade() { garage.askUpgrade(SputnikModels::kRotateSpeed); }
    void onSpeedUpgrade() { garage.askUpgrade(SputnikModels::kSpeed); }
    void onSheetUpgrade() { garage.askUpgrade(SputnikModels::kSheet); }
    void onBatUpgrade() { garage.askUpgrade(SputnikModels::kTimeBattary); }
    void onPodtvBuy() { garage.onPodtvBuy(); }
    void onVideoPodtv() { garage.onVideoPodtv(); }
    void onPodtvBuyVideo() { garage.onPodtvBuyVideo(); }
    void failVideoPodtv() { garage.failVideoPodtv(); }
    void setPanelBuySputnik() { garage.setPanelBuySputnik(); }
    void onBuySputnik() { garage.onBuySputnik(); }
    void setPanelNoCoins() { garage.setPanelNoCoins(); }
    // The no-coins panel's way to the shop: closes the panel, then opens the shop.
    void onGoStore() { garage.onGoStore(); }
    void disableUnlockPanel() { garage.disableUnlockPanel(); }
    void viborSputnikGarage() { garage.viborSputnikGarage(); }
    void zapolnitDetali(int tipe, int level) { garage.zapolnitDetali(tipe, level); }
    void setPanelPodtv(int tipeParam, int level) { garage.setPanelPodtv(tipeParam, level); }
    // Free rewards: kind 0 the shop's gift ("lastFree"), kind 1 the upgrade for a video ("lastFreeDetal").
    bool getIsFree(int tipe);
    void saveFree(int tipe);

    // --- daily bonus and shop
    void showPanelBonus(int tipe) { bonusShop.showPanelBonus(tipe); }
    void closeBonusDay() { bonusShop.closeBonusDay(); }
    void onMagBut() { bonusShop.onMagBut(); }
    // The shop's gift item.
    void onButMagazFree() { bonusShop.onButMagazFree(); }
    void onButBuyMagazMovies() { bonusShop.onButBuyMagazMovies(); }
    void onButBuyMagazMoviesCont() { bonusShop.onButBuyMagazMoviesCont(); }
    void onButBuyMagazMoviesFail() { bonusShop.onButBuyMagazMoviesFail(); }

    // --- consent, rating, privacy
    void onAdsBut() { consentRating.onAdsBut(); }
    void addAdsConsent() { consentRating.addAdsConsent(); }
    void delAdsConsent() { consentRating.delAdsConsent(); }
    void infoAdsConsent() { consentRating.infoAdsConsent(); }
    void onSecurityBut() { consentRating.onSecurityBut(); }
    void likeGameYes() { consentRating.likeGameYes(); }
    void likeGameNo() { consentRating.likeGameNo(); }

    // Price of raising a part of the shown model from `level`; 0 at the maximum.
    int price(int level) const { return garage.price(level); }
    // The shown model's four level fields in part order.
    int levelOf(int tipe) const { return garage.levelOf(tipe); }
    // Seconds until the shop's gift is due again (0 when it is).
    int secondsToFreeGift() const { return bonusShop.secondsToFreeGift(); }

    // ---------------------------------------------------------------- fields (set by the scene)
    int coins = 0;
    engine::UIText* tCoins = nullptr;
    engine::UIText* tCoinsGarage = nullptr;
    engine::UIText* tCoinsMagaz = nullptr;
    std::array<std::string, kSoundCount> audioClip{};
    engine::AudioSource* audio = nullptr;
    int tipeCanvas = kCanvasStart;
    int tipePanel = 0;
    // The scene's audio listener is the engine's one listener (engine().audio()).
    LanguageScript* langv = nullptr;
    ZagruzkaScript* zagruzka = nullptr;

    // The parts, with the fields of their own objects.
    StartScreen startScreen{*this};
    Garage garage{*this};
    BonusAndShop bonusShop{*this};
    ConsentAndRating consentRating{*this};

private:
    friend class StartScreen;
    friend class Garage;
    friend class BonusAndShop;
    friend class ConsentAndRating;

    // What the parts share.
    platform::SettingsStore* store() const;
    platform::DateTime utcNow() const;
    void logLine(const std::string& line) const;
    bool videoReady() const;
    // The guard of the menu's buttons: with a panel open, only the back action runs (true).
    bool guard();
    void setCoins(std::int64_t value);
    void showCoins();
    static void setShown(engine::GameObject* g, bool shown);
    void registerRewards();

    bool isInstance_ = false;
};

}  // namespace game
