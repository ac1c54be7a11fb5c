// Breaking off a solar wing.
#include "game/solo/Sputnik2ScriptPaneli.h"

#include <cmath>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/solo/BallController.h"
#include "game/solo/RocketController.h"

namespace game {

bool Sputnik2ScriptPaneli::rocketOf(engine::GameObject& g, engine::GameObject*& rocket, bool& stopped) const {
    // The out parameters are written only when the result is true, so the caller must test the
    // result before using them.
    if (tipe != kTipeSolo) return false;  // the battle's rockets are read by the battle's wings
    // The search goes up the parents, so the touching collider may sit on a child of the object
    // that holds the controller.
    RocketController* rc = g.getComponentInParent<RocketController>();
    if (!rc) return false;
    rocket = &rc->gameObject();
    stopped = rc->stop;
    return true;
}

void Sputnik2ScriptPaneli::onTriggerEnter(engine::Collider& other) {
    if (damage || other.gameObject().tag() != "racket") return;
    engine::GameObject* rocket = nullptr;
    bool stopped = true;
    if (!rocketOf(other.gameObject(), rocket, stopped) || stopped) return;

    // Set before the pieces are touched and not cleared here, so a second contact returns at once
    // instead of pushing the pieces again.
    damage = true;
    engine::Engine& e = engine();
    // The cast drops the fraction, so the pushes depend on the whole second: a hit at 12.7 s seeds
    // with 12, as does one at 12.1 s.
    e.random().initState(static_cast<std::int32_t>(e.time().time));
    const engine::Vec3 rocketPos = rocket->transform().position();
    const engine::Vec3 rocketRight = rocket->transform().right();
    for (engine::GameObject* piece : paneli) {
        if (!piece) continue;
        engine::Transform& pt = piece->transform();
        const engine::Vec3 local = pt.inverseTransformPoint(rocketPos);
        // The acos of the bearing, without its sign.
        const float d = std::fabs(engine::pointerAngle(local.x, local.y));
        // A body of its own flies in the world, no longer carried by the satellite.
        pt.setParent(nullptr, true);
        // A piece that already has a body keeps it; adding one is only the fallback.
        auto& body = piece->getComponent<engine::Rigidbody>() ? *piece->getComponent<engine::Rigidbody>()
                                                              : piece->addComponent<engine::Rigidbody>();
        body.useGravity = false;
        body.mass = kPieceMass;
        // d is not negative, so the pieces tumble the same way about x, differing only in rate.
        body.angularVelocity = engine::Vec3(-d, 0, 0);
        // The direction is shared, but the strength is drawn anew for each piece, which spreads
        // them apart.
        body.addForce(e.random().rangeFloat(kForceMin, kForceMax) * rocketRight);
    }
    invoke("disablePanel", kDisableDelay, [this] { disablePanel(); });
    if (ballController) ballController->damagePanel();
}

// The pieces were detached from the satellite, so hiding the wing's own object would leave them
// visible; they are hidden one by one first.
void Sputnik2ScriptPaneli::disablePanel() {
    for (engine::GameObject* piece : paneli)
        if (piece) piece->setActive(false);
    gameObject().setActive(false);
}

void Sputnik2ScriptPaneli::dumpState(engine::StateDump& out) const {
    out.add("damage", damage);
}

}  // namespace game
