// The room's satellite: the owner's flight step, the proxies' registration, the launcher hand-over.
#include "game/online/BallControllerOnline.h"

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Visual.h"
#include "game/flight/SputnikApparat.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "platform/SettingsStore.h"

namespace game {

bool BallControllerOnline::isMine() const {
    return netView && netView->isMine;
}

std::uint64_t BallControllerOnline::getId() const {
    return gameObject().instanceId();
}

GameOnlineManager* BallControllerOnline::manager() const {
    return GameOnlineManager::instance(engine());
}

void BallControllerOnline::awake() {
    damage = 0;
    if (!rb) rb = getComponent<engine::Rigidbody>();
}

void BallControllerOnline::start() {
    if (!netView) netView = getComponent<NetView>();
    engine::Engine& e = engine();
    const auto log = [&e](const std::string& line) { e.log().warning(line); };
    if (isMine()) {
        readModelAndBattery(e.service<platform::SettingsStore>(), log);
        if (validModel()) timerBatary = bataryTime;
        screnSize = static_cast<float>(e.input().screenWidth / 2);
    } else {
        // The model travels once, as the spawn's data; a number from the wire is clamped, not trusted.
        const int m = netView ? netView->dataInt(0, 0) : 0;
        tipeApparat = m < 0 || m >= kModelCount ? 0 : m;
        if (tipeApparat != m) log("room: satellite model " + std::to_string(m) + " received, showing 0");
    }
    enaibleSputnik();
    if (rb) {
        rb->velocity = engine::Vec3(0);
        rb->angularVelocity = engine::Vec3(0);
    }
    if (Name && netView) Name->text = netView->ownerNickname;
    // The owner copy is listed by the run manager's start; a proxy lists itself as it arrives.
    if (!isMine())
        if (GameOnlineManager* gm = manager()) gm->registerSputnik(*this);
    takeLauncher();
}

void BallControllerOnline::enaibleSputnik() {
    if (!validModel()) return;
    air = flight::SputnikApparat::enable(engine(), apparat, &apparatCollider, trail, tipeApparat);
    if (air) trAir = &air->transform();
    armModel();
    if (!isMine()) return;
    const auto log = [this](const std::string& line) { engine().log().warning(line); };
    readUpgrades(engine().service<platform::SettingsStore>(), log);
}

void BallControllerOnline::fixedUpdate() {
    engine::Engine& e = engine();
    GameOnlineManager* gm = manager();
    takeLauncher();
    if (isMine() && gm && gm->isStartGame && !gm->isEndGame && !stop) {
        flightStep(flight::TurnCommand::read(e.input(), gm->cursorFocus), {&transform(), rb, trAir},
                   {e.time().deltaTime, e.time().time}, e.random(), *this);
        countCoins = gm->coinsP;
    }
    // Every copy banks its own model.
    if (!stop) bank(trAir, e.time().deltaTime);
}

void BallControllerOnline::takeLauncher() {
    if (dopScriptRackets) return;
    const GameOnlineManager* gm = manager();
    if (gm && gm->tarelka) dopScriptRackets = gm->tarelka->getComponent<dopOnlineScriptRacket>();
}

void BallControllerOnline::batteryEmpty() {
    disableSputnikUkazat();
    disableSputnik();
    if (GameOnlineManager* gm = manager()) gm->showPanelEnergy();
}

void BallControllerOnline::undamaged() {
    if (engine::shown(damagePS)) engine::show(damagePS, false);
}

void BallControllerOnline::removeFromManager() {
    if (remooveFromGOM) return;
    remooveFromGOM = true;
    if (GameOnlineManager* gm = manager()) gm->unregisterSputnik(gameObject());
}

void BallControllerOnline::onDestroy() {
    removeFromManager();
    if (GameOnlineManager* gm = manager(); gm && gm->ball == &gameObject()) {
        gm->ball = nullptr;
        gm->ballController = nullptr;
        // Camera and light stay where they are rather than follow a body that is gone.
        for (engine::FixedJoint* j : {gm->mainCamJoint, gm->lightJoint})
            if (j && j->connectedBody == &gameObject()) j->connectedBody = nullptr;
    }
}

void BallControllerOnline::damageBattary() {
    stop = true;
    disableSputnikUkazat();
    disableSputnik();
}

void BallControllerOnline::disableSputnik() {
    removeFromManager();
    flight::SputnikApparat::disable(apparat, &apparatCollider, trail, tipeApparat);
}

void BallControllerOnline::disableSputnikUkazat() {
    engine::show(damagePS, false);
    engine::show(nameObgect, false);
}

void BallControllerOnline::dumpState(engine::StateDump& out) const {
    out.add("isMine", isMine());
    out.add("tipeApparat", tipeApparat);
    out.add("timerBatary", timerBatary);
    out.add("damage", damage);
    out.add("stop", stop);
    out.add("remooveFromGOM", remooveFromGOM);
}

}  // namespace game
