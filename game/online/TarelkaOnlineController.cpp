// The saucer's hunt on the master client, its one-value stream, the followers' spin and the hum.
#include "game/online/TarelkaOnlineController.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "game/flight/Pursuit.h"
#include "game/flight/tarelkaScript.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/online/RoomEvents.h"

namespace game {

// Without a NetView the saucer counts as someone else's and is not steered here.
bool TarelkaOnlineController::isMine() const {
    return netView && netView->isMine;
}

void TarelkaOnlineController::start() {
    if (!netView) netView = getComponent<NetView>();
    if (!rb) rb = getComponent<engine::Rigidbody>();
    if (air && !trAir) trAir = &air->transform();
    if (air && !script) script = air->getComponent<tarelkaScript>();
    // The first saucer to start takes the manager's empty place; one already registered is not
    // replaced.
    GameOnlineManager* gm = RunHost::of<GameOnlineManager>(engine());
    // The master client's own saucer is set by the run manager when it spawns it.
    if (gm && !gm->tarelka) gm->tarelka = &gameObject();
    if (audio) audio->play();
    // The local player's satellite serves as the target until the first choice, which comes after
    // half a second or as soon as that satellite is gone.
    if (gm && gm->ball) {
        trOrigSputnik = &gm->ball->transform();
        sputnik = gm->ball;
        sputnikId = sputnik->instanceId();
        trSputnik = trOrigSputnik;
    }
    if (auto* joint = getComponent<engine::SphereJoint>(); joint && gm && gm->zemlya)
        joint->center = gm->zemlya->transform().position();
    service_ = engine().service<platform::RoomService>();
    if (service_) service_->addListener(this);
}

void TarelkaOnlineController::onDestroy() {
    // The stored service is called only if it is still the engine's current one, since a replaced
    // service may no longer exist.
    if (service_ && service_ == engine().service<platform::RoomService>()) service_->removeListener(this);
    service_ = nullptr;
    if (GameOnlineManager* gm = RunHost::of<GameOnlineManager>(engine())) gm->tarelkaGone(gameObject());
}

void TarelkaOnlineController::fixedUpdate() {
    if (roomEvents::runUnderWay(engine())) {
        step(engine().time().deltaTime);
    } else if (rb && isMine()) {
        // Before the run and after it the saucer waits where it is.
        rb->velocity = engine::Vec3(0);
    }
}

void TarelkaOnlineController::step(float dt) {
    // The timer runs on followers too, where nothing resets it, so a client that takes over the
    // saucer after half a second or more chooses a target on its first step.
    timer += dt;
    if (isMine()) {
        // The target is looked up by id and the stored pointer is only compared, because the
        // satellite behind it may have been destroyed since the last step.
        const bool gone = !sputnik || roomEvents::liveObject(engine(), sputnikId) != sputnik;
        if (timer >= kChoiceInterval || gone) chooseTarget();
        steer(dt);
        // Written after steering, so the others receive the turn of this very step.
        if (service_ && netView && netView->id != 0) service_->writeStream(netView->id, {naprP});
    } else {
        spinWith(naprP);
    }
    hum();
}

// Compares signed depth along the saucer's own z axis, so a negative depth beats a positive one:
// of 4, -1 and -1 the second satellite wins. The first satellite found is taken whatever `z` holds
// from an earlier call.
engine::GameObject* TarelkaOnlineController::nearest() {
    const GameOnlineManager* gm = RunHost::of<GameOnlineManager>(engine());
    engine::GameObject* best = nullptr;
    index = -1;
    size = gm ? static_cast<int>(gm->listSp.size()) : 0;
    for (int i = 0; i < size; ++i) {
        engine::GameObject* sp = gm->listSp[static_cast<std::size_t>(i)];
        if (!sp) continue;
        const float d = transform().inverseTransformPoint(sp->transform().position()).z;
        if (!best || d < z) {
            best = sp;
            z = d;
            index = i;
        }
    }
    return best;
}

void TarelkaOnlineController::chooseTarget() {
    timer = 0;
    engine::GameObject* sp = nearest();
    // A target that is still alive but no longer in the list is kept. Once the target is cleared,
    // step() comes back here on each step, so a newly arrived satellite is picked up without
    // waiting for the interval.
    if (!sp) {
        // Nobody left to chase: the saucer stops rather than follow a satellite that has gone.
        if (roomEvents::liveObject(engine(), sputnikId) != sputnik) {
            sputnik = nullptr;
            trSputnik = nullptr;
            sputnikId = 0;
        }
        return;
    }
    spId = sp->instanceId();
    if (spId == sputnikId && sputnik == sp) return;
    sputnik = sp;
    trSputnik = &sp->transform();
    sputnikId = spId;
}

// Only the sign of the spin changes: a speed of 40 becomes -40 on a turn of -1 and stays there
// until a turn of 1. A turn of 0 leaves the model spinning as it was.
void TarelkaOnlineController::spinWith(int turn) {
    if (!script) return;
    if ((turn == -1 && script->rotSpeed > 0) || (turn == 1 && script->rotSpeed < 0))
        script->rotSpeed = -script->rotSpeed;
}

void TarelkaOnlineController::steer(float dt) {
    // With no target the turn is zeroed too, as step() streams it right after this.
    if (!trSputnik) {
        naprP = 0;
        if (rb) rb->velocity = engine::Vec3(0);
        return;
    }
    engine::Transform& tr = transform();
    const engine::Vec3 target = trSputnik->position();
    naprP = flight::pursuitTurn(engine::pursuitAngle(tr.position(), tr.up(), target));
    spinWith(naprP);
    // Turned before the velocity is set, so the saucer moves along its new heading in the same
    // step. At 150 and a step of 0.02 s the turn is 3 units of angle.
    if (naprP != 0) tr.rotateLocal(engine::Vec3(0, 0, 1), rotateSpeed * static_cast<float>(naprP) * dt);
    const float g = tr.inverseTransformPoint(target).z;
    if (rb) rb->velocity = tr.up() * flight::saucerSpeedFactor(g) * speed;
}

void TarelkaOnlineController::hum() {
    // The own satellite as the run manager has it now: it may have gone.
    const GameOnlineManager* gm = RunHost::of<GameOnlineManager>(engine());
    // Looked up afresh on each step; with no own satellite the volume stays at 0. The depth is
    // taken without its sign, so both sides of the saucer sound alike.
    trOrigSputnik = gm && gm->ball ? &gm->ball->transform() : nullptr;
    audioVolum = 0;
    if (trOrigSputnik)
        audioVolum =
            flight::saucerHum(std::abs(transform().inverseTransformPoint(trOrigSputnik->position()).z));
    if (audio) audio->volume = audioVolum;
}

void TarelkaOnlineController::onStream(std::uint32_t id, const platform::NetValues& values) {
    // The driving client ignores the stream, so a late value from another client cannot overwrite
    // the turn it has just worked out.
    if (!netView || id != netView->id || id == 0 || isMine() || values.empty()) return;
    const auto* v = std::get_if<std::int32_t>(&values[0]);
    if (!v || *v < -1 || *v > 1) {
        engine().log().warning("room: saucer stream is not a turn, ignored");
        return;
    }
    // Only stored here; the next step spins the model by it.
    naprP = *v;
}

void TarelkaOnlineController::dumpState(engine::StateDump& out) const {
    out.add("isMine", isMine());
    out.add("naprP", naprP);
    out.add("audioVolum", audioVolum);
    out.add("timer", timer);
}

}  // namespace game
