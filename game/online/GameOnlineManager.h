// GameOnlineManager: the room scene's run manager ("OnlineScene"). At scene start it spawns the local
// satellite through OnlineManager and joins camera and light to it, spawns the saucer on the master
// client, and starts the run at once, with no tap. It keeps the run clock, pays station coins with the
// multiplier and the flight-time bonuses, drives the HUD, and ends the run with the game-over and
// results panels: every end of a run leaves the room. It also holds the satellites in play on this
// client (`listSp`), the saucer and the ranking board.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/EngineFwd.h"
#include "game/run/CoinRun.h"
#include "game/run/RunManager.h"

namespace game {

class BallControllerOnline;
class BataryScript;
class LoadingObject;
class OnlineManager;
class topScript;
class dopOnlineScript;
class tunOnlineScript;

class GameOnlineManager : public RunManager<GameOnlineManager, CoinRun> {
public:
    // `tipePanel`: none, game over and results are the run frame's.

    // Bonus pop-ups (`addBonus` tipe; 0, a rocket near, is the run host's).
    static constexpr int kBonusCount = 4;
    static constexpr int kBonusSputnik = 1;
    static constexpr int kBonusPetlya = 2;
    static constexpr int kBonusVremya = 3;

    // --- set by the scene
    OnlineManager* onlineManager = nullptr;
    engine::Rigidbody* zemlya = nullptr;
    engine::FixedJoint* mainCamJoint = nullptr;
    engine::FixedJoint* lightJoint = nullptr;
    engine::Transform* camTransform = nullptr;
    topScript* board = nullptr;  // `topScript`
    // HUD
    // Game-over panel: no continue, the OK button keeps its place.
    dopOnlineScript* dopScriptVishki = nullptr;
    tunOnlineScript* tunScript = nullptr;

    // --- the run (its flags, panel and satellite object are the host's)
    BallControllerOnline* ballController = nullptr;
    std::vector<engine::GameObject*> listSp;
    engine::GameObject* tarelka = nullptr;
    // The scene's rockets, the launcher's twelve first, in its pool order.
    std::vector<engine::GameObject*> rackets;
    bool isClosePodsk = false;
    bool isTolcokIndik = false;  // some satellite in play is pushing

    static constexpr Mode kMode = Mode::Room;
    Mode mode() const final { return kMode; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void dumpState(engine::StateDump& out) const override;

    // A proxy arriving, and any satellite leaving play: the list and the board follow.
    void registerSputnik(BallControllerOnline& sp);
    void unregisterSputnik(const engine::GameObject& sp);
    // The saucer went (the service removed it): nobody keeps its launcher; a copy arriving later is
    // taken up again.
    void tarelkaGone(const engine::GameObject& saucer);

    // --- coins and bonuses
    void addCoinsVishka() override;
    void addBonus(int tipe, int c) override;
    // A rocket or a proxy caught by a noose loop laid by satellite `sputnId`: pays only the loop's layer.
    using RunHost::racketKillPetlya;
    void racketKillPetlya(std::uint64_t sputnId);
    void sputnikKillPetlya(std::uint64_t sputnId);
    // --- power-up HUD
    // --- dangers
    void damageSnaryad(int tipe) override;

    // --- the way out
    void showPanelEnergy();
    void pauseGame();
    void exiteGame();
    void showPanelResults();
    void RestartGame();
    void GoToMenu();
    void doubleAdsMovies();
    void doubleAds();

private:
    // The back key leaves a running run for its results, and walks on from the panels; there is no
    // pause in a room: sent away, the player leaves it.
    void backFrom(int panel) override;
    void pauseRun() override { exiteGame(); }
    bool pausesOnPadLoss() const override { return false; }

    void spawn();
    void runStep(float dt);
    void leaveRoom();
    void showGameOver(int cause) override;
    const flight::SputnikFlight* runSputnik() const override;
    engine::Component& runComponent() override { return *this; }
    const char* runName() const override { return "room"; }
    void playClip(int clip, float volume = 1.0f) override;
    std::uint64_t ownId() const;

    bool inputPending_ = false;  // a press seen by a frame that ran no physics step
};

}  // namespace game
