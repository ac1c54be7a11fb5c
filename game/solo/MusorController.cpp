// The debris drift, the push that throws a piece off, and the removal rule by contact.
#include "game/solo/MusorController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/RocketController.h"

namespace game {

void MusorController::start() {
    rotate(angle);
    if (!body) body = getComponent<engine::Rigidbody>();
    if (const GameManager* gm = RunHost::of<GameManager>(engine())) {
        if (!sputnikController) sputnikController = gm->ballController;
        if (!trSputnik && gm->ball) trSputnik = &gm->ball->transform();
    }
    if (!trSputnik && sputnikController) trSputnik = &sputnikController->transform();
}

void MusorController::rotate(float a) {
    transform().rotateLocal(engine::Vec3(0, 0, 1), a);
}

float MusorController::throwFactor(float z) {
    return kThrowDepth / std::max(z, kMinThrowDepth);
}

void MusorController::fixedUpdate() {
    drift(engine().time().deltaTime);
}

void MusorController::drift(float dt) {
    engine::Transform& tr = transform();
    popr = 1;
    naprP = 0;
    if (sputnikController && trSputnik && sputnikController->tolchok > 0) {
        const engine::Vec3 target = trSputnik->position();
        const float z = tr.inverseTransformPoint(target).z;
        if (z < kFleeDepth) {
            // The rockets' pursuit test with the sense reversed: away from the satellite's circle.
            const float y = engine::pursuitAngle(tr.position(), tr.up(), target);
            naprP = y > 90 ? 1 : (y < 90 ? -1 : 0);
            if (naprP != 0) rotate(kFleeTurn * static_cast<float>(naprP) * dt);
            if (z < kThrowDepth) popr = throwFactor(z);
        }
    }
    if (body) body->velocity = tr.up() * speed * popr;
}

void MusorController::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& g = other.gameObject();
    if (g.tag() == "racket") {
        RocketController* rocket = g.getComponentInParent<RocketController>();
        if (!rocket || stop || rocket->timer < RocketController::kMinContactAge) return;
        // The rocket's own rule may have blown it up on this very contact already; a second
        // explosion would restart its timers and could end a later flight from the same slot.
        if (!rocket->stop) rocket->vzrivUdar();
        remove();
        return;
    }
    if (g.tag() == "sputnik" || g.tag() == "panel" || g.tag() == "petlya") {
        if (!stop) remove();
    }
}

void MusorController::remove() {
    stop = true;
    if (body) body->velocity = engine::Vec3(0);
    gameObject().setActive(false);
}

void MusorController::dumpState(engine::StateDump& out) const {
    out.add("speed", speed);
    out.add("angle", angle);
    out.add("stop", stop);
    out.add("popr", popr);
    out.add("naprP", naprP);
}

bool MusorController::setState(const std::string& field, double value) {
    if (field != "speed") return false;
    speed = static_cast<float>(value);
    return true;
}

}  // namespace game
