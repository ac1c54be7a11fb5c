// A rocket's guidance step, its push rule, its explosion and vanishing, and its contact rules.
#include "game/solo/RocketController.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Visual.h"
#include "game/flight/Pursuit.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/dopScriptRacket.h"

namespace game {

void RocketController::awake() {
    if (!body) body = getComponent<engine::Rigidbody>();
    if (!collider) collider = getComponent<engine::Collider>();
}

void RocketController::start() {
    if (const GameManager* gm = GameManager::instance(engine())) {
        if (!sputnikController) sputnikController = gm->ballController;
        if (!trSputnik && gm->ball) trSputnik = &gm->ball->transform();
    }
    if (!trSputnik && sputnikController) trSputnik = &sputnikController->transform();
}

void RocketController::fixedUpdate() {
    guidance(engine().time().deltaTime);
}

int RocketController::turnCommand(float y) {
    return flight::pursuitTurn(y);
}

float RocketController::pushFactor(float z) {
    return flight::pushFactor(z);
}

void RocketController::guidance(float dt) {
    timer += dt;
    if (stop) {
        if (body) body->velocity *= kCoast;
        return;
    }
    engine::Transform& tr = transform();
    naprP = 0;
    float k = 1;
    if (trSputnik) {
        const engine::Vec3 target = trSputnik->position();
        naprP = turnCommand(engine::pursuitAngle(tr.position(), tr.up(), target));
        if (naprP != 0) tr.rotateLocal(engine::Vec3(0, 0, 1), rotateSpeed * static_cast<float>(naprP) * dt);
        if (sputnikController && sputnikController->tolchok != 0) {
            const float z = tr.inverseTransformPoint(target).z;
            if (z < kPushDepth) k = pushFactor(z);
        }
    }
    if (body) body->velocity = tr.up() * speed * k;
}

// --- flight and its ends

void RocketController::showBody(bool on) {
    if (snaryad) snaryad->setActive(on);
    if (trail) {
        trail->clear();
        trail->gameObject().setActive(on);
    }
    // The projectile is what touches things: a rocket that has lost its body no longer does.
    if (collider) collider->enabled = on;
}

void RocketController::freeSlot() {
    if (scriptRackets) scriptRackets->freeSlot(tipe, index);
}

void RocketController::zapusk() {
    // A slot freed early (a strike, or every rocket stopped at once) can be launched again while the
    // last flight's hiding is still due; that must not end the new flight.
    cancelInvoke("disableSnaryad");
    cancelInvoke("disable");
    cancelInvoke("disableForSputnik");
    timer = 0;
    stop = false;
    naprP = 0;
    if (vzriv) vzriv->setActive(false);
    showBody(true);
    if (body) {
        body->velocity = engine::Vec3(0);
        body->angularVelocity = engine::Vec3(0);
    }
}

void RocketController::vzrivUdar() {
    // One ending per flight: a rocket already exploding or vanishing keeps its own timers.
    if (stop) return;
    stop = true;
    if (vzriv) {
        vzriv->setActive(true);
        if (auto* fx = vzriv->getComponent<engine::ParticleEffect>()) fx->play();
        if (auto* bang = vzriv->getComponent<engine::AudioSource>()) bang->play();
    }
    invoke("disableSnaryad", kSnaryadDelay, [this] { disableSnaryad(); });
}

void RocketController::disableSnaryad() {
    showBody(false);
    invoke("disable", kDisableDelay, [this] { disable(); });
}

void RocketController::disable() {
    if (vzriv) vzriv->setActive(false);
    stop = false;
    timer = 0;
    freeSlot();
    gameObject().setActive(false);
}

void RocketController::stopSputnik() {
    if (stop) return;
    freeSlot();
    stop = true;
    invoke("disableForSputnik", kSputnikDelay, [this] { disableForSputnik(); });
}

void RocketController::disableForSputnik() {
    showBody(false);
    timer = 0;
    stop = false;
    gameObject().setActive(false);
}

// --- contacts

bool RocketController::armoured(const BallController& sputnik) const {
    // When the satellite's rule runs first it has already spent the armour on this very hit (time 0);
    // the armour then still runs until the satellite's next step, and the rocket must still explode.
    return sputnik.bronya > 0 || sputnik.tunBronya;
}

void RocketController::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& g = other.gameObject();
    // A stopped rocket is leaving flight: it does no harm and nothing ends it a second time.
    if (stop) return;
    if (g.tag() == "racket") {
        const RocketController* o = g.getComponentInParent<RocketController>();
        if (!o || o == this || o->stop) return;
        if (timer < kMinContactAge || o->timer < kMinContactAge) return;
        if (o->tipe >= tipe) vzrivUdar();
    } else if (g.tag() == "sputnik") {
        const BallController* s = g.getComponentInParent<BallController>();
        if (!s) s = sputnikController;
        if (s && armoured(*s))
            vzrivUdar();
        else
            stopSputnik();
    } else if (g.tag() == "panel") {
        vzrivUdar();
    } else if (g.tag() == "musor") {
        if (timer >= kMinContactAge) vzrivUdar();
    } else if (g.tag() == "petlya") {
        vzrivUdar();
        if (GameManager* gm = GameManager::instance(engine())) gm->racketKillPetlya();
        g.setActive(false);
    }
}

void RocketController::dumpState(engine::StateDump& out) const {
    out.add("tipe", tipe);
    out.add("index", index);
    out.add("rotateSpeed", rotateSpeed);
    out.add("speed", speed);
    out.add("timer", timer);
    out.add("stop", stop);
    out.add("naprP", naprP);
}

bool RocketController::setState(const std::string& field, double value) {
    if (field != "speed") return false;
    speed = static_cast<float>(value);
    return true;
}

}  // namespace game
