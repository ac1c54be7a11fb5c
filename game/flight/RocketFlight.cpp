// The rocket's shared steering step and its two ends.
#include "game/flight/RocketFlight.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/flight/Pursuit.h"

namespace game::flight {

bool RocketFlight::beginStep(float dt) {
    timer += dt;
    if (!stop) return true;
    if (engine::Rigidbody* body = rigidbody()) body->velocity *= kCoast;
    return false;
}

void RocketFlight::steer(const engine::Vec3* target, bool pushing, float dt) {
    engine::Transform& tr = transform();
    naprP = 0;
    float k = 1;
    if (target) {
        naprP = pursuitTurn(engine::pursuitAngle(tr.position(), tr.up(), *target));
        if (naprP != 0) tr.rotateLocal(engine::Vec3(0, 0, 1), rotateSpeed * static_cast<float>(naprP) * dt);
        if (pushing) {
            const float z = tr.inverseTransformPoint(*target).z;
            if (z < kPushDepth) k = pushFactor(z);
        }
    }
    if (engine::Rigidbody* body = rigidbody()) body->velocity = tr.up() * speed * k;
}

void RocketFlight::showBody(bool on) {
    if (snaryad) snaryad->setActive(on);
    if (trail) {
        trail->clear();
        trail->gameObject().setActive(on);
    }
    // The projectile is what touches things: a rocket that has lost its body no longer does.
    if (collider) collider->enabled = on;
}

void RocketFlight::zapusk() {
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
    if (engine::Rigidbody* body = rigidbody()) {
        body->velocity = engine::Vec3(0);
        body->angularVelocity = engine::Vec3(0);
    }
}

void RocketFlight::vzrivUdar() {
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

void RocketFlight::disableSnaryad() {
    showBody(false);
    invoke("disable", kDisableDelay, [this] { disable(); });
}

void RocketFlight::disable() {
    if (vzriv) vzriv->setActive(false);
    stop = false;
    timer = 0;
    freeSlot();
    gameObject().setActive(false);
}

void RocketFlight::stopSputnik() {
    if (stop) return;
    freeSlot();
    stop = true;
    invoke("disableForSputnik", kSputnikDelay, [this] { disableForSputnik(); });
}

void RocketFlight::disableForSputnik() {
    showBody(false);
    timer = 0;
    stop = false;
    gameObject().setActive(false);
}

}  // namespace game::flight
