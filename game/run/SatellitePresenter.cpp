/*
 * Turns the state of a flying satellite into pointers, sounds, effects and calls to the run host.
 * Each scan converts world positions into the satellite's own frame, where z is the depth ahead
 * and x and y give the pointer's angle; the magnet works inside those same scans. Touched and
 * magnet-drawn pick-ups meet in runTuning, which grants the power-up, counts it and tells the run.
 * The run host is looked up at each use and may be null, in which case the satellite's own part
 * still happens.
 */
#include "game/run/SatellitePresenter.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/flight/ProximityRules.h"
#include "game/flight/RocketFlight.h"
#include "game/flight/SputnikApparat.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/flight/udavkaScript.h"
#include "game/run/RunHost.h"

namespace game {

// --- power-ups

bool SatellitePresenter::addTuning(int tipe) {
    // The effect is switched on before grantTuning answers, so it shows even when the kind does
    // not count as new. Kinds without a case here have no effect object and go straight to the
    // grant.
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

void SatellitePresenter::tuningEnded(int kind) {
    if (RunHost* run = RunHost::of(engine())) run->removeTuning(kind);
    switch (kind) {
        case 0:
            // Indexed by the current model, so `tipeApparat` must still be the one the effect was
            // started with.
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

void SatellitePresenter::runTuning(int kind) {
    // A kind that is not new stops here and takes no second place among the three that
    // `countTuning` allows.
    if (!addTuning(kind)) return;
    ++countTuning;
    if (RunHost* run = RunHost::of(engine())) run->addTuning(kind);
}

// The run hears of the hit before destruction is decided, so the hit that destroys the satellite
// is counted as well.
bool SatellitePresenter::hitTaken(float procent, int tipe) {
    addDamage(procent);
    if (!shown(damagePS)) show(damagePS, true);
    if (RunHost* run = RunHost::of(engine())) run->damageSnaryad(tipe);
    return destroyIfDue();
}

void SatellitePresenter::undamaged() {
    // Runs on every undamaged step, hence the test before switching anything off.
    if (shown(damagePS)) show(damagePS, false);
}

void SatellitePresenter::startUdavka() {
    if (udavkaEffect) udavkaEffect->activate();
}

void SatellitePresenter::stopUdavka() {
    if (udavkaEffect) udavkaEffect->stop();
}

// --- proximity

void SatellitePresenter::soundAlarm() {
    if (!audioRacket) return;
    if (volumR < 5) {
        if (!audioRacket->isPlaying()) audioRacket->play();
        // Louder as the rocket closes in: `volumR` 2 gives (5 - 2) / 15 = 0.2, and 0 gives a third
        // of full volume. From 5 outwards the sound stops.
        audioRacket->volume = (5 - volumR) / 15;
    } else if (audioRacket->isPlaying()) {
        audioRacket->stop();
    }
}

void SatellitePresenter::scanStations(std::span<engine::GameObject* const> g, std::span<const int> sost,
                                      int totalCount) {
    // Starts beyond both the scan depth (11) and the signal's limit (5), so with no lit station
    // the signal falls silent.
    r = 12;
    // Bounded by the pool's count, the 20 pointers and the span itself: a count of 30 over 25
    // objects scans 20. `sost` is not part of the bound, so it must hold at least as many entries
    // as are scanned.
    const int n = std::min({totalCount, kStationPointers, static_cast<int>(g.size())});
    for (int j = 0; j < n; ++j) {
        const auto s = static_cast<std::size_t>(j);
        engine::GameObject* pointer = v[s];
        engine::GameObject* station = g[s];
        // A station taken this step keeps its slot lit until the pool's own step; it is no longer there.
        if (sost[s] != 1 || !station || !station->activeSelf()) {
            show(pointer, false);
            continue;
        }
        const engine::Vec3 local = transform().inverseTransformPoint(station->transform().position());
        r = std::min(r, local.z);
        if (local.z >= kScanDepth) continue;  // too far: the pointer keeps its last state
        const float angle = engine::pointerAngle(local.x, local.y) - 90;
        pointAt(pointer, vSprite[s], angle, local.z, engine::Vec4(255, 255, 0, 0));
        // Straight-line distance, not depth: a station 1 ahead and 2 to the side is about 2.24
        // away and stays.
        if (tunMagnit && glm::length(local) < kMagnitRange) {
            collectVishka(*station);
            // Takes the first effect that is not showing. With all of them busy the station is
            // still collected, just without an effect.
            const auto fx = std::find_if(forCoins.begin(), forCoins.end(),
                                         [](const engine::GameObject* f) { return f && !f->activeSelf(); });
            if (fx != forCoins.end()) showEffect(*fx, angle);
        }
    }
    if (!audioSignal) return;
    if (r < 5) {
        if (!audioSignal->isPlaying()) audioSignal->play();
        // At depth 3 the volume is 2 times `audioMnoj`; it reaches zero at depth 5, where the
        // sound is stopped.
        audioSignal->volume = (5 - r) * audioMnoj;
    } else if (audioSignal->isPlaying()) {
        audioSignal->stop();
    }
}

void SatellitePresenter::scanPickUps(std::span<engine::GameObject* const> g, std::span<const int> sost) {
    // Pick-up, pointer and collect effect share the index k, so the pool's order decides which
    // pointer and effect belong to a pick-up.
    const std::size_t n = std::min<std::size_t>(kTuningPointers, g.size());
    for (std::size_t k = 0; k < n; ++k) {
        engine::GameObject* pickUp = g[k];
        if (sost[k] != 1 || !pickUp || !pickUp->activeSelf()) {
            show(tunUkazat[k], false);
            continue;
        }
        const engine::Vec3 local = transform().inverseTransformPoint(pickUp->transform().position());
        if (local.z >= kScanDepth) continue;
        const float angle = engine::pointerAngle(local.x, local.y) - 90;
        pointAt(tunUkazat[k], tunUkazatSpr[k], angle, local.z, engine::Vec4(0, 255, 0, 0));
        if (tunMagnit && glm::length(local) < kMagnitRange) {
            const int kind = tuningKindOf(*pickUp);
            if (kind == 4 || countTuning < 3) runTuning(kind);
            // Drawn in with three running, it is lost: unlike a touched one it does not stay.
            pickUp->setActive(false);
            if (forTun[k] && !forTun[k]->activeSelf()) showEffect(forTun[k], angle);
        }
    }
}

void SatellitePresenter::takeTuning(engine::GameObject& pickUp, std::span<engine::GameObject* const> pool) {
    const int kind = tuningKindOf(pickUp);
    if (kind < 0) return;
    // Played ahead of the limit test, so a pick-up that is refused is heard too.
    if (audioCoins) audioCoins->play();
    // A full HUD refuses everything but the repair; the pick-up stays where it is.
    if (kind != 4 && countTuning >= 3) return;
    runTuning(kind);
    pickUp.setActive(false);
    // Its collect effect, at the side it was taken from.
    const auto it = std::find(pool.begin(), pool.end(), &pickUp);
    const auto k = static_cast<std::size_t>(it - pool.begin());
    // A pick-up outside the pool gives k equal to the pool's size, and the first test catches it.
    // Effects exist for the first two pool slots, so a pick-up at index 2 or later is taken
    // without one.
    if (it == pool.end() || k >= forTun.size()) return;
    engine::GameObject* fx = forTun[k];
    if (!fx || fx->activeSelf()) return;
    showEffect(fx, bearing(pickUp.transform().position()));
}

void SatellitePresenter::pointAt(engine::GameObject* pointer, engine::SpriteRenderer* sprite, float angle,
                                 float z, engine::Vec4 colour) {
    if (!pointer) return;
    pointer->transform().setLocalEulerAngles(engine::Vec3(0, 0, angle));
    if (z <= 1.2f) {
        show(pointer, false);
        return;
    }
    show(pointer, true);
    // Replaces whatever alpha the caller passed; the scans hand in 0.
    colour.w = flight::ProximityRules::pointerAlpha(z);
    if (sprite) sprite->color = colour;
}

void SatellitePresenter::rocketNear(engine::Vec3 local, bool& uslZ, float& lastZ, int tipe,
                                    engine::GameObject* marker, engine::SpriteRenderer* sprite) {
    const float z = local.z;
    // `uslZ` and `lastZ` carry the rocket's state from step to step, so the caller must pass the
    // same pair for the same rocket. This runs before the marker test so that a dodge pays even
    // without a marker. `tipe` goes in as the bonus's coin amount `c`.
    if (flight::ProximityRules::dodge(z, uslZ, lastZ, opasnZ, opasnZotpusk))
        if (RunHost* run = RunHost::of(engine())) run->addBonus(RunHost::kBonusRacketRyadom, tipe);
    if (!marker) return;
    if (z <= 0.5f || z >= kScanDepth) {
        show(marker, false);
        return;
    }
    marker->transform().setLocalEulerAngles(engine::Vec3(0, 0, engine::pointerAngle(local.x, local.y) - 90));
    show(marker, true);
    if (sprite) sprite->color = engine::Vec4(255, 0, 0, flight::ProximityRules::markerAlpha(z));
}

void SatellitePresenter::showEffect(engine::GameObject* fx, float angle) {
    fx->transform().setLocalEulerAngles(engine::Vec3(0, 0, angle));
    fx->setActive(true);
}

float SatellitePresenter::bearing(engine::Vec3 world) const {
    const engine::Vec3 local = transform().inverseTransformPoint(world);
    return engine::pointerAngle(local.x, local.y) - 90;
}

// --- hits and contacts

void SatellitePresenter::placeHitMarker(engine::Vec3 from, int tipe) {
    const float c = bearing(from);
    // Any kind other than 1 and 2 falls to `cvR`. When the three markers of a colour are all
    // showing, a further hit of that colour places none.
    auto& markers = tipe == 1 ? cvw : (tipe == 2 ? cvY : cvR);
    for (engine::GameObject* m : markers) {
        if (!m || m->activeSelf()) continue;
        m->transform().setLocalEulerAngles(engine::Vec3(0, 0, c));
        m->setActive(true);
        startMarker(*m);
        break;
    }
}

void SatellitePresenter::startMarker(engine::GameObject& marker) {
    if (auto* fx = marker.getComponentInChildren<engine::ParticleEffect>(true)) fx->play();
}

int SatellitePresenter::tuningKindOf(engine::GameObject& g) {
    // Looks up through the parents first, then down through the children, so a contact with either
    // a part or the root of a pick-up finds its kind.
    const tuningOnlineScript* d = g.getComponentInParent<tuningOnlineScript>();
    if (!d) d = g.getComponentInChildren<tuningOnlineScript>(true);
    return d ? d->tipe : -1;
}

bool SatellitePresenter::touchesHull(const engine::Collider& other) const {
    const engine::Collider* hull =
        validModel() ? apparatCollider[static_cast<std::size_t>(tipeApparat)] : nullptr;
    // Without a model collider to tell by, every contact is the hull's.
    if (!hull) return true;
    // A hull collider that is switched off is touched by nothing; that differs from having no
    // collider, where the contact counts.
    return hull->isActiveAndEnabled() && engine::overlaps(hull->world(), other.world());
}

void SatellitePresenter::hideModel() {
    if (audioRacket) audioRacket->stop();
    if (audioSignal) audioSignal->stop();
    if (audioCoins) audioCoins->stop();
    flight::SputnikApparat::disable(apparat, &apparatCollider, trail, tipeApparat);
}

void SatellitePresenter::hidePointers(std::span<engine::GameObject* const> rocketMarkers) {
    show(damagePS, false);
    show(magnitEffect, false);
    show(tolchokEffect, false);
    stopUdavka();
    for (engine::GameObject* g : v) show(g, false);
    for (engine::GameObject* g : rocketMarkers) show(g, false);
}

void SatellitePresenter::resetScan(std::initializer_list<std::span<bool>> armed,
                                   std::initializer_list<std::span<float>> lastZ) {
    // The spans refer to the caller's own arrays, so the reset lands directly in the state that
    // rocketNear reads on the next step.
    for (std::span<bool> a : armed) std::fill(a.begin(), a.end(), false);
    for (std::span<float> z : lastZ) std::fill(z.begin(), z.end(), -1.0f);
}

void SatellitePresenter::damagePanel() {
    damagePanelState();
}

engine::GameObject* SatellitePresenter::racketFor(engine::GameObject& g, bool& stopped) const {
    flight::RocketFlight* rc = g.getComponentInParent<flight::RocketFlight>();
    if (!rc) return nullptr;
    // Written just when a rocket is found; the caller must check for null or set `stopped`
    // beforehand. The object returned is the one carrying the flight component, which may be a
    // parent of the part that was touched.
    stopped = rc->stop;
    return &rc->gameObject();
}

void SatellitePresenter::damageBattary() {
    // Set before leaving play, since the flight step returns early on `stop`. No damage is added,
    // so this does not pass through destroyIfDue.
    stop = true;
    outOfPlay();
}

}  // namespace game
