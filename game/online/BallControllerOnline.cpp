// The room's satellite: creation of the owner copy and the proxies, the three parts of the physics step,
// the state stream, the rocket scan with its take-over, the contacts and the way out of play.
#include "game/online/BallControllerOnline.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Visual.h"
#include "game/flight/ProximityRules.h"
#include "game/flight/SputnikApparat.h"
#include "game/flight/scaleScript.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/flight/udavkaScript.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/online/RocketOnlineController.h"
#include "game/online/dopOnlineScript.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "game/online/tunOnlineScript.h"
#include "game/run/SatelliteModel.h"
#include "platform/SettingsStore.h"

namespace game {

using engine::show;
using engine::shown;

// Runs one satellite of a shared room: flown on its owner's client, mirrored on the others. In
// each physics step the owner sends its record before it flies and scans, while a proxy takes the
// record in through readStream and acts on it in proxyStep. Both then share commonStep, where each
// copy scans the rockets, but damage, coins and the alarm belong to the owner alone. Going out of
// play sets stop, which ends the steps and the contacts, and disableSputnik then takes the
// satellite off the run manager's list. isMine picks the branch throughout, so netView has to be
// found first.
bool BallControllerOnline::isMine() const {
    return netView && netView->isMine;
}

// Seconds of game time since start() on this client, not since the owner's spawn; contactSputnik
// compares it with kSpawnGrace.
float BallControllerOnline::age() const {
    return static_cast<float>(engine().time().time - startTime_);
}

std::uint64_t BallControllerOnline::getId() const {
    return gameObject().instanceId();
}

GameOnlineManager* BallControllerOnline::manager() const {
    return RunHost::of<GameOnlineManager>(engine());
}

platform::RoomService* BallControllerOnline::service() const {
    return engine().service<platform::RoomService>();
}

// --- creation

void BallControllerOnline::awake() {
    resetScan({uslZWite, usltZYel, usltZRed}, {lastZWite, lastZYel, lastZRed});
    if (!rb) rb = getComponent<engine::Rigidbody>();
}

void BallControllerOnline::start() {
    if (!netView) netView = getComponent<NetView>();
    engine::Engine& e = engine();
    startTime_ = e.time().time;
    GameOnlineManager* gm = manager();
    const auto log = [&e](const std::string& line) { e.log().warning(line); };
    if (isMine()) {
        satelliteModel::readOwn(*this);
    } else {
        // The model travels once, as the spawn's data; a number from the wire is clamped, not trusted.
        const int m = netView ? netView->dataInt(0, 0) : 0;
        tipeApparat = m < 0 || m >= kModelCount ? 0 : m;
        if (tipeApparat != m) log("room: satellite model " + std::to_string(m) + " received, showing 0");
        // The owner copy is listed by the run manager's spawn; a proxy lists itself as it arrives.
        if (gm) gm->registerSputnik(*this);
        takeLauncher();
    }
    if (Name && netView) Name->text = netView->ownerNickname;
    if (!udavkaEffect && udavkaTemplate) {
        udavkaEffect = udavkaTemplate(e);
        builtNoose_ = udavkaEffect != nullptr;
        if (udavkaEffect) {
            udavkaEffect->transform().setPosition(engine::Vec3(0));
            udavkaEffect->transform().setRotation(engine::Quat(1, 0, 0, 0));
        }
    }
    if (udavkaEffect) udavkaEffect->sputnik = &gameObject();
    if (gm) {
        if (!tunScript) tunScript = gm->tunScript;
        if (!dopScriptVishki) dopScriptVishki = gm->dopScriptVishki;
    }
    screnSize = static_cast<float>(e.input().screenWidth / 2);
    enaibleSputnik();
    if (rb) {
        rb->velocity = engine::Vec3(0);
        rb->angularVelocity = engine::Vec3(0);
    }
    if (platform::RoomService* s = service()) {
        s->addListener(this);
        listening_ = s;
    }
}

void BallControllerOnline::enaibleSputnik() {
    // Upgrades are the owner's: a proxy neither flies nor drains, it mirrors.
    satelliteModel::enable(*this, air, trAir, isMine());
}

// Looks the launcher up once and keeps it. It can be called at any time: without a manager, a
// launcher object or its component, dopScriptRackets stays null and a later call tries again.
void BallControllerOnline::takeLauncher() {
    if (dopScriptRackets) return;
    const GameOnlineManager* gm = manager();
    if (gm && gm->tarelka) dopScriptRackets = gm->tarelka->getComponent<dopOnlineScriptRacket>();
}

// --- the physics step

void BallControllerOnline::fixedUpdate() {
    // The owner's record goes out every step, also once out of play: the proxies must see the damage
    // of 100 or the empty battery that took it out.
    if (isMine() && netView && netView->id != 0)
        if (platform::RoomService* s = service()) s->writeStream(netView->id, writeStream());
    const GameOnlineManager* gm = manager();
    // Before this step's contacts: a pass with a satellite ends once no collider touches it.
    if (gm && !contacts_.empty()) contacts_.prune(gameObject(), gm->listSp);
    if (!gm || !gm->isStartGame || gm->isEndGame || stop) return;
    if (isMine())
        ownerStep();
    else
        proxyStep();
    if (stop) return;
    commonStep();
}

void BallControllerOnline::ownerStep() {
    engine::Engine& e = engine();
    GameOnlineManager* gm = manager();
    // Copied for slot 7 of the stream. The record has already gone out in this step, so the others
    // see a new coin count one step later.
    countCoins = gm->coinsP;
    // The push is measured when the thrust is applied (after steering), through thrustFactor().
    poprTolch = 1;
    flightStep(flight::TurnCommand::read(e.input(), gm->cursorFocus), {&transform(), rb, trAir},
               {e.time().deltaTime, e.time().time}, e.random(), *this);
}

// Takes the pusher's depth in this satellite's own frame and turns it into a factor for the
// thrust. The factor is 1, no change, without a manager, with isTolcokIndik off, with no other
// satellite pushing, or when the first pusher is at kPushReach or beyond.
float BallControllerOnline::pushFactor() const {
    const GameOnlineManager* gm = manager();
    if (!gm || !gm->isTolcokIndik) return 1;
    for (engine::GameObject* g : gm->listSp) {
        if (!g || g == &gameObject()) continue;
        const auto* sp = g->getComponent<BallControllerOnline>();
        if (!sp || sp->tolchok <= 0) continue;
        // Only the first pushing satellite in the list counts, near enough or not.
        const float z = transform().inverseTransformPoint(g->transform().position()).z;
        if (z >= kPushReach) return 1;
        return z > kPushZero ? (z - kPushZero) / kPushZero : z / -kPushZero;
    }
    return 1;
}

// Keeps the value it returns in poprTolch, so dumpState shows the factor last used; ownerStep puts
// it back to 1 before each flight step.
float BallControllerOnline::thrustFactor() {
    poprTolch = pushFactor();
    return poprTolch;
}

void BallControllerOnline::scan() {
    scanPools(dopScriptVishki, tunScript);
}

void BallControllerOnline::proxyStep() {
    const bool damaged = damage > 0;
    if (shown(damagePS) != damaged) show(damagePS, damaged);
    if (validModel()) show(bronyaEffect[static_cast<std::size_t>(tipeApparat)], tunBronya);
    show(magnitEffect, tunMagnit);
    if (tunMagnit) proxyMagnet();
    show(tolchokEffect, tunTolchok);
    // Other satellites and the rockets on this client read the push from here.
    tolchok = tunTolchok ? 1.0f : 0.0f;
    if (udavkaEffect) {
        if (tunUdavka && !udavkaEffect->isStart) startUdavka();
        if (!tunUdavka && udavkaEffect->isStart) stopUdavka();
    }
    if (!stop && damage >= 100) {
        stop = true;
        wreck();
    }
    if (timerBatary <= 0) {
        stop = true;
        outOfPlay();
    }
}

// Shows the magnet's pull on this client without giving anything: items near the proxy are hidden
// and their effects played, while coins, charge and upgrades are credited only on the owner's
// client.
void BallControllerOnline::proxyMagnet() {
    const auto near = [this](const engine::GameObject& g, engine::Vec3& local) {
        local = transform().inverseTransformPoint(g.transform().position());
        // Tests a box, each axis against kMagnitRange, where the owner's scans test the straight
        // distance. A point at 0.9 of the range on all three axes is inside this box, though its
        // distance is about 1.56 times the range.
        return local.z < kScanDepth && std::abs(local.x) < kMagnitRange && std::abs(local.y) < kMagnitRange &&
               std::abs(local.z) < kMagnitRange;
    };
    engine::Vec3 local(0);
    if (dopScriptVishki) {
        const int n = std::clamp(dopScriptVishki->totalCount, 0, dopOnlineScript::kSlots);
        for (int j = 0; j < n; ++j) {
            const auto s = static_cast<std::size_t>(j);
            engine::GameObject* station = dopScriptVishki->g[s];
            if (dopScriptVishki->sost[s] != 1 || !station || !station->activeSelf() || !near(*station, local))
                continue;
            station->setActive(false);
            // Takes the first effect that is not playing. When all are busy the station still
            // disappears, just without an effect.
            const auto fx = std::find_if(forCoins.begin(), forCoins.end(),
                                         [](const engine::GameObject* f) { return f && !f->activeSelf(); });
            if (fx != forCoins.end()) showEffect(*fx, engine::pointerAngle(local.x, local.y) - 90);
        }
    }
    if (!tunScript) return;
    for (std::size_t k = 0; k < tunOnlineScript::kCount; ++k) {
        engine::GameObject* pickUp = tunScript->g[k];
        if (tunScript->sost[k] != 1 || !pickUp || !pickUp->activeSelf() || !near(*pickUp, local)) continue;
        pickUp->setActive(false);
        // Pick-up effects are tied to their slot, unlike the shared pool used for stations: slot k
        // uses forTun[k] or none.
        if (forTun[k] && !forTun[k]->activeSelf())
            showEffect(forTun[k], engine::pointerAngle(local.x, local.y) - 90);
    }
}

void BallControllerOnline::commonStep() {
    bank(trAir, engine().time().deltaTime);
    // Starts above the alarm's threshold of 5, and the scan can only lower it. With no hunting
    // rocket, or no launcher yet, it stays 6 and the alarm is silent.
    volumR = 6;
    if (dopScriptRackets)
        scanRackets();
    else
        takeLauncher();  // the scan starts on the next step
    // Has to follow the scan, which fills in volumR for this step.
    if (isMine()) soundAlarm();
}

// --- the rockets

void BallControllerOnline::scanRackets() {
    // Walks all launcher slots in colour order. The index i counts within one colour and picks the
    // dodge state; slot counts across all colours and picks the rocket, its transform and its
    // marker.
    dopOnlineScriptRacket& l = *dopScriptRackets;
    const auto one = [&](int i, int slot, int sost, auto& uslZ, auto& lastZ, int tipe) {
        const auto s = static_cast<std::size_t>(slot);
        RocketOnlineController* rc = l.gRC[s];
        if (!rc) {
            // A slot the scene left empty scans as a rocket at rest.
            uslZ[static_cast<std::size_t>(i)] = false;
            lastZ[static_cast<std::size_t>(i)] = -1;
            if (isMine()) show(cube[s], false);
            return;
        }
        // Uses the transform kept by the launcher when there is one, else the rocket's own.
        engine::Transform& tr = l.gTr[s] ? *l.gTr[s] : rc->transform();
        detectRacets(i, slot, sost, tr, *rc, uslZ, lastZ, tipe);
        // The alarm follows the nearest rocket still hunting.
        if (sost == 1 && !rc->stop)
            volumR = std::min(volumR, transform().inverseTransformPoint(tr.position()).z);
    };
    for (int i = 0; i < kWhite; ++i) one(i, i, l.sostW[static_cast<std::size_t>(i)], uslZWite, lastZWite, 1);
    // Yellow slots follow the white ones and red slots follow the yellow: the first yellow rocket
    // has i = 0 and slot kWhite, the first red one slot kWhite + kYellow.
    for (int i = 0; i < kYellow; ++i)
        one(i, kWhite + i, l.sostY[static_cast<std::size_t>(i)], usltZYel, lastZYel, 2);
    for (int i = 0; i < kRed; ++i)
        one(i, kWhite + kYellow + i, l.sostR[static_cast<std::size_t>(i)], usltZRed, lastZRed, 3);
}

void BallControllerOnline::rocketScan(int /*i*/, int p, int sost, engine::Transform& gTr,
                                      RocketOnlineController& gRC, bool& uslZ, float& lastZ, int tipe) {
    engine::GameObject* marker = p >= 0 && p < kRocketMarkers ? cube[static_cast<std::size_t>(p)] : nullptr;
    if (sost != 1) {
        if (isMine()) show(marker, false);
        uslZ = false;
        lastZ = -1;
        return;
    }
    const engine::Vec3 local = transform().inverseTransformPoint(gTr.position());
    const float z = local.z;
    // Take-over, on every copy: the target keeps the rocket's depth current, and any satellite that sees
    // it shallower takes it. So on each client the rocket ends up after the satellite nearest to it.
    if (gRC.sputnikId == getId()) {
        gRC.lastZ = z;
    } else if (gRC.lastZ > z) {
        gRC.sputnikId = getId();
        gRC.sputnikController = this;
        gRC.trSputnik = &transform();
        gRC.lastZ = z;
    }
    if (!isMine()) return;
    rocketNear(local, uslZ, lastZ, tipe, marker, marker ? cubeSprite[static_cast<std::size_t>(p)] : nullptr);
}

// --- contacts

void BallControllerOnline::onTriggerEnter(engine::Collider& other) {
    if (stop) return;
    engine::GameObject& g = other.gameObject();
    const std::string& tag = g.tag();
    if (tag == "vishka") {
        if (isMine())
            collectVishka(g);
        else
            g.setActive(false);
    } else if (tag == "racket") {
        contactRacket(other);
    } else if (tag == "tuning") {
        if (isMine() && tunScript)
            takeTuning(g, tunScript->g);
        else if (isMine())
            takeTuning(g, {});
        else
            g.setActive(false);
    } else if (tag == "petlya") {
        contactPetlya(g);
    } else if (tag == "sputnik") {
        contactSputnik(g);
    }
}

// Returns true when the hit is used up. On a proxy the answer rests on the streamed flag alone,
// and no timer is touched. The flag itself is not cleared here, so another hit before the owner's
// next step is absorbed as well.
bool BallControllerOnline::armourAbsorbs() {
    if (!tunBronya) return false;
    // The armour takes the hit and ends through its own expiry on the owner's next step.
    if (isMine()) bronya = 0;
    return true;
}

void BallControllerOnline::contactRacket(const engine::Collider& other) {
    const auto* rc = other.gameObject().getComponentInParent<RocketOnlineController>();
    // A rocket on a wing of Sputnik 2 is the wing's business (it breaks off) unless it reaches the hull.
    if (!rc || rc->stop || !touchesHull(other) || armourAbsorbs()) return;
    const int tipe = std::clamp(rc->tipe, 1, 3);
    placeHitMarker(rc->transform().position(), tipe);
    engine().log().info("sputnik");
    if (isMine()) damageSnaryad(rocketDamage(tipe), false, tipe);
}

void BallControllerOnline::contactPetlya(engine::GameObject& g) {
    const scaleScript* loop = g.getComponentInParent<scaleScript>();
    // An unmarked loop belongs to nobody yet: it neither hurts nor pays.
    if (!loop || !loop->activate) return;
    if (!isMine()) {
        // Caught on the layer's client: the run manager pays if the loop is its own player's.
        if (GameOnlineManager* gm = manager()) gm->sputnikKillPetlya(loop->id);
        return;
    }
    // The owner's own loop is tested first, so flying into it does not use up the armour.
    if (loop->id == getId() || armourAbsorbs()) return;
    damageSnaryad(kDamagePetlya, false, 0);
}

void BallControllerOnline::contactSputnik(engine::GameObject& g) {
    const BallControllerOnline* other = g.getComponentInParent<BallControllerOnline>();
    if (!other || other == this) return;
    if (age() < kSpawnGrace || other->age() < kSpawnGrace) return;
    // Every collider pair of the two reports its contact; the pass is one collision.
    if (!contacts_.begin(other->gameObject())) return;
    if (armourAbsorbs()) return;
    // The other satellite's damage as this client knows it: current for the owner, streamed for a proxy.
    damageP = other->damage;
    if (damage >= damageP) {
        // The more damaged one (either, when equal) is destroyed.
        if (isMine()) damageSnaryad(100, false, 0);
        return;
    }
    placeHitMarker(other->transform().position(), 3);
    if (isMine()) damageSnaryad(100 - damageP, false, 0);
}

// Shared by the contact and the magnet scan. The battery goes back to its full time instead of
// gaining a share, so what was left in it does not matter.
void BallControllerOnline::collectVishka(engine::GameObject& station) {
    if (audioCoins) audioCoins->play();
    timerBatary = bataryTime;
    if (GameOnlineManager* gm = manager()) gm->addCoinsVishka();
    station.setActive(false);
}

// --- the state stream

platform::NetValues BallControllerOnline::writeStream() const {
    // The order is a contract with readStream, which finds values by position and type. A new
    // value needs a matching change there and in kStreamSize. The casts fix the integer type the
    // reader asks for.
    return {damage,    static_cast<std::int32_t>(naprP),     timerBatary, tunMagnit, tunBronya, tunTolchok,
            tunUdavka, static_cast<std::int32_t>(countCoins)};
}

void BallControllerOnline::readStream(const platform::NetValues& values) {
    const auto f = [&](std::size_t i) { return std::get_if<float>(&values[i]); };
    const auto n = [&](std::size_t i) { return std::get_if<std::int32_t>(&values[i]); };
    const auto b = [&](std::size_t i) { return std::get_if<bool>(&values[i]); };
    // The size is tested first, so no index runs past the end of a short record. Each get_if gives
    // null for a wrong type, and one null rejects the whole record before a field has changed.
    const bool shape =
        values.size() == kStreamSize && f(0) && n(1) && f(2) && b(3) && b(4) && b(5) && b(6) && n(7);
    // A NaN compares false with both 100 and 0, so proxyStep would never take the satellite out on
    // it.
    if (!shape || !std::isfinite(*f(0)) || !std::isfinite(*f(2))) {
        engine().log().warning("room: satellite state of a wrong shape ignored");
        return;
    }
    // Values are brought into range: damage -5 becomes 0, a naprP of 7 becomes 1. The battery time
    // is left as it is, since zero or less is how a proxy learns that it is empty.
    damage = std::max(*f(0), 0.0f);
    naprP = std::clamp(*n(1), -1, 1);
    timerBatary = *f(2);
    tunMagnit = *b(3);
    tunBronya = *b(4);
    tunTolchok = *b(5);
    tunUdavka = *b(6);
    countCoins = std::max(*n(7), 0);
}

void BallControllerOnline::onStream(std::uint32_t id, const platform::NetValues& values) {
    // The owner is the source of the record and never reads one back. Listeners also get other
    // objects' records, so the id must match, and 0 stands for no id yet.
    if (isMine() || !netView || id == 0 || id != netView->id) return;
    readStream(values);
}

// --- damage and the way out

void BallControllerOnline::damageSnaryad(float procent, bool uslObl, int tipe) {
    if (!hitTaken(procent, tipe)) return;
    postDestroyed();
    wreck();
    // The launcher flies on for the other players.
    if (GameOnlineManager* gm = manager()) gm->StopDamageVzriv(uslObl);
}

void BallControllerOnline::batteryEmpty() {
    outOfPlay();
    if (GameOnlineManager* gm = manager()) gm->showPanelEnergy();
}

void BallControllerOnline::removeFromManager() {
    // Both disableSputnik and onDestroy end up here; the flag is set before the call, so the
    // manager is told once.
    if (remooveFromGOM) return;
    remooveFromGOM = true;
    // The list and the board follow the run manager.
    if (GameOnlineManager* gm = manager()) gm->unregisterSputnik(gameObject());
}

void BallControllerOnline::onDestroy() {
    removeFromManager();
    if (listening_ && listening_ == service()) listening_->removeListener(this);
    listening_ = nullptr;
    // The noose follows this satellite's transform, which is freed at the end of the frame: it stops,
    // and the one built for this copy goes with its loops, as the copy's other effects do.
    if (udavkaEffect) {
        udavkaEffect->stop();
        udavkaEffect->sputnik = nullptr;
        if (builtNoose_) engine().destroy(udavkaEffect->gameObject());
        udavkaEffect = nullptr;
    }
    if (GameOnlineManager* gm = manager(); gm && gm->ball == &gameObject()) {
        gm->ball = nullptr;
        gm->ballController = nullptr;
        // Camera and light stay where they are rather than follow a body that is gone.
        for (engine::FixedJoint* j : {gm->mainCamJoint, gm->lightJoint})
            if (j && j->connectedBody == &gameObject()) j->connectedBody = nullptr;
    }
}

void BallControllerOnline::disableSputnik() {
    removeFromManager();
    hideModel();
}

void BallControllerOnline::disableSputnikUkazat() {
    hidePointers(cube);
    for (engine::GameObject* g : tunUkazat) show(g, false);
    show(nameObgect, false);
}

void BallControllerOnline::dumpState(engine::StateDump& out) const {
    out.add("isMine", isMine());
    out.add("tipeApparat", tipeApparat);
    out.add("timerBatary", timerBatary);
    out.add("damage", damage);
    out.add("naprP", naprP);
    out.add("countCoins", countCoins);
    out.add("poprTolch", poprTolch);
    out.add("stop", stop);
    out.add("remooveFromGOM", remooveFromGOM);
}

}  // namespace game
