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
#include "game/run/SatelliteModel.h"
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
    resetScan({uslZWite, usltZYel, usltZRed}, {lastZWite, lastZYel, lastZRed});
    // A body wired by the scene builder is kept; otherwise the satellite looks for one on its own
    // object.
    if (!body) body = getComponent<engine::Rigidbody>();
}

void BallController::start() {
    satelliteModel::readOwn(*this);
    screnSize = static_cast<float>(engine().input().screenWidth / 2);
    enaibleSputnik();
    // airTr has to belong to the model in air, because fixedUpdate hands it to the flight step.
    // With no model set it is left as it is.
    if (air) airTr = &air->transform();
}

void BallController::enaibleSputnik() {
    satelliteModel::enable(*this, air, airTr, true);
}

// GameManager::continueGame calls this and refills the battery afterwards. Nothing in this body
// touches the charge or the power-up timers.
void BallController::continueGame() {
    damage = 0;
    // A destruction still in progress must not hide the model that comes back.
    cancelWreck();
    stop = false;
    enaibleSputnik();
    resumeRacketLauncher();
}

// --- the flight step

void BallController::fixedUpdate() {
    // The shared step calls back into this object for what is particular to the solo run: scan()
    // for the proximity work and batteryEmpty() when the charge is gone. The manager is looked up
    // afresh on each step instead of being kept.
    satelliteModel::flyStep(*this, RunHost::of<GameManager>(engine()), body, airTr, *this);
}

void BallController::batteryEmpty() {
    // The satellite leaves play first, so this also happens in a scene that has no run manager to
    // show the panel.
    outOfPlay();
    if (GameManager* gm = RunHost::of<GameManager>(engine())) gm->showPanelEnergy();
}

void BallController::updateDamageState() {
    // The generator belongs to the whole scene, so extra or reordered draws here would shift the
    // random numbers that other users get.
    SputnikFlight::updateDamageState(engine().random(), *this);
}

// --- proximity

void BallController::scanProximity() {
    // The rockets must be scanned first, because that pass sets volumR afresh for the alarm that
    // follows.
    scanRackets();
    soundAlarm();
    scanPools(scriptVishka, scriptTuning);
}

