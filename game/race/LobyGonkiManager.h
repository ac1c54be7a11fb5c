// The race lobby's manager ("LobyGonkiScene"): coins, the next route, the tickets with their four-hour
// refill, the progress toward the three prizes, the nickname, and the start button with its connection
// and ticket rules. The scene builder (game/scenes/lobyGonkiScene.cpp) creates the objects and sets the
// fields.
#pragma once

#include <array>
#include <string>

#include "engine/Engine.h"
#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"

namespace platform {
class SettingsStore;
struct DateTime;
}  // namespace platform

namespace game {

class LanguageScript4;
class LoadingObject;

class LobyGonkiManager : public engine::SceneSingleton<LobyGonkiManager> {
public:
    // Open panel (`isPanel`).
    static constexpr int kPanelNone = 0;
    static constexpr int kPanelPriz = 1;
    static constexpr int kPanelAds = 2;

    // One-shot sounds (`audioClip` indices).
    static constexpr int kSoundPrizClosed = 0;
    static constexpr int kSoundClose = 1;  // a panel closed, or leaving
    static constexpr int kSoundStart = 2;
    static constexpr int kSoundCount = 3;

    static constexpr int kMaxBilet = 4;
    static constexpr int kMaxOchki = 45;  // the points of the last prize: the bar is full there
    static constexpr int kPrizeCount = 3;
    static constexpr int kRouteDraw = 10;  // a first route is drawn from 0..9
    static constexpr float kBiletRecheck = 60.0f;
    static constexpr float kInternetRecheck = 1.0f;

    struct Prize {
        int ochki;  // due at
        int coins;
        const char* progressText;  // on the panel
        const char* amountText;
    };
    static constexpr std::array<Prize, kPrizeCount> kPrizes{{
        {15, 650, "15/45", "650"},
        {30, 1100, "30/45", "1100"},
        {45, 2000, "45/45", "2000"},
    }};

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // --- the lobby's controls
    void startGonka();
    void watchAdsVideo();
    void closePanelAds();
    void closePriz();
    void cancel();
    void inputNick();
    // The "Race my best" switch: flips and stores it.
    void switchOwnBest();
    // The loading object's reward of kind 5: one race without a ticket.
    void onPodtvBuyVideo();

    // Pays prize k (0..2).
    void givePrize(int k);
    // The ticket check; true when the tickets were refilled.
    bool getBilet();

    // ---------------------------------------------------------------- fields (set by the scene)
    engine::UIText* tCoins = nullptr;
    engine::UIText* nameMarshrut = nullptr;
    engine::UIText* countPriz = nullptr;
    engine::UIText* countBilet = nullptr;
    engine::UIText* countProgress = nullptr;
    engine::UIButton* butStart = nullptr;
    bool connected = false;
    bool isInternet = false;
    float timerInternet = 0;
    engine::AudioSource* audio = nullptr;
    std::array<std::string, kSoundCount> audioClip{};
    engine::UIInputField* vvod = nullptr;
    std::string nickname;
    engine::UIImage* progressImage = nullptr;
    LanguageScript4* lang = nullptr;
    std::array<engine::UIImage*, 4> imFlag{};
    int coins = 0;
    int ochki = 0;
    int lastPrize = 0;
    int bilet = 0;
    int tipeTrassa = 0;
    float timerBilet = 1;
    engine::GameObject* panelPriz = nullptr;
    engine::UIText* textPrizProgress = nullptr;
    engine::UIText* textPrizNagrada = nullptr;
    int isPanel = kPanelNone;
    engine::Vec4 yellow{1, 1, 0, 1};
    engine::GameObject* tStart = nullptr;
    engine::GameObject* imStart = nullptr;
    engine::GameObject* tVideo = nullptr;
    engine::GameObject* tWatch = nullptr;
    engine::GameObject* imVideo = nullptr;
    engine::GameObject* panelAds = nullptr;
    bool uslAdsWatch = false;
    LoadingObject* zagruzka = nullptr;
    // The "Race my best" switch and its tick; shown only while a best of the next route and the current
    // model is kept.
    engine::GameObject* butOwnBest = nullptr;
    engine::GameObject* imOwnBestOn = nullptr;
    bool raceOwnBest = false;
    bool ownBestKept = false;

private:
    platform::SettingsStore* store() const;
    platform::DateTime utcNow() const;
    void logLine(const std::string& line) const;
    void vosprZvuk(int c);
    // Reachability, or a records store on the device (the race then needs no network).
    // `UseApp` and a records store to race against.
    bool cloudServicesAvailable() const;
    // The race scene is part of this build: until it is, a ticket would buy nothing.
    bool raceExists() const;
    void setStartUsable(bool on);
    // The ticket check. Between refills it runs on every physics step, so those repeats log only a refill.
    bool checkBilet(bool logAlways);
    void showFlags();
    void showProgress();
    void showNextPrize();
    void showBilet();
    void showStartFace(bool video);
    void showOwnBest();
    void loadRace();
    // Closes the open panel (video offer or prize), as start and back do first; false when none is open.
    bool closeOpenPanel();
    // A stored int clamped into lo..hi, logged when it had to be.
    int readClamped(const char* key, int value, int lo, int hi) const;

    bool isInstance_ = false;
};

}  // namespace game
