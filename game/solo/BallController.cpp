// The satellite's flight step, damage model, power-up timers and contacts.
#include "game/solo/BallController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Visual.h"
#include "game/core/PrefsKeys.h"
#include "game/flight/ProximityRules.h"
#include "game/flight/SputnikApparat.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/flight/udavkaScript.h"
#include "game/solo/GameManager.h"
#include "game/solo/RocketController.h"
#include "game/solo/dopCircleVzriv.h"
#include "game/solo/dopScript.h"
#include "game/solo/dopScriptRacket.h"
#include "game/solo/tunScript.h"
#include "platform/SettingsStore.h"

namespace game {

void BallController::awake() {
    damage = 0;
    zaryadBattaru = false;
    bronya = uskorenie = doubleBattary = manevr = magnit = tolchok = doubleMnoj = udavka = 0;
    uslZWite.fill(false);
    usltZYel.fill(false);
    usltZRed.fill(false);
    lastZWite.fill(-1.0f);
    lastZYel.fill(-1.0f);
    lastZRed.fill(-1.0f);
    if (!body) body = getComponent<engine::Rigidbody>();
}

void BallController::start() {
    engine::Engine& e = engine();
    const auto log = [&e](const std::string& line) { e.log().warning(line); };
    readModelAndBattery(e.service<platform::SettingsStore>(), log);
    if (validModel()) timerBatary = bataryTime;
    screnSize = static_cast<float>(e.input().screenWidth / 2);
    enaibleSputnik();
    if (air) airTr = &air->transform();
}

void BallController::enaibleSputnik() {
    const int m = tipeApparat;
    if (m < 0 || m >= kModelCount) return;
    air = flight::SputnikApparat::enable(engine(), apparat, &apparatCollider, trail, m);
    if (air) airTr = &air->transform();
    armModel();
    if (audioSignal) audioSignal->clip = audioClip[static_cast<std::size_t>(m)];
    const auto log = [this](const std::string& line) { engine().log().warning(line); };
    readUpgrades(engine().service<platform::SettingsStore>(), log);
}

void BallController::continueGame() {
    damage = 0;
    show(damagePS, false);
    show(damageFire, false);
    // A destruction still in progress must not hide the model that comes back.
    cancelInvoke("disableSputnik");
    cancelInvoke("disableGO");
    stop = false;
    enaibleSputnik();
    resumeRacketLauncher();
}

// --- the flight step

void BallController::fixedUpdate() {
    GameManager* gm = RunHost::of<GameManager>(engine());
    if (!gm || !gm->isStartGame || gm->isEndGame || stop) return;
    engine::Engine& e = engine();
    flightStep(flight::TurnCommand::read(e.input(), gm->cursorFocus), {&transform(), body, airTr},
               {e.time().deltaTime, e.time().time}, e.random(), *this);
}

void BallController::tuningEnded(int kind) {
    if (GameManager* gm = RunHost::of<GameManager>(engine())) gm->removeTuning(kind);
    switch (kind) {
        case 0:
            if (validModel()) show(bronyaEffect[static_cast<std::size_t>(tipeApparat)], false);
            break;
        case 5:
            show(magnitEffect, false);
            break;
        case 6:
            show(tolchokEffect, false);
            break;
        case 8:
            stopUdavka();
            break;
        default:
            break;
    }
}

void BallController::batteryEmpty() {
    disableSputnikUkazat();
    disableSputnik();
    if (GameManager* gm = RunHost::of<GameManager>(engine())) gm->showPanelEnergy();
}

void BallController::undamaged() {
    if (shown(damagePS)) show(damagePS, false);
}

void BallController::updateDamageState() {
    SputnikFlight::updateDamageState(engine().random(), *this);
}

// --- proximity

void BallController::scanProximity() {
    scanRackets();
    soundAlarm();
    scanVishki();
    scanTuning();
}

void BallController::scanRackets() {
    volumR = 6;
    if (!scriptRackets) return;
    auto scan = [this](int i, int tipe, std::array<bool, kRocketSlots>& uslZ,
                       std::array<float, kRocketSlots>& lastZ) {
        const int p = i + (tipe - 1) * kRocketSlots;
        const std::array<int, kRocketSlots>* states = scriptRackets->sost(tipe);
        RocketController* rc = scriptRackets->rocket(tipe, i);
        // A slot without its rocket object scans as empty.
        const int sost = states && rc ? (*states)[static_cast<std::size_t>(i)] : 0;
        engine::Transform& tr = rc ? rc->transform() : transform();
        detectRacets(i, p, sost, tr, uslZ, lastZ, tipe, volumR);
        // The alarm follows the nearest rocket still hunting; one that is exploding or vanishing
        // is no longer a threat.
        if (sost == 1 && !rc->stop) {
            const float z = transform().inverseTransformPoint(tr.position()).z;
            if (z < volumR) volumR = z;
        }
    };
    for (int i = 0; i < kRocketSlots; ++i) {
        scan(i, 1, uslZWite, lastZWite);
        scan(i, 2, usltZYel, lastZYel);
        scan(i, 3, usltZRed, lastZRed);
    }
}

void BallController::soundAlarm() {
    if (!audioRacket) return;
    if (volumR < 5) {
        if (!audioRacket->isPlaying()) audioRacket->play();
        audioRacket->volume = (5 - volumR) / 15;
    } else if (audioRacket->isPlaying()) {
        audioRacket->stop();
    }
}

void BallController::scanVishki() {
    r = 12;
    const int n = scriptVishka ? std::min(scriptVishka->totalCount, kStationPointers) : 0;
    if (n < 1) {
        if (audioSignal && audioSignal->isPlaying()) audioSignal->stop();
        return;
    }
    for (int j = 0; j < n; ++j) {
        const auto s = static_cast<std::size_t>(j);
        engine::GameObject* pointer = v[s];
        engine::GameObject* station = scriptVishka->g[s];
        // A station taken this step keeps its slot lit until the pool's own step; it is no longer there.
        if (scriptVishka->sost[s] != 1 || !station || !station->activeSelf()) {
            show(pointer, false);
            continue;
        }
        const engine::Vec3 local = transform().inverseTransformPoint(station->transform().position());
        const float z = local.z;
        if (z < r) r = z;
        if (z >= 11) continue;  // too far: the pointer keeps its last state
        const float angle = engine::pointerAngle(local.x, local.y) - 90;
        pointAt(pointer, vSprite[s], angle, z, engine::Vec4(255, 255, 0, 0));
        if (tunMagnit && glm::length(local) < kMagnitRange) {
            collectVishka(*station);
            for (engine::GameObject* fx : forCoins) {
                if (!fx || fx->activeSelf()) continue;
                showEffect(fx, angle);
                break;
            }
        }
    }
    if (!audioSignal) return;
    if (r < 5) {
        if (!audioSignal->isPlaying()) audioSignal->play();
        audioSignal->volume = (5 - r) * audioMnoj;
    } else if (audioSignal->isPlaying()) {
        audioSignal->stop();
    }
}

void BallController::scanTuning() {
    if (!scriptTuning) return;
    for (int k = 0; k < kTuningPointers; ++k) {
        const auto s = static_cast<std::size_t>(k);
        engine::GameObject* pointer = tunUkazat[s];
        engine::GameObject* pickUp = scriptTuning->g[s];
        if (scriptTuning->sost[s] != 1 || !pickUp || !pickUp->activeSelf()) {
            show(pointer, false);
            continue;
        }
        const engine::Vec3 local = transform().inverseTransformPoint(pickUp->transform().position());
        const float z = local.z;
        if (z >= 11) continue;
        const float angle = engine::pointerAngle(local.x, local.y) - 90;
        pointAt(pointer, tunUkazatSpr[s], angle, z, engine::Vec4(0, 255, 0, 0));
        if (tunMagnit && glm::length(local) < kMagnitRange) {
            const int kind = tuningKindOf(*pickUp);
            if (kind == 4 || countTuning < 3) runTuning(kind);
            // Drawn in with three running, it is lost: unlike a touched one it does not stay.
            pickUp->setActive(false);
            if (forTun[s] && !forTun[s]->activeSelf()) showEffect(forTun[s], angle);
        }
    }
}

void BallController::pointAt(engine::GameObject* pointer, engine::SpriteRenderer* sprite, float angle,
                             float z, engine::Vec4 colour) {
    if (!pointer) return;
    pointer->transform().setLocalEulerAngles(engine::Vec3(0, 0, angle));
    if (z <= 1.2f) {
        show(pointer, false);
        return;
    }
    show(pointer, true);
    colour.w = flight::ProximityRules::pointerAlpha(z);
    if (sprite) sprite->color = colour;
}

void BallController::showEffect(engine::GameObject* fx, float angle) {
    fx->transform().setLocalEulerAngles(engine::Vec3(0, 0, angle));
    fx->setActive(true);
}

void BallController::runTuning(int kind) {
    if (!addTuning(kind)) return;
    ++countTuning;
    if (GameManager* gm = RunHost::of<GameManager>(engine())) gm->addTuning(kind);
}

void BallController::detectRacets(int i, int p, int sost, engine::Transform& gTr,
                                  std::array<bool, kRocketSlots>& uslZ,
                                  std::array<float, kRocketSlots>& lastZ, int tipe, float volum) {
    (void)volum;  // the scan takes the alarm distance from the rockets that still hunt
    const auto slot = static_cast<std::size_t>(i);
    engine::GameObject* marker = p >= 0 && p < kRocketMarkers ? cube[static_cast<std::size_t>(p)] : nullptr;
    if (sost != 1) {
        show(marker, false);
        uslZ[slot] = false;
        lastZ[slot] = -1;
        return;
    }
    const engine::Vec3 local = transform().inverseTransformPoint(gTr.position());
    const float z = local.z;
    if (flight::ProximityRules::dodge(z, uslZ[slot], lastZ[slot], opasnZ, opasnZotpusk))
        if (GameManager* gm = RunHost::of<GameManager>(engine()))
            gm->addBonus(GameManager::kBonusRacketRyadom, tipe);
    if (!marker) return;
    if (z <= 0.5f || z >= 11) {
        show(marker, false);
        return;
    }
    marker->transform().setLocalEulerAngles(engine::Vec3(0, 0, engine::pointerAngle(local.x, local.y) - 90));
    show(marker, true);
    const float alpha = flight::ProximityRules::markerAlpha(z);
    if (auto* sp = cubeSprite[static_cast<std::size_t>(p)]) sp->color = engine::Vec4(255, 0, 0, alpha);
}

// --- contacts

void BallController::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& g = other.gameObject();
    if (g.tag() == "vishka") {
        collectVishka(g);
        return;
    }
    if (g.tag() == "racket") {
        bool rocketStop = true;
        int rocketTipe = 0;
        // A wing of Sputnik 2 reports its contacts to the satellite too; a rocket on a wing is the
        // wing's business (it breaks off) unless the rocket also reaches the hull.
        if (racketOf(g, rocketStop, rocketTipe) && !rocketStop && touchesHull(other)) {
            if (tunBronya) {
                // The armour takes the hit and ends through its own expiry on the next step.
                bronya = 0;
                return;
            }
            placeHitMarker(g.transform(), rocketTipe);
            const float hit = rocketTipe == 1 ? kDamageWhite : (rocketTipe == 2 ? kDamageYellow : kDamageRed);
            damageSnaryad(hit, false, rocketTipe, g.transform().position());
        }
        return;
    }
    if (g.tag() == "musor") {
        damageSnaryad(100, true, 0, g.transform().position());
        return;
    }
    if (g.tag() == "tuning") {
        takeTuning(g);
    }
}

