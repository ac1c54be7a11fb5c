/*
 * Starts and stops the end of a satellite: the fire shows first, then two named timed calls hide
 * the model and put the fire out.
 */
#include "game/run/SatelliteWreck.h"

#include "engine/Engine.h"
#include "engine/Feedback.h"
#include "engine/GameObject.h"

namespace game {

void SatelliteWreck::disableGO() {
    show(damageFire, false);
}

void SatelliteWreck::wreck(const std::function<void()>& told) {
    show(damageFire, true);
    invoke("disableSputnik", kHideDelay, [this] { disableSputnik(); });
    disableSputnikUkazat();
    if (told) told();
    invoke("disableGO", kFireTime, [this] { disableGO(); });
}

void SatelliteWreck::postDestroyed() {
    engine::FeedbackEvent fx;
    fx.kind = engine::FeedbackEvent::Kind::Destroyed;
    fx.position = transform().position();
    engine().feedback().post(fx, engine().time().time);
}

void SatelliteWreck::outOfPlay() {
    disableSputnikUkazat();
    disableSputnik();
}

void SatelliteWreck::cancelWreck() {
    show(damagePS, false);
    show(damageFire, false);
    // These names must match the ones wreck gives invoke, or a call already queued would still run
    // on the returned satellite.
    cancelInvoke("disableSputnik");
    cancelInvoke("disableGO");
}

}  // namespace game
