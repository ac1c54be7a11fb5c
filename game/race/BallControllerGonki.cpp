// The race satellite's flight step, pointer, contacts, damage and recording.
#include "game/race/BallControllerGonki.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/flight/SputnikApparat.h"
#include "game/race/GonkiRace.h"
#include "game/run/SatelliteModel.h"
#include "platform/SettingsStore.h"

namespace game {

// Adapts the shared satellite flight to a race. Each physics step goes through flyStep, which
// calls back into this class through the flight hooks: the scan points the arrow at the next city
// and sets the signal's volume from the same depth, and an empty battery is reported to the run.
// Trigger contacts recharge the satellite or wreck it. The run is looked up at each use and may be
// absent, so calls to it are guarded.
void BallControllerGonki::awake() {
    damage = 0;
    if (!rb) rb = getComponent<engine::Rigidbody>();
    if (!tunUkazatTr && tunUkazat) tunUkazatTr = &tunUkazat->transform();
}

void BallControllerGonki::start() {
    satelliteModel::readOwn(*this);
    screnSize = static_cast<float>(engine().input().screenWidth / 2);
    enaibleSputnik();
    if (air) trAir = &air->transform();
    if (rb) {
        rb->velocity = engine::Vec3(0);
        rb->angularVelocity = engine::Vec3(0);
    }
}

void BallControllerGonki::enaibleSputnik() {
    satelliteModel::enable(*this, air, trAir, true);
}

// --- the flight step

void BallControllerGonki::fixedUpdate() {
    satelliteModel::flyStep(*this, race(), rb, trAir, *this);
}

void BallControllerGonki::batteryEmpty() {
    outOfPlay();
    if (GonkiRace* run = race()) run->StopBatttary();
}

void BallControllerGonki::scan() {
    // The order matters: pointToTchk writes the depth r that sound() reads.
    pointToTchk();
    sound();
}

void BallControllerGonki::undamaged() {
    if (shown(damagePS)) show(damagePS, false);
}

void BallControllerGonki::pointToTchk() {
    // Starting from the far depth silences the signal when no city is left, since 12 is not under
    // kSignalDepth.
    r = kFarDepth;
    const std::optional<engine::Vec3> target = nextTchk ? nextTchk() : std::nullopt;
    if (!target) {
        show(tunUkazat, false);
        return;
    }
    const engine::Vec3 p = transform().inverseTransformPoint(*target);
    // The cap works from above only: a depth of 20 stays at 12, a depth of 3 becomes 3.
    if (p.z < r) r = p.z;
    c = engine::pointerAngle(p.x, p.y) - 90;
    if (p.z > kArrowDepth) {
        show(tunUkazat, true);
        if (tunUkazatTr) tunUkazatTr->setLocalEulerAngles(engine::Vec3(0, 0, c));
    } else {
        show(tunUkazat, false);
    }
}

void BallControllerGonki::sound() {
    if (!audioSignal) return;
    if (r < kSignalDepth) {
        // The signal grows from silence at depth 5: at depth 2 the volume is 3 times audioMnoj.
        audioSignal->volume = (kSignalDepth - r) * audioMnoj;
        if (!audioSignal->isPlaying()) audioSignal->play();
    } else {
        audioSignal->stop();
    }
}

// --- recording

bool BallControllerGonki::raceClock(double timer) {
    if (!sampleDue(timer)) return false;
    getPosToTrassa(indexPos);
    return true;
}

void BallControllerGonki::getPosToTrassa(int ind) {
    putSample(ind, transform().position(), transform().eulerAngles());
}

// --- contacts

void BallControllerGonki::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& g = other.gameObject();
    if (g.tag() == "vishka") {
        collectVishka(g);
    } else if (g.tag() == "musor") {
        damageSnaryad(100, false, 0);
    }
}

void BallControllerGonki::collectVishka(engine::GameObject& tower) {
    if (GonkiRace* run = race()) run->playAudio(3);
    // The charge returns to the full bataryTime whatever was left; nothing is added on top of it.
    timerBatary = bataryTime;
    if (GonkiRace* run = race()) run->addCoinsVishka();
    // Taken once: flying over its place again finds nothing.
    tower.setActive(false);
}

// --- damage and the end of the flight

void BallControllerGonki::damageSnaryad(float procent, bool /*uslObl*/, int /*tipe*/) {
    addDamage(procent);
    if (!shown(damagePS)) show(damagePS, true);
    // A hit that does not destroy the satellite ends here, with its damage added and the damage
    // effect showing.
    if (!destroyIfDue()) return;
    postDestroyed();
    // The run is looked up when the callback runs, not when the hit lands, so no run pointer is
    // held in between.
    wreck([this] {
        if (GonkiRace* run = race()) run->StopDamageVzriv(false);
    });
}

void BallControllerGonki::damageBattary() {
    stop = true;
    outOfPlay();
}

void BallControllerGonki::disableSputnik() {
    if (audioSignal) audioSignal->stop();
    flight::SputnikApparat::disable(apparat, &apparatCollider, trail, tipeApparat);
}

void BallControllerGonki::disableSputnikUkazat() {
    show(damagePS, false);
    show(tunUkazat, false);
}

void BallControllerGonki::damagePanel() {
    damagePanelState();
}

void BallControllerGonki::continueGame() {
    damage = 0;
    cancelWreck();
    stop = false;
    enaibleSputnik();
}

GonkiRace* BallControllerGonki::race() const {
    return RunHost::of<GonkiRace>(engine());
}

}  // namespace game
