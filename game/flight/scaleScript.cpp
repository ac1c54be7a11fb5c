// A loop's fade and its marking.
#include "game/flight/scaleScript.h"

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"

namespace game {

void scaleScript::start() {
    restart();
}

void scaleScript::restart() {
    s = scale;
    transform().setLocalScale(engine::Vec3(s));
}

void scaleScript::update() {
    s -= s * scaleSpeed * engine().time().deltaTime;
    transform().setLocalScale(engine::Vec3(s));
    if (s <= kGone) {
        activate = false;
        s = scale;
        gameObject().setActive(false);
    }
}

void scaleScript::onTriggerEnter(engine::Collider& other) {
    if (activate || other.gameObject().tag() != "sputnik") return;
    // A satellite touches with its model's collider; the loop belongs to the satellite that carries it.
    const engine::Rigidbody* body = other.attachedRigidbody();
    id = body ? body->gameObject().instanceId() : other.gameObject().instanceId();
    activate = true;
}

void scaleScript::dumpState(engine::StateDump& out) const {
    out.add("s", s);
    out.add("activate", activate);
}

}  // namespace game
