// Breaking off a solar wing.
#include "game/flight/Sputnik2ScriptPaneli.h"

#include <cmath>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/StateDump.h"

namespace game {

// The damage flag is set before anything else changes, so further contacts during the half second
// until the wing is hidden return at once and the satellite counts the wing a single time.
void Sputnik2ScriptPaneli::onTriggerEnter(engine::Collider& other) {
    if (damage || other.gameObject().tag() != "racket") return;
    flight::PanelOwner* sputnik = owner();
    if (!sputnik) return;
    // Starts as true so that a lookup which leaves it unset counts as a stopped rocket and breaks
    // nothing.
    bool stopped = true;
    engine::GameObject* rocket = sputnik->racketFor(other.gameObject(), stopped);
    if (!rocket || stopped) return;

    damage = true;
    engine::Engine& e = engine();
    e.random().initState(static_cast<std::int32_t>(e.time().time));
    const engine::Vec3 rocketPos = rocket->transform().position();
    const engine::Vec3 rocketRight = rocket->transform().right();
    for (engine::GameObject* piece : paneli) {
        if (!piece) continue;
        engine::Transform& pt = piece->transform();
        // The rocket's position is taken in each piece's own frame, so the pieces get different
        // angles and therefore tumble at different rates.
        const engine::Vec3 local = pt.inverseTransformPoint(rocketPos);
        // The acos of the bearing, without its sign.
        const float d = std::fabs(engine::pointerAngle(local.x, local.y));
        // A body of its own flies in the world, no longer carried by the satellite.
        pt.setParent(nullptr, true);
        // A piece that already has a body keeps it; asking first avoids adding a second one.
        auto& body = piece->getComponent<engine::Rigidbody>() ? *piece->getComponent<engine::Rigidbody>()
                                                              : piece->addComponent<engine::Rigidbody>();
        body.useGravity = false;
        body.mass = kPieceMass;
        body.angularVelocity = engine::Vec3(-d, 0, 0);
        body.addForce(e.random().rangeFloat(kForceMin, kForceMax) * rocketRight);
    }
    invoke("disablePanel", kDisableDelay, [this] { disablePanel(); });
    sputnik->damagePanel();
}

void Sputnik2ScriptPaneli::disablePanel() {
    // The pieces were detached from the wing when it broke, so hiding the wing's own object would
    // leave them in view; each is switched off by itself.
    for (engine::GameObject* piece : paneli)
        if (piece) piece->setActive(false);
    gameObject().setActive(false);
}

void Sputnik2ScriptPaneli::dumpState(engine::StateDump& out) const {
    out.add("damage", damage);
}

}  // namespace game
