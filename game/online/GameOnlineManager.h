// GameOnlineManager: the room scene's run manager ("OnlineScene"). At scene start it spawns the local
// satellite through OnlineManager and joins camera and light to it, spawns the saucer on the master
// client, and starts the run at once; it keeps the satellites in play on this client (`listSp`) and the
// saucer, and leads out of the room: quitting leaves the room and shows the way back to the lobby or
// the menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace engine {
class AudioSource;
class FixedJoint;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class BallControllerOnline;
class OnlineManager;
class dopOnlineScript;
class tunOnlineScript;

class GameOnlineManager : public engine::SceneSingleton<GameOnlineManager> {
public:
    // `tipePanel`
    static constexpr int kPanelNone = 0;
    static constexpr int kPanelGameOver = 1;
    static constexpr int kPanelResults = 2;

    // Bonus pop-ups (`addBonus` tipe).
    static constexpr int kBonusRacketRyadom = 0;
    static constexpr int kBonusPetlya = 2;

    // --- set by the scene
    OnlineManager* onlineManager = nullptr;
    engine::Rigidbody* zemlya = nullptr;
    engine::FixedJoint* mainCamJoint = nullptr;
    engine::FixedJoint* lightJoint = nullptr;
    engine::Transform* camTransform = nullptr;
    engine::GameObject* panelResults = nullptr;
    engine::AudioSource* audio = nullptr;
    std::string clickClip;
    engine::AudioSource* audioSpace = nullptr;
    dopOnlineScript* dopScriptVishki = nullptr;
    tunOnlineScript* tunScript = nullptr;

    // --- the run
    engine::GameObject* ball = nullptr;
    BallControllerOnline* ballController = nullptr;
    std::vector<engine::GameObject*> listSp;
    engine::GameObject* tarelka = nullptr;
    bool isStartGame = false;
    bool isEndGame = false;
    bool cursorFocus = false;
    int tipePanel = kPanelNone;
    float timer = 0;
    int coins = 0;
    int coinsP = 0;
    int coinsB = 0;
    bool isTolcokIndik = false;  // some satellite in play is pushing

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void dumpState(engine::StateDump& out) const override;

    // A proxy arriving, and any satellite leaving play.
    void registerSputnik(BallControllerOnline& sp);
    void unregisterSputnik(const engine::GameObject& sp);
    // The saucer went (the service removed it): nobody keeps its launcher; a copy arriving later is
    // taken up again.
    void tarelkaGone(const engine::GameObject& saucer);

    // --- the satellites' calls
    void addCoinsVishka();
    void addBonus(int tipe, int c);
    // A proxy caught by a noose loop laid by satellite `sputnId`: pays only the loop's layer.
    void sputnikKillPetlya(std::uint64_t sputnId);
    void addTuning(int tipe);
    void removeTuning(int tipe);
    void damageSnaryad(int tipe);
    void StopDamageVzriv(bool uslObl);

    // --- the way out
    void showPanelEnergy();
    void exiteGame();
    void showPanelResults();
    void RestartGame();
    void GoToMenu();

private:
    void spawn();
    void endRun();
    void click();

    bool isInstance_ = false;
};

}  // namespace game