void BallController::collectVishka(engine::GameObject& station) {
    if (audioCoins) audioCoins->play();
    timerBatary = bataryTime;
    int paid = 0;
    if (GameManager* gm = RunHost::of<GameManager>(engine())) {
        const int before = gm->coins;
        gm->addCoinsVishka();
        paid = gm->coins - before;
    }
    station.setActive(false);
    // One coin a station, times the multiplier: what was paid is both.
    engine::FeedbackEvent fx;
    fx.kind = engine::FeedbackEvent::Kind::Collected;
    fx.position = station.transform().position();
    fx.amount = paid;
    fx.multiplier = std::max(paid, 1);
    engine().feedback().post(fx, engine().time().time);
}

void BallController::takeTuning(engine::GameObject& pickUp) {
    const int kind = tuningKindOf(pickUp);
    if (kind < 0) return;
    if (audioCoins) audioCoins->play();
    // A full HUD refuses everything but the repair; the pick-up stays where it is.
    if (kind != 4 && countTuning >= 3) return;
    runTuning(kind);
    pickUp.setActive(false);
    // Its collect effect, at the side it was taken from.
    const int k = scriptTuning ? scriptTuning->indexOf(pickUp) : -1;
    if (k < 0) return;
    engine::GameObject* fx = forTun[static_cast<std::size_t>(k)];
    if (!fx || fx->activeSelf()) return;
    const engine::Vec3 local = transform().inverseTransformPoint(pickUp.transform().position());
    showEffect(fx, engine::pointerAngle(local.x, local.y) - 90);
}

