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
    if (const GameManager* gm = RunHost::of<GameManager>(engine())) {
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
    if (!beginStep(dt)) return;
    if (!trSputnik) {
        steer(nullptr, false, dt);
        return;
    }
    const engine::Vec3 target = trSputnik->position();
    steer(&target, sputnikController && sputnikController->tolchok != 0, dt);
}

void RocketController::freeSlot() {
    if (scriptRackets) scriptRackets->freeSlot(tipe, index);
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
        if (GameManager* gm = RunHost::of<GameManager>(engine())) gm->racketKillPetlya();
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
