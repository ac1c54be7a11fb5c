// GameManager: the run manager of the solo scene "SAmpleScene". Starts the run on the first tap, keeps
// the run clock, pays station coins with the multiplier and bonuses, drives the HUD (power-up slots,
// damage bar, battery gauge), launches debris, shows the game-over, results, pause and quit panels,
// offers a continue or a doubling for a video, stores the coin balance and paces interstitials.
#pragma once

#include <array>
#include <string>

#include "engine/Engine.h"
#include "game/run/CoinRun.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class StateDump;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class BallController;
class BataryScript;
class LoadingObject;
class dopScriptMusor;

// The multiplier, the flight-time bonus and the HUD's power-up slots are the rules every run shares.
class GameManager : public engine::SceneSingleton<GameManager>, public CoinRun {
public:
    static constexpr int kMusorGroups = 6;
    static constexpr int kGameOverCauses = 3;

    // Panels (`tipePanel`).
    static constexpr int kPanelNone = 0;
    static constexpr int kPanelGameOver = 1;
    static constexpr int kPanelResults = 2;
    static constexpr int kPanelPause = 3;
    static constexpr int kPanelQuit = 4;

    // Bonus pop-up slots (`addBonus` tipe).
    static constexpr int kBonusRacketRyadom = RunHost::kBonusRacketRyadom;
    static constexpr int kBonusRacketKill = 1;
    static constexpr int kBonusVremya = 2;

    // UI sounds (`audioClip`).
    static constexpr int kClipReward = 0;
    static constexpr int kClipCancel = 1;
    static constexpr int kClipClick = 2;

    // Doubling is offered only below this total.
    static constexpr int kDoubleLimit = 300;
    // Run times at which the six debris groups come in.
    static constexpr std::array<float, kMusorGroups> kMusorTimes{120, 140, 155, 165, 170, 175};

    // --- run counters
    int coins = 0;
    int coinsP = 0;  // from stations this run
    int coinsB = 0;  // from bonuses this run
    int total = 0;
    float timer = 0.0f;
    std::array<bool, kMusorGroups> isMusor{};

    // --- run flags (the run's own are the host's)
    bool popitka = true;

    // --- game-over causes: 0 battery, 1 shot down, 2 debris
    std::array<std::string, kGameOverCauses> textGO{"Energy is over", "Sputnik shot down",
                                                    "Sputnik is crash"};
    std::array<std::string, kGameOverCauses> spriteGO{};

    // --- scene references (set by the scene builder; any may be absent)
    engine::UIText* textCoins = nullptr;
    engine::Animator* textCoinsAnim = nullptr;  // "AnimTextCoins"
    engine::Animator* timeLineAnim = nullptr;   // "AnimTimeLine"
    engine::Animator* coinsAnim = nullptr;      // "AnimCoins1/3/5"
    engine::Animator* timeLineDamageAnim = nullptr;
    std::array<engine::GameObject*, 3> bonusObgect{};
    std::array<engine::UIText*, 3> bonusText{};
    std::array<engine::Animator*, 3> bonusAnimator{};
    engine::GameObject* podskTap = nullptr;    // "TAP TO START"
    engine::GameObject* podskLeft = nullptr;   // "MOVE LEFT"
    engine::GameObject* podskRight = nullptr;  // "MOVE RIGHT"
    // On the first runs, two hints over "TAP TO START": the stations, the rockets.
    engine::GameObject* podskHints = nullptr;
    static constexpr int kHintRuns = 3;
    engine::GameObject* pauseButton = nullptr;
    // Game-over panel.
    engine::GameObject* panelGameOver = nullptr;
    engine::UIText* textGameOver = nullptr;
    engine::UIImage* imageGameOver = nullptr;
    engine::GameObject* continueButton = nullptr;
    engine::GameObject* okButton = nullptr;
    // Pause panel.
    engine::GameObject* panelPause = nullptr;
    engine::UIText* pauseTime = nullptr;
    engine::UIText* pauseCoins = nullptr;
    engine::UIText* pauseRockets = nullptr;
    engine::UIText* pauseHits = nullptr;
    engine::UIText* pauseBonus = nullptr;
    engine::UIText* pauseTotal = nullptr;
    // Quit confirmation.
    engine::GameObject* panelQuit = nullptr;
    // Sounds: UI clicks, space ambience, the saucer's hum.
    engine::AudioSource* audio = nullptr;
    std::array<std::string, 3> audioClip{};
    engine::AudioSource* audioSpace = nullptr;
    engine::AudioSource* audioTarelka = nullptr;
    BallController* ballController = nullptr;
    std::array<engine::GameObject*, kMusorGroups> musor{};
    std::array<dopScriptMusor*, kMusorGroups> musorScript{};
    LoadingObject* zagruzka = nullptr;

    static constexpr Mode kMode = Mode::Solo;
    Mode mode() const final { return kMode; }

    // --- engine callbacks
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // --- coins and bonuses
    void addCoinsVishka() override;
    void addBonus(int tipe, int c) override;
    void addCoinsBonus(int c);
    void racketKillPetlya() override;
    // --- power-up HUD
    // --- dangers
    void damageSnaryad(int tipe) override;
    // --- panels
    void showPanelEnergy();
    void showPanelPause(bool uslZv);
    void resumePauseGame();
    void showPanelQuit();
    void closePanelQuit();
    void closeAplication();
    void RestartGame();
    void GoToMenu();
    void showPanelResults();
    void pauseGame();
    // --- rewarded videos
    void continueGameMovies();
    void doubleAdsMovies();
    void continueGame();
    void continueGameFail();
    void doubleAds();
    void doubleAdsFail();
    // --- interstitials between runs
    bool ShowAd();

    // "01:15", "1:02:05".
    static std::string getTime(float s);
    bool rewardedReady() const;

private:
    // The back key pauses a running run; the controller's start pauses and resumes.
    void backFrom(int panel) override;
    bool startFrom(int panel) override;
    void pauseRun() override { showPanelPause(false); }

    void runStep(float dt);
    void startRun();
    void closePodsk();
    void disableBonus();
    void refreshCoins();
    void storeCoins();
    void showMnojBar();
    void showGameOver(int cause) override;
    const flight::SputnikFlight* runSputnik() const override;
    engine::Component& runComponent() override { return *this; }
    const char* runName() const override { return "GameManager"; }
    void launchMusor(int group);
    void playClip(int clip, float volume = 1.0f);
    void soundsOn();
    void showAnim(engine::Animator* a, const char* state);

    // A press seen by a frame that ran no physics step still starts the run on the next step.
    bool tapPending_ = false;
};

}  // namespace game