bool BallController::touchesHull(const engine::Collider& other) const {
    const bool model = tipeApparat >= 0 && tipeApparat < kModelCount;
    const engine::Collider* hull = model ? apparatCollider[static_cast<std::size_t>(tipeApparat)] : nullptr;
    // Without a model collider to tell by, every contact is the hull's.
    if (!hull) return true;
    return hull->isActiveAndEnabled() && engine::overlaps(hull->world(), other.world());
}

void BallController::placeHitMarker(engine::Transform& rocket, int tipe) {
    const engine::Vec3 local = transform().inverseTransformPoint(rocket.position());
    const float c = engine::pointerAngle(local.x, local.y) - 90;
    auto& markers = tipe == 1 ? cvw : (tipe == 2 ? cvY : cvR);
    for (engine::GameObject* m : markers) {
        if (!m || m->activeSelf()) continue;
        m->transform().setLocalEulerAngles(engine::Vec3(0, 0, c));
        m->setActive(true);
        // Its explosion ring, which hides the marker again when it has burnt out.
        if (auto* ring = m->getComponent<dopCircleVzriv>())
            ring->startVzriv();
        else if (auto* fx = m->getComponentInChildren<engine::ParticleEffect>(true))
            fx->play();
        break;
    }
}

// --- damage

void BallController::damageSnaryad(float procent, bool uslObl, int tipe, engine::Vec3 from) {
    addDamage(procent);
    engine::FeedbackEvent fx;
    fx.kind = engine::FeedbackEvent::Kind::Hit;
    fx.position = transform().position();
    fx.source = from;
    fx.amount = static_cast<int>(procent);
    engine().feedback().post(fx, engine().time().time);
    if (!shown(damagePS)) show(damagePS, true);
    GameManager* gm = RunHost::of<GameManager>(engine());
    if (gm) gm->damageSnaryad(tipe);
    if (!destroyIfDue()) return;
    fx.kind = engine::FeedbackEvent::Kind::Destroyed;
    engine().feedback().post(fx, engine().time().time);

    show(damageFire, true);
    invoke("disableSputnik", 0.5f, [this] { disableSputnik(); });
    disableSputnikUkazat();
    stopRacketLauncher();
    if (gm) gm->StopDamageVzriv(uslObl);
    invoke("disableGO", 4.0f, [this] { disableGO(); });
}

