// The room's run: the spawn sequence at scene start, the run step, coins and bonuses, the HUD, the
// panels and the doubling, and the way out. Every end of a run leaves the room.
#include "game/online/GameOnlineManager.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/BonusPopups.h"
#include "game/core/Coins.h"
#include "game/core/LevelEndAnalytics.h"
#include "game/core/LoadingObject.h"
#include "game/core/PrefsKeys.h"
#include "game/core/RunTime.h"
#include "game/core/SceneNames.h"
#include "game/hud/BataryScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/NetView.h"
#include "game/online/OnlineManager.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "game/online/topScript.h"
#include "platform/RoomService.h"
#include "platform/SettingsStore.h"

namespace game {

// --- engine callbacks

void GameOnlineManager::awake() {
    openRun();
}

void GameOnlineManager::start() {
    if (!hosting()) return;
    engine::Engine& e = engine();
    platform::SettingsStore* s = e.service<platform::SettingsStore>();
    if (s && PrefsKeys::isMuted(*s)) {
        e.audio().listenerVolume = 0;
        e.audio().listenerEnabled = false;
    }
    spawn();
    if (s) coins = std::max(PrefsKeys::readIntOr(*s, PrefsKeys::kCoins, 0), 0);
    setText(textCoins, std::to_string(coins));

    hideRunHud();

    // No tap to start: the satellite flies and the clock runs from the first step.
    isStartGame = true;
    show(podskLeft, true);
    show(podskRight, true);
    if (audioSpace) audioSpace->play();

    zagruzka = LoadingObject::find(e);
    if (zagruzka)
        zagruzka->setRewardHandler(LoadingObject::kRewardDoubleOnline,
                                   {[&e] {
                                        if (auto* m = RunHost::of<GameOnlineManager>(e)) m->doubleAds();
                                    },
                                    [&e] {
                                        if (auto* m = RunHost::of<GameOnlineManager>(e)) m->doubleAdsFail();
                                    }});
}

// Creates the local satellite first, then ties the joint, camera and light to it, lists it, and
// last decides about the saucer. Without a spawner or a satellite it returns early, leaving ball
// and ballController null, which is why later code tests them.
void GameOnlineManager::spawn() {
    if (!onlineManager) {
        engine().log().warning("room: the run manager has no spawner");
        return;
    }
    // The own satellite, held on its sphere about the globe.
    ball = onlineManager->createSputnic();
    if (!ball) return;
    if (auto* joint = ball->getComponent<engine::SphereJoint>(); joint && zemlya)
        joint->center = zemlya->transform().position();
    ballController = ball->getComponent<BallControllerOnline>();
    // Camera and light follow the local satellite only; they stand at its spawn pose's rig.
    if (mainCamJoint) mainCamJoint->connectedBody = ball;
    if (lightJoint) lightJoint->connectedBody = ball;
    // In play and on the board, under the nickname the room knows this player by.
    const platform::RoomService* service = engine().service<platform::RoomService>();
    // The own satellite is listed directly, since its nickname comes from the room service and not
    // from a net view. A later registerSputnik call for the same object finds it in the list and
    // adds no second board entry.
    listSp.push_back(ball);
    if (board && ballController) board->addSputnik(*ballController, service ? service->nickname() : "");
    // The saucer, by the master client, unless the room has one already (a master handed over before
    // this scene started drives the one there is).
    if (!service || !service->isMasterClient() || tarelka) return;
    // The room's object list is searched as well as the tarelka pointer, which can still be null
    // here although the room holds a saucer. An object with owner 0 and the saucer's template name
    // counts as that saucer.
    for (const platform::NetObject& o : service->objects())
        if (o.owner == 0 && o.templateKey == onlineManager->TarelkaTemplate.name) return;
    tarelka = onlineManager->createTarelka();
    if (tarelka && ballController)
        ballController->dopScriptRackets = tarelka->getComponent<dopOnlineScriptRacket>();
}

// Calling this again for a listed satellite changes nothing, so the list and the board each get
// one entry from it. A satellite without a net view goes on the board with an empty name.
void GameOnlineManager::registerSputnik(BallControllerOnline& sp) {
    engine::GameObject* g = &sp.gameObject();
    if (std::find(listSp.begin(), listSp.end(), g) != listSp.end()) return;
    listSp.push_back(g);
    if (board) board->addSputnik(sp, sp.netView ? sp.netView->ownerNickname : std::string());
}

void GameOnlineManager::unregisterSputnik(const engine::GameObject& sp) {
    // By identity: an entry may be on its way out with the scene, and is not read.
    const auto it = std::find(listSp.begin(), listSp.end(), &sp);
    if (it != listSp.end()) listSp.erase(it);
    if (board) board->removeSputnik(sp.instanceId());
}

// References are compared with this saucer's own launcher before they are cleared, so a satellite
// that already holds another launcher keeps it.
void GameOnlineManager::tarelkaGone(const engine::GameObject& saucer) {
    const auto* launcher = saucer.getComponent<dopOnlineScriptRacket>();
    if (tarelka == &saucer) tarelka = nullptr;
    auto forget = [launcher](BallControllerOnline* sp) {
        if (sp && launcher && sp->dopScriptRackets == launcher) sp->dopScriptRackets = nullptr;
    };
    // The own satellite is handled apart from the list, because unregisterSputnik may already have
    // taken it out of listSp while ballController still points to it.
    forget(ballController);
    for (engine::GameObject* g : listSp)
        if (g) forget(g->getComponent<BallControllerOnline>());
}

void GameOnlineManager::update() {
    if (!hosting()) return;
    const engine::Input& in = engine().input();
    // The turn hints go 2 s after the first steering input; a frame's press is kept for the next step.
    if (in.getMouseButton(0) || in.getKey(engine::Key::Left) || in.getKey(engine::Key::Right))
        inputPending_ = true;
    // The back key (Escape on the desktop), read every frame so a press is neither lost nor taken twice.
    readRunKeys(engine(), gameObject());
}

void GameOnlineManager::backFrom(int panel) {
    if (panel == kPanelNone)
        exiteGame();
    else if (panel == kPanelGameOver)
        showPanelResults();
    else
        RestartGame();
}

void GameOnlineManager::fixedUpdate() {
    if (!hosting()) return;
    const engine::Input& in = engine().input();
    const bool input = inputPending_ || in.getMouseButton(0) || in.getKey(engine::Key::Left) ||
                       in.getKey(engine::Key::Right);
    inputPending_ = false;
    if (!isClosePodsk && input) {
        isClosePodsk = true;
        invoke("closePodsk", 2.0f, [this] { closePodsk(); });
    }
    if (!isStartGame || isEndGame) return;
    runStep(engine().time().deltaTime);
}

// --- the run

void GameOnlineManager::runStep(float dt) {
    timer += dt;

    // The HUD; every 30 s of flight a bonus of 5, 6, 7, 8, 9, then 10 each time.
    hudStep(dt, Pay::BeforeCounting, kBonusVremya);

    damageBarStep(ballController);

    // Read by the satellites: is some satellite in play pushing? The first in the list decides.
    isTolcokIndik = false;
    for (engine::GameObject* g : listSp) {
        const BallControllerOnline* sp = g ? g->getComponent<BallControllerOnline>() : nullptr;
        if (sp && sp->tolchok > 0) {
            isTolcokIndik = true;
            break;
        }
    }
}

// --- coins

void GameOnlineManager::addCoinsVishka() {
    // Once the results are up, nothing more is paid.
    if (isEndGame) return;
    payVishka();
}

void GameOnlineManager::addBonus(int tipe, int c) {
    if (isEndGame) return;
    payBonus(tipe, c, kBonusCount);
}

std::uint64_t GameOnlineManager::ownId() const {
    return ball ? ball->instanceId() : 0;
}

void GameOnlineManager::racketKillPetlya(std::uint64_t sputnId) {
    // The loop must belong to this client's satellite. The test of ball matters because ownId
    // gives 0 without one, and a loop id of 0 would then match.
    if (ball && sputnId == ownId()) addBonus(kBonusPetlya, 3);
}

void GameOnlineManager::sputnikKillPetlya(std::uint64_t sputnId) {
    if (ball && sputnId == ownId()) addBonus(kBonusPetlya, 3);
}

// --- dangers

void GameOnlineManager::damageSnaryad(int tipe) {
    countHit(tipe, ballController);
}

// --- the way out

void GameOnlineManager::leaveRoom() {
    // Set before leaving, so whatever the leave call sets off already finds the run ended.
    isEndGame = true;
    if (onlineManager) onlineManager->LeaveRoom();
}

void GameOnlineManager::showPanelEnergy() {
    showGameOver(0);
}

void GameOnlineManager::showGameOver(int cause) {
    // A quit or an earlier cause already ended the run; its panel stays.
    if (isEndGame) return;
    leaveRoom();
    onlyPanel(kPanelGameOver);
    pauseGame();
    showCause(cause);
    show(panelGameOver, true);
}

void GameOnlineManager::pauseGame() {
    // The room goes on: only this client's run sounds stop.
    if (audioSpace) audioSpace->stop();
    if (bataryScript) bataryScript->stopAudio();
}

void GameOnlineManager::exiteGame() {
    if (isEndGame) return;
    playClip(kClipClick);
    leaveRoom();
    // Called after leaveRoom on purpose: with isEndGame set, a game-over panel requested from here
    // is refused and the results below stay in front.
    if (ballController) ballController->damageBattary();
    pauseGame();
    showPanelResults();
}

void GameOnlineManager::showPanelResults() {
    onlyPanel(kPanelResults);
    show(panelGameOver, false);
    total = addCoins(coinsP, coinsB);
    showResults(runTimeText(timer), coinsP, rocketsLaunched(), hits(), coinsB, total,
                rewardedReady() && total < kDoubleLimit);
    LevelEndAnalytics::logOnline(engine(), timer, coinsP, rocketsLaunched(), hits(), coinsB);
}

void GameOnlineManager::doubleAdsMovies() {
    watchVideo(LoadingObject::kRewardDoubleOnline);
}

void GameOnlineManager::doubleAds() {
    payDouble();
}

void GameOnlineManager::RestartGame() {
    playClip(kClipClick);
    // Loads the lobby, not the room scene, since the room was left when the run ended.
    engine().loadScene(kOnlineLobbyScene);
}

void GameOnlineManager::GoToMenu() {
    playClip(kClipClick);
    engine().loadScene(kStartScene);
}

void GameOnlineManager::playClip(int clip, float volume) {
    // The index is tested before the array is read, so an out-of-range clip, like a missing
    // source, just plays nothing.
    if (audio && clip >= 0 && clip < 3 && !audioClip[static_cast<std::size_t>(clip)].empty())
        audio->playOneShot(audioClip[static_cast<std::size_t>(clip)], volume);
}

void GameOnlineManager::dumpState(engine::StateDump& out) const {
    out.add("isStartGame", isStartGame);
    out.add("isEndGame", isEndGame);
    out.add("tipePanel", tipePanel);
    out.add("timer", timer);
    out.add("coins", coins);
    out.add("coinsP", coinsP);
    out.add("coinsB", coinsB);
    out.add("total", total);
    out.add("mnojitCoins", mnojitCoins);
    out.add("countBonusTime", countBonusTime);
    out.add("isTolcokIndik", isTolcokIndik);
    out.add("listSp", static_cast<int>(listSp.size()));
    out.add("tarelka", tarelka != nullptr);
}

const flight::SputnikFlight* GameOnlineManager::runSputnik() const {
    return ballController;
}

}  // namespace game
