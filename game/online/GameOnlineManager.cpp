// The room's run: the spawn sequence at scene start, the satellites in play, and the way out.
#include "game/online/GameOnlineManager.h"

#include <algorithm>
#include <limits>

#include "engine/Audio.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/OnlineManager.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "platform/RoomService.h"
#include "platform/SettingsStore.h"

namespace game {

void GameOnlineManager::awake() {
    isInstance_ = claimInstance();
    if (!isInstance_) return;
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = 0.02f;
    isStartGame = false;
    isEndGame = false;
}

void GameOnlineManager::onDestroy() {
    if (isInstance_) releaseInstance();
}

void GameOnlineManager::start() {
    if (!isInstance_) return;
    engine::Engine& e = engine();
    platform::SettingsStore* s = e.service<platform::SettingsStore>();
    if (s && PrefsKeys::isMuted(*s)) {
        e.audio().listenerVolume = 0;
        e.audio().listenerEnabled = false;
    }
    spawn();
    if (s && s->hasKey(PrefsKeys::kCoins))
        coins = std::clamp(s->getInt(PrefsKeys::kCoins), 0, std::numeric_limits<std::int32_t>::max());
    // No tap to start: the satellite flies from the first step.
    isStartGame = true;
    if (audioSpace) audioSpace->play();
}

void GameOnlineManager::spawn() {
    if (!onlineManager) {
        engine().log().warning("room: the run manager has no spawner");
        return;
    }
    // 1-3: the own satellite, held on its sphere about the globe.
    ball = onlineManager->createSputnic();
    if (!ball) return;
    if (auto* joint = ball->getComponent<engine::SphereJoint>(); joint && zemlya)
        joint->center = zemlya->transform().position();
    ballController = ball->getComponent<BallControllerOnline>();
    // 4: camera and light follow the local satellite only; they stand at its spawn pose's rig.
    if (mainCamJoint) mainCamJoint->connectedBody = ball;
    if (lightJoint) lightJoint->connectedBody = ball;
    // 5: in play.
    listSp.push_back(ball);
    // 7: the saucer, by the master client, unless the room has one already (a master handed over
    // before this scene started drives the one there is).
    const platform::RoomService* service = engine().service<platform::RoomService>();
    if (!service || !service->isMasterClient() || tarelka) return;
    for (const platform::NetObject& o : service->objects())
        if (o.owner == 0 && o.templateKey == onlineManager->TarelkaTemplate.name) return;
    tarelka = onlineManager->createTarelka();
    if (tarelka && ballController)
        ballController->dopScriptRackets = tarelka->getComponent<dopOnlineScriptRacket>();
}

void GameOnlineManager::registerSputnik(BallControllerOnline& sp) {
    engine::GameObject* g = &sp.gameObject();
    if (std::find(listSp.begin(), listSp.end(), g) == listSp.end()) listSp.push_back(g);
}

void GameOnlineManager::unregisterSputnik(const engine::GameObject& sp) {
    // By identity: an entry may be on its way out with the scene, and is not read.
    const auto it = std::find(listSp.begin(), listSp.end(), &sp);
    if (it != listSp.end()) listSp.erase(it);
}

void GameOnlineManager::tarelkaGone(const engine::GameObject& saucer) {
    const auto* launcher = saucer.getComponent<dopOnlineScriptRacket>();
    if (tarelka == &saucer) tarelka = nullptr;
    auto forget = [launcher](BallControllerOnline* sp) {
        if (sp && launcher && sp->dopScriptRackets == launcher) sp->dopScriptRackets = nullptr;
    };
    forget(ballController);
    for (engine::GameObject* g : listSp)
        if (g) forget(g->getComponent<BallControllerOnline>());
}

void GameOnlineManager::fixedUpdate() {
    if (!isInstance_ || !isStartGame || isEndGame) return;
    timer += engine().time().deltaTime;
    isTolcokIndik = false;
    for (engine::GameObject* g : listSp) {
        const BallControllerOnline* sp = g ? g->getComponent<BallControllerOnline>() : nullptr;
        if (sp && sp->tolchok > 0) {
            isTolcokIndik = true;
            break;
        }
    }
}

void GameOnlineManager::addCoinsVishka() {
    ++coinsP;
}

void GameOnlineManager::addBonus(int /*tipe*/, int c) {
    coinsB += c;
}

void GameOnlineManager::sputnikKillPetlya(std::uint64_t sputnId) {
    if (ball && sputnId == ball->instanceId()) addBonus(kBonusPetlya, 3);
}

void GameOnlineManager::addTuning(int /*tipe*/) {}

void GameOnlineManager::removeTuning(int /*tipe*/) {}

void GameOnlineManager::damageSnaryad(int /*tipe*/) {}

void GameOnlineManager::StopDamageVzriv(bool /*uslObl*/) {}

void GameOnlineManager::update() {
    if (!isInstance_) return;
    // The platform's back key (Escape on the desktop), read every frame so a press is neither lost nor
    // taken twice.
    if (!engine().input().getKeyUp(engine::Key::Back)) return;
    if (tipePanel == kPanelNone)
        exiteGame();
    else if (tipePanel == kPanelGameOver)
        showPanelResults();
    else
        RestartGame();
}

void GameOnlineManager::onApplicationPause(bool paused) {
    if (paused && tipePanel == kPanelNone && isStartGame && !isEndGame) exiteGame();
}

void GameOnlineManager::endRun() {
    isEndGame = true;
    if (onlineManager) onlineManager->LeaveRoom();
    if (audioSpace) audioSpace->stop();
}

void GameOnlineManager::showPanelEnergy() {
    if (isEndGame) return;
    endRun();
    showPanelResults();
}

void GameOnlineManager::exiteGame() {
    if (isEndGame) return;
    click();
    endRun();
    if (ballController) ballController->damageBattary();
    showPanelResults();
}

void GameOnlineManager::showPanelResults() {
    tipePanel = kPanelResults;
    engine::show(panelResults, true);
}

void GameOnlineManager::RestartGame() {
    click();
    engine().loadScene(kOnlineLobbyScene);
}

void GameOnlineManager::GoToMenu() {
    click();
    engine().loadScene(kStartScene);
}

void GameOnlineManager::click() {
    if (audio && !clickClip.empty()) audio->playOneShot(clickClip);
}

void GameOnlineManager::dumpState(engine::StateDump& out) const {
    out.add("isStartGame", isStartGame);
    out.add("isEndGame", isEndGame);
    out.add("tipePanel", tipePanel);
    out.add("timer", timer);
    out.add("listSp", static_cast<int>(listSp.size()));
    out.add("tarelka", tarelka != nullptr);
}

}  // namespace game
