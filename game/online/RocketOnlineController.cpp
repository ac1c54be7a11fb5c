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
    if (!beginStep(dt)) return;
    if (!targetAlive()) {
        // Its satellite left the room: it does not chase nothing.
        sputnikController = nullptr;
        trSputnik = nullptr;
        vzrivUdar();
        return;
    }
    const engine::Vec3 target = trSputnik->position();
    steer(&target, sputnikController && sputnikController->tolchok != 0, dt);
}

void RocketOnlineController::freeSlot() {
    if (scriptRackets) scriptRackets->freeSlot(tipe, index);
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
        if (GameOnlineManager* gm = RunHost::of<GameOnlineManager>(engine()); gm && loop)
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