void BallController::scanRackets() {
    // 6 is both the ceiling and the reading for no rocket near: rockets can only lower it. Hunting
    // rockets at 9, 4 and 2.5 leave 2.5; one at 9 alone leaves 6. It is reset before the launcher
    // check so that no old reading survives.
    volumR = 6;
    if (!scriptRackets) return;
    auto scan = [this](int i, int tipe, std::array<bool, kRocketSlots>& uslZ,
                       std::array<float, kRocketSlots>& lastZ) {
        // Maps a colour and slot to one of the 18 markers: yellow (2) in slot 2 gives 2 + 6 = 8,
        // and red (3) in slot 5 gives 5 + 12 = 17.
        const int p = i + (tipe - 1) * kRocketSlots;
        const std::array<int, kRocketSlots>* states = scriptRackets->sost(tipe);
        RocketController* rc = scriptRackets->rocket(tipe, i);
        // A slot without its rocket object scans as empty.
        const int sost = states && rc ? (*states)[static_cast<std::size_t>(i)] : 0;
        // The reference must bind to something, so the satellite's own transform stands in for an
        // absent rocket. It is never read as a target, since state 0 makes detectRacets return
        // early.
        engine::Transform& tr = rc ? rc->transform() : transform();
        detectRacets(i, p, sost, tr, uslZ, lastZ, tipe, volumR);
        // The alarm follows the nearest rocket still hunting; one that is exploding or vanishing
        // is no longer a threat.
        if (sost == 1 && !rc->stop) {
            // The measure is the rocket's z in the satellite's own frame, not the straight
            // distance between the two.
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

void BallController::detectRacets(int i, int p, int sost, engine::Transform& gTr,
                                  std::array<bool, kRocketSlots>& uslZ,
                                  std::array<float, kRocketSlots>& lastZ, int tipe, float volum) {
    (void)volum;  // the scan takes the alarm distance from the rockets that still hunt
    const auto slot = static_cast<std::size_t>(i);
    // An index outside the marker array gives no marker and no sprite, but the rocket is still
    // scanned.
    engine::GameObject* marker = p >= 0 && p < kRocketMarkers ? cube[static_cast<std::size_t>(p)] : nullptr;
    // Only state 1 counts as a rocket in flight. Any other state clears the slot's flag and last
    // distance, so the next rocket in this slot does not inherit the memory of the previous one.
    if (sost != 1) {
        show(marker, false);
        uslZ[slot] = false;
        lastZ[slot] = -1;
        return;
    }
    engine::SpriteRenderer* sprite = marker ? cubeSprite[static_cast<std::size_t>(p)] : nullptr;
    rocketNear(transform().inverseTransformPoint(gTr.position()), uslZ[slot], lastZ[slot], tipe, marker,
               sprite);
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
            // Neither marker nor damage follows an absorbed hit. tunBronya stays set until the
            // next step, so a second rocket arriving before then is absorbed as well.
            if (tunBronya) {
                // The armour takes the hit and ends through its own expiry on the next step.
                bronya = 0;
                return;
            }
            placeHitMarker(g.transform().position(), rocketTipe);
            damageSnaryad(rocketDamage(rocketTipe), false, rocketTipe, g.transform().position());
        }
        return;
    }
    if (g.tag() == "musor") {
        // Debris skips the armour and hull checks that rockets go through and deals a flat 100
        // points, with colour 0.
        damageSnaryad(100, true, 0, g.transform().position());
        return;
    }
    if (g.tag() == "tuning") {
        if (scriptTuning)
            takeTuning(g, scriptTuning->g);
        else
            takeTuning(g, {});
    }
}

void BallController::collectVishka(engine::GameObject& station) {
    if (audioCoins) audioCoins->play();
    // The battery is refilled in full whatever charge was left, and even when there is no manager
    // to pay coins.
    timerBatary = bataryTime;
    int paid = 0;
    if (GameManager* gm = RunHost::of<GameManager>(engine())) {
        // addCoinsVishka returns nothing, so the payment is read from the balance: 40 before and
        // 43 after means 3 were paid.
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
    // Without a manager paid stays 0, and the multiplier reported is still at least 1.
    fx.multiplier = std::max(paid, 1);
    engine().feedback().post(fx, engine().time().time);
}

void BallController::startMarker(engine::GameObject& m) {
    if (auto* ring = m.getComponent<dopCircleVzriv>())
        ring->startVzriv();
    else
        SatellitePresenter::startMarker(m);
}

// --- damage

void BallController::damageSnaryad(float procent, bool uslObl, int tipe, engine::Vec3 from) {
    // The front end's hit effects, from where the blow came.
    engine::FeedbackEvent fx;
    // Posted before the damage is counted, so a blow that the satellite survives is reported too.
    // The amount drops any fraction: 12.5 points are reported as 12.
    fx.kind = engine::FeedbackEvent::Kind::Hit;
    fx.position = transform().position();
    fx.source = from;
    fx.amount = static_cast<int>(procent);
    engine().feedback().post(fx, engine().time().time);
    if (!hitTaken(procent, tipe)) return;
    GameManager* gm = RunHost::of<GameManager>(engine());
    // The same event is posted again with a new kind, keeping the position, source and amount of
    // the fatal blow.
    fx.kind = engine::FeedbackEvent::Kind::Destroyed;
    engine().feedback().post(fx, engine().time().time);
    // The callback can run after this function has returned, so it captures the manager and the
    // flag by value. Until it runs, the launcher is not stopped and the manager is not told;
    // cancelWreck in continueGame calls off a destruction still under way.
    wreck([this, gm, uslObl] {
        stopRacketLauncher();
        if (gm) gm->StopDamageVzriv(uslObl);
    });
}

void BallController::disableSputnik() {
    hideModel();
}

void BallController::disableSputnikUkazat() {
    hidePointers(cube);
}

void BallController::stopRacketLauncher() {
    if (scriptRackets) scriptRackets->stopRackets();
}

void BallController::resumeRacketLauncher() {
    if (scriptRackets) scriptRackets->continueRackets();
}

bool BallController::racketOf(engine::GameObject& g, bool& rocketStop, int& rocketTipe) const {
    // The contact may be with a child of the rocket, so the parents are searched too. When there
    // is no rocket the outputs are set to stopped and colour 0, which onTriggerEnter would not
    // count as a hit.
    const RocketController* rc = g.getComponentInParent<RocketController>();
    rocketStop = rc ? rc->stop : true;
    rocketTipe = rc ? rc->tipe : 0;
    return rc != nullptr;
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
