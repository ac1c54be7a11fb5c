// GameGonkiManager: the race manager of "GonkiScene". Lays the route out at its start, fetches up to three
// opponents for the ghost slots, runs the tap-to-start countdown, the race clock with its 0.1 s samples,
// tower coins with the multiplier, the three endings, the finish panel with the bests before this run,
// the results table with its progress points, the upload and the level-end event, pause and quit, and
// paces interstitials when the player leaves. The scene builder (game/scenes/gonkiScene.cpp) creates
// the objects and sets the fields; the route itself is built here, once the route number is known.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/EngineFwd.h"
#include "game/flight/CoinMultiplier.h"
#include "game/race/GonkiRace.h"
#include "game/race/cloudConneckt.h"
#include "game/race/trassaClass.h"
#include "game/run/RunManager.h"

namespace game {

class BallControllerGonki;
class BallControllerPrizrak;
class BataryScript;
class LoadingObject;
class dopRaceScript;
class dopVishkiScript;
class startFinishDetector;

class GameGonkiManager : public RunManager<GameGonkiManager, GonkiRace>, public flight::CoinMultiplier {
public:
    static constexpr int kSlots = cloudConneckt::kSlots;
    static constexpr int kRows = 4;

    // Panels (`tipePanel`).
    static constexpr int kPanelNone = 0;
    static constexpr int kPanelFinish = 2;  // the finish or the results panel
    // (pause 3 and quit 4 are the run frame's)

    // How the race ended (`tipeFinished`).
    static constexpr int kRacing = -1;
    static constexpr int kCompleted = 0;
    static constexpr int kBatteryEmpty = 1;
    static constexpr int kWrecked = 2;

    // Sound slots (`audioClip`).
    static constexpr int kSoundPanel = 0;
    static constexpr int kSoundCancel = 1;  // to the main menu, quit closed, a city out of order
    static constexpr int kSoundClick = 2;   // pause, resume, to the lobby, quitting
    static constexpr int kSoundCollect = 3;
    static constexpr int kSoundCount = 4;

    static constexpr double kCountdown = 3.0;
    static constexpr float kWreckDelay = 4.0f;
    // Runs this long or longer are neither uploaded nor kept as bests.
    static constexpr double kUploadLimit = 150.0;
    // A first route, and every next one, is drawn from 0..9: route 10 is never drawn.
    static constexpr int kRouteDraw = 10;
    static constexpr float kInternetCheck = 1.0f;
    static constexpr float kStartFlagTime = 3.0f;
    static constexpr float kGainShown = 1.2f;

    // --- scene references (set by the scene builder; any may be absent)
    engine::Transform* camTransform = nullptr;
    engine::Transform* lightTransform = nullptr;
    BallControllerGonki* ballController = nullptr;
    std::array<engine::GameObject*, kSlots> prizrakSp{};
    std::array<BallControllerPrizrak*, kSlots> prizracContr{};
    engine::UIText* tCoins = nullptr;
    engine::Animator* tCoinsAnim = nullptr;  // "AnimTextCoins"
    engine::Animator* animCoins = nullptr;   // "AnimCoins1/3/5"
    engine::UIText* animCoinsText = nullptr;
    BataryScript* bataryScript = nullptr;
    engine::GameObject* tapToStart = nullptr;
    engine::GameObject* tapToLeft = nullptr;
    engine::GameObject* tapToRight = nullptr;
    engine::UIText* textOtschet = nullptr;
    engine::Animator* otschetAnim = nullptr;  // "otschetAnimation"
    engine::GameObject* panelFinish = nullptr;
    engine::UIText* textPanelFinish = nullptr;
    engine::UIText* tPFtime = nullptr;
    engine::UIText* tPFcoins = nullptr;
    engine::UIText* tPFcities = nullptr;
    engine::UIText* tPFtimeB = nullptr;
    engine::UIText* tPFcitiesB = nullptr;
    engine::GameObject* panelResults = nullptr;
    std::array<engine::UIText*, kRows> tPRname{};
    std::array<engine::UIText*, kRows> tPRtime{};
    std::array<engine::UIText*, kRows> tPRcities{};
    std::array<engine::GameObject*, kRows> rowPlayer{};  // the highlight behind the player's row
    engine::GameObject* butPause = nullptr;
    engine::GameObject* imageZagr = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::AudioSource* audioSpace = nullptr;
    std::array<std::string, kSoundCount> audioClip{};
    cloudConneckt* connect = nullptr;

    // --- the race
    int tipeSputnik = 0;
    int tipeTrassa = 0;
    int coins = 0;
    int coinsP = 0;
    int indexPos = 0;
    float slowMotionFactor = 0.1f;
    bool otschet = false;
    int timerOtschet = 3;
    int tipeFinished = kRacing;
    bool isZagruzka = false;
    float timerInternet = 0;
    // "Energy is over", "Sputnik is crash": English in both languages.
    std::array<std::string, 2> textGO{"Energy is over", "Sputnik is crash"};
    std::vector<trassaClass> protivn;
    int place = -1;  // the player's row in the results, from 0
    LoadingObject* zagruzka = nullptr;
    dopRaceScript* raceScript = nullptr;
    startFinishDetector* startDetector = nullptr;
    engine::GameObject* trassa = nullptr;
    dopVishkiScript* vishkiScript = nullptr;

    // --- engine callbacks
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void dumpState(engine::StateDump& out) const override;

    // --- called by the race's components
    void addCoinsVishka() override;
    void playAudio(int n) override;
    void StopBatttary() override;
    void StopDamageVzriv(bool uslObl) override;
    void finishTrassa() override;
    void returnProtivn(cloudConneckt::Protivniki records);
    void animateTextCoins();
    void showPanelFinish();
    void spryatatStart();

    // --- the scene's controls
    void butPauseGame();
    void resumePauseGame();
    void continueGameFail();
    void showPanelResults();
    void GoToMenu();
    void exite();

    // --- internal, open for the tests
    void nextOtschet();
    void pauseGame();
    void showPanelPause(bool uslZv) override;
    bool ShowAd();

    // The race time text: "none" for 0 or less; 65042 gives "1:05:42", 9500 "09:500", 12007 "12:7".
    static std::string getTime(int ms);
    // A route from 0..9 other than `current`.
    static int nextRoute(int current, engine::Random& random);

private:
    // The back key walks the panels; the controller's start pauses and resumes; neither while leaving.
    void backFrom(int panel) override;
    bool startFrom(int panel) override;
    void pauseRun() override { showPanelPause(false); }
    bool keysLive() const override { return !leaving_; }
    bool steers() const override { return !leaving_; }

    void readRoute();
    void placeAtStart();
    void askOpponents();
    // With the lobby's switch on, the player's kept best of this route and model as the last ghost.
    void addOwnBest();
    void tapToBegin();
    void countdownStep(float dt);
    void raceStep(float dt);
    void glideGhosts();
    void storeCoins();
    std::string bestTimeText() const;
    std::string bestCitiesText() const;
    int citiesPassed() const;

    bool tapPending_ = false;
    bool resultsShown_ = false;
    bool leaving_ = false;
};

}  // namespace game
