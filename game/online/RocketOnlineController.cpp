// An online rocket's guidance step, its ends and its contact rules.
#include "game/online/RocketOnlineController.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Visual.h"
#include "game/flight/Pursuit.h"
#include "game/flight/scaleScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/RoomEvents.h"
#include "game/online/dopOnlineScriptRacket.h"

namespace game {

void RocketOnlineController::awake() {
    if (!rb) rb = getComponent<engine::Rigidbody>();
    if (!collider) collider = getComponent<engine::Collider>();
}

void RocketOnlineController::fixedUpdate() {
    guidance(engine().time().deltaTime);
}

bool RocketOnlineController::targetAlive() const {
    // By id first: the pointers are only read once the object is known to be there.
    const engine::GameObject* g = roomEvents::liveObject(engine(), sputnikId);
    return g && trSputnik == &g->transform();
}

void RocketOnlineController::guidance(float dt) {
    timer += dt;
    if (stop) {
        if (rb) rb->velocity *= kCoast;
        return;
    }
    if (!targetAlive()) {
        // Its satellite left the room: it does not chase nothing.
        sputnikController = nullptr;
        trSputnik = nullptr;
        vzrivUdar();
        return;
    }
    engine::Transform& tr = transform();
    const engine::Vec3 target = trSputnik->position();
    naprP = flight::pursuitTurn(engine::pursuitAngle(tr.position(), tr.up(), target));
    if (naprP != 0) tr.rotateLocal(engine::Vec3(0, 0, 1), rotateSpeed * static_cast<float>(naprP) * dt);
    float k = 1;
    if (sputnikController && sputnikController->tolchok != 0) {
        const float d = tr.inverseTransformPoint(target).z;
        if (d < flight::kPushDepth) k = flight::pushFactor(d);
    }
    if (rb) rb->velocity = tr.up() * speed * k;
}

// --- flight and its ends

void RocketOnlineController::showBody(bool on) {
    if (snaryad) snaryad->setActive(on);
    if (trail) {
        trail->clear();
        trail->gameObject().setActive(on);
    }
    if (collider) collider->enabled = on;
}

void RocketOnlineController::freeSlot() {
    if (scriptRackets) scriptRackets->freeSlot(tipe, index);
}

void RocketOnlineController::zapusk() {
    // A slot freed at once (a vanish) can be launched again while the last hiding is still due.
    cancelInvoke("disableSnaryad");
    cancelInvoke("disable");
    cancelInvoke("disableForSputnik");
    timer = 0;
    stop = false;
    naprP = 0;
    if (vzriv) vzriv->setActive(false);
    showBody(true);
    if (rb) {
        rb->velocity = engine::Vec3(0);
        rb->angularVelocity = engine::Vec3(0);
    }
}

void RocketOnlineController::vzrivUdar() {
    if (stop) return;
    stop = true;
    if (vzriv) {
        vzriv->setActive(true);
        if (auto* fx = vzriv->getComponent<engine::ParticleEffect>()) fx->play();
        if (auto* bang = vzriv->getComponent<engine::AudioSource>()) bang->play();
    }
    invoke("disableSnaryad", kSnaryadDelay, [this] { disableSnaryad(); });
}

void RocketOnlineController::disableSnaryad() {
    showBody(false);
    invoke("disable", kDisableDelay, [this] { disable(); });
}

void RocketOnlineController::disable() {
    if (vzriv) vzriv->setActive(false);
    stop = false;
    timer = 0;
    freeSlot();
    gameObject().setActive(false);
}

void RocketOnlineController::stopSputnik() {
    if (stop) return;
    freeSlot();
    stop = true;
    invoke("disableForSputnik", kSputnikDelay, [this] { disableForSputnik(); });
}

void RocketOnlineController::disableForSputnik() {
    showBody(false);
    timer = 0;
    stop = false;
    gameObject().setActive(false);
}

// --- contacts

void RocketOnlineController::onTriggerEnter(engine::Collider& other) {
    // A rocket that is ending does no harm and is not ended twice.
    if (stop) return;
    engine::GameObject& o = other.gameObject();
    const std::string& tag = o.tag();
    if (tag == "racket") {
        const RocketOnlineController* r = o.getComponentInParent<RocketOnlineController>();
        if (!r || r == this || r->stop) return;
        if (timer < kMinContactAge || r->timer < kMinContactAge) return;
        if (tipe <= r->tipe) vzrivUdar();
    } else if (tag == "sputnik") {
        engine().log().info(engine::cat("sputnik ", index, " tipe = ", tipe));
        const BallControllerOnline* s = o.getComponentInParent<BallControllerOnline>();
        // The armour's time runs on the owner copy only; there the satellite's own rule may already have
        // spent it on this very hit, while the flag still stands until its next step.
        const bool armoured = s && (s->bronya > 0 || (s->isMine() && s->tunBronya));
        if (armoured)
            vzrivUdar();
        else
            stopSputnik();
    } else if (tag == "panel") {
        vzrivUdar();
    } else if (tag == "petlya") {
        engine().log().info(engine::cat("sputnik ", index, " tipe = ", tipe));
        vzrivUdar();
        const scaleScript* loop = o.getComponent<scaleScript>();
        if (GameOnlineManager* gm = GameOnlineManager::instance(engine()); gm && loop)
            gm->racketKillPetlya(loop->id);
        o.setActive(false);
    }
}

void RocketOnlineController::dumpState(engine::StateDump& out) const {
    out.add("tipe", tipe);
    out.add("index", index);
    out.add("timer", timer);
    out.add("stop", stop);
    out.add("naprP", naprP);
}

}  // namespace game
