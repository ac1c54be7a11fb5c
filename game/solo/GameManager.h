// GameManager: the run manager of the solo scene "SAmpleScene". Starts the run on the first tap, keeps
// the run clock, pays station coins with the multiplier and bonuses, drives the HUD (power-up slots,
// damage bar, battery gauge), launches debris, shows the game-over, results, pause and quit panels,
// offers a continue or a doubling for a video, stores the coin balance and paces interstitials.
#pragma once

#include <array>
#include <string>

#include "engine/Engine.h"
#include "game/core/EngineFwd.h"
#include "game/run/CoinRun.h"
#include "game/run/RunManager.h"

namespace game {

class BallController;
class BataryScript;
class LoadingObject;
class dopScriptMusor;

// The multiplier, the flight-time bonus and the HUD's power-up slots are the rules every run shares.
class GameManager : public RunManager<GameManager, CoinRun> {
public:
    static constexpr int kMusorGroups = 6;
    // Panels (`tipePanel`): none, game over, results, pause and quit are the run frame's.

    // Bonus pop-up slots (`addBonus` tipe; 0, a rocket near, is the run host's).
    static constexpr int kBonusRacketKill = 1;
    static constexpr int kBonusVremya = 2;

    // Run times at which the six debris groups come in.
    static constexpr std::array<float, kMusorGroups> kMusorTimes{120, 140, 155, 165, 170, 175};

    // --- run counters (the coins and the clock are the coin run's)
    std::array<bool, kMusorGroups> isMusor{};

    // --- scene references (set by the scene builder; any may be absent)
    engine::Animator* textCoinsAnim = nullptr;  // "AnimTextCoins"
    engine::Animator* timeLineAnim = nullptr;   // "AnimTimeLine"
    engine::Animator* coinsAnim = nullptr;      // "AnimCoins1/3/5"
    engine::Animator* timeLineDamageAnim = nullptr;
    engine::GameObject* podskTap = nullptr;  // "TAP TO START"
    // On the first runs, two hints over "TAP TO START": the stations, the rockets.
    engine::GameObject* podskHints = nullptr;
    static constexpr int kHintRuns = 3;
    engine::GameObject* pauseButton = nullptr;
    // Game-over panel: the continue button beside OK.
    engine::GameObject* continueButton = nullptr;
    engine::GameObject* okButton = nullptr;
    // Pause panel (its object is the run frame's).
    engine::UIText* pauseTime = nullptr;
    engine::UIText* pauseCoins = nullptr;
    engine::UIText* pauseRockets = nullptr;
    engine::UIText* pauseHits = nullptr;
    engine::UIText* pauseBonus = nullptr;
    engine::UIText* pauseTotal = nullptr;
    // The saucer's hum.
    engine::AudioSource* audioTarelka = nullptr;
    BallController* ballController = nullptr;
    std::array<engine::GameObject*, kMusorGroups> musor{};
    std::array<dopScriptMusor*, kMusorGroups> musorScript{};

    static constexpr Mode kMode = Mode::Solo;
    Mode mode() const final { return kMode; }

    // --- engine callbacks
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void dumpState(engine::StateDump& out) const override;

    // --- coins and bonuses
    void addCoinsVishka() override;
    void addBonus(int tipe, int c) override;
    void racketKillPetlya() override;
    // --- power-up HUD
    // --- dangers
    void damageSnaryad(int tipe) override;
    // --- panels
    void showPanelEnergy();
    void showPanelPause(bool uslZv) override;
    void resumePauseGame();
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
    // --- interstitials between runs
    bool ShowAd();

    // "01:15", "1:02:05".
    static std::string getTime(float s);

private:
    // The back key pauses a running run; the controller's start pauses and resumes.
    void backFrom(int panel) override;
    bool startFrom(int panel) override;
    void pauseRun() override { showPanelPause(false); }

    void runStep(float dt);
    void startRun();
    void refreshCoins() override;
    void showGameOver(int cause) override;
    const flight::SputnikFlight* runSputnik() const override;
    engine::Component& runComponent() override { return *this; }
    const char* runName() const override { return "GameManager"; }
    void launchMusor(int group);
    void playClip(int clip, float volume = 1.0f) override;
    void playAudio(int n) override { playClip(n); }
    void soundsOn();
    void showAnim(engine::Animator* a, const char* state);

    // A press seen by a frame that ran no physics step still starts the run on the next step.
    bool tapPending_ = false;
};

}  // namespace game