void BallController::damagePanel() {
    damagePanelState();
}

engine::GameObject* BallController::racketFor(engine::GameObject& g, bool& stopped) const {
    RocketController* rc = g.getComponentInParent<RocketController>();
    if (!rc) return nullptr;
    stopped = rc->stop;
    return &rc->gameObject();
}

void BallController::damageBattary() {
    stop = true;
    disableSputnikUkazat();
    disableSputnik();
}

void BallController::disableSputnik() {
    if (audioRacket) audioRacket->stop();
    if (audioSignal) audioSignal->stop();
    if (audioCoins) audioCoins->stop();
    flight::SputnikApparat::disable(apparat, &apparatCollider, trail, tipeApparat);
}

void BallController::disableSputnikUkazat() {
    show(damagePS, false);
    show(magnitEffect, false);
    show(tolchokEffect, false);
    stopUdavka();
    for (engine::GameObject* g : v) show(g, false);
    for (engine::GameObject* g : cube) show(g, false);
}

void BallController::disableGO() {
    show(damageFire, false);
}

// --- power-ups

bool BallController::addTuning(int tipe) {
    switch (tipe) {
        case 0:
            if (validModel()) show(bronyaEffect[static_cast<std::size_t>(tipeApparat)], true);
            break;
        case 5:
            show(magnitEffect, true);
            break;
        case 6:
            show(tolchokEffect, true);
            break;
        case 8:
            startUdavka();
            break;
        default:
            break;
    }
    return grantTuning(tipe);
}

// --- links to the rest of the scene

void BallController::stopRacketLauncher() {
    if (scriptRackets) scriptRackets->stopRackets();
}

void BallController::resumeRacketLauncher() {
    if (scriptRackets) scriptRackets->continueRackets();
}

bool BallController::racketOf(engine::GameObject& g, bool& rocketStop, int& rocketTipe) const {
    const RocketController* rc = g.getComponentInParent<RocketController>();
    rocketStop = rc ? rc->stop : true;
    rocketTipe = rc ? rc->tipe : 0;
    return rc != nullptr;
}

int BallController::tuningKindOf(engine::GameObject& g) const {
    const tuningOnlineScript* d = g.getComponentInParent<tuningOnlineScript>();
    if (!d) d = g.getComponentInChildren<tuningOnlineScript>(true);
    return d ? d->tipe : -1;
}

void BallController::startUdavka() {
    if (udavkaEffect) udavkaEffect->activate();
}

void BallController::stopUdavka() {
    if (udavkaEffect) udavkaEffect->stop();
}

void BallController::dumpState(engine::StateDump& out) const {
    out.add("tipeApparat", tipeApparat);
    out.add("rotateSpeed", rotateSpeed);
    out.add("speed", speed);
    out.add("sheet", sheet);
    out.add("bataryTime", bataryTime);
    out.add("timerBatary", timerBatary);
    out.add("damage", damage);
    out.add("sostUpr", sostUpr);
    out.add("sostDvig", sostDvig);
    out.add("naprP", naprP);
    out.add("stop", stop);
    out.add("zaryadBattaru", zaryadBattaru);
    out.add("countPanelDamage", countPanelDamage);
    out.add("bronya", bronya);
    out.add("uskorenie", uskorenie);
    out.add("doubleBattary", doubleBattary);
    out.add("manevr", manevr);
    out.add("magnit", magnit);
    out.add("tolchok", tolchok);
    out.add("udavka", udavka);
}

}  // namespace game
