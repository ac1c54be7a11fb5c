// Helpers for the power-up and sensing tests on the solo scene: points of the satellite's own frame,
// lit stations, pick-ups and rockets in flight put in place by hand.
#pragma once

#include <cmath>

#include "game/flight/tuningOnlineScript.h"
#include "game/solo/RocketController.h"
#include "game/solo/dopScript.h"
#include "game/solo/dopScriptRacket.h"
#include "game/solo/tunScript.h"
#include "tests/game/solo/SoloWorld.h"

namespace game::test {

// A point given in the satellite's frame: x, y its bearing, z its depth.
inline engine::Vec3 fromSatellite(SoloWorld& w, engine::Vec3 local) {
    return w.ball().transform().transformPoint(local);
}

// As fromSatellite, nudged by the last bits of float so that the depth the satellite measures lies on
// the stated side of local.z: at most (side < 0) or at least (side > 0). Positions about 21 units from
// the centre lose a few millionths on the way in and out, enough to move a rule's boundary.
inline engine::Vec3 atDepth(SoloWorld& w, engine::Vec3 local, int side) {
    const engine::Transform& t = w.ball().transform();
    const float target = local.z;
    engine::Vec3 p = t.transformPoint(local);
    for (int i = 0; i < 64; ++i) {
        const float z = t.inverseTransformPoint(p).z;
        if (side == 0 || (side < 0 && z <= target) || (side > 0 && z >= target)) break;
        local.z = std::nextafter(local.z, side < 0 ? -100.0f : 100.0f);
        p = t.transformPoint(local);
    }
    return p;
}

inline dopScript& stations(SoloWorld& w) {
    return *w.ball().scriptVishka;
}
inline tunScript& tunings(SoloWorld& w) {
    return *w.ball().scriptTuning;
}
inline dopScriptRacket& launcher(SoloWorld& w) {
    return *w.ball().scriptRackets;
}

// Station slot `slot` lit at `world`.
inline engine::GameObject& lightStation(SoloWorld& w, int slot, engine::Vec3 world) {
    dopScript& pool = stations(w);
    const auto s = static_cast<std::size_t>(slot);
    pool.sost[s] = 1;
    pool.g[s]->transform().setPosition(world);
    pool.g[s]->setActive(true);
    return *pool.g[s];
}

// Pick-up k out at `world` with kind `kind`.
inline engine::GameObject& putOut(SoloWorld& w, int k, int kind, engine::Vec3 world) {
    tunScript& pool = tunings(w);
    const auto s = static_cast<std::size_t>(k);
    pool.sost[s] = 1;
    pool.timeStart[s] = pool.timer > 0 ? pool.timer : 0.01f;
    pool.gTuningScript[s]->setTipe(kind);
    pool.g[s]->transform().setPosition(world);
    pool.g[s]->setActive(true);
    return *pool.g[s];
}

// The rocket of colour `tipe` in slot `slot` in flight at `world`, heading as the satellite does.
inline RocketController& rocketAt(SoloWorld& w, int tipe, int slot, engine::Vec3 world) {
    dopScriptRacket& l = launcher(w);
    (*l.sost(tipe))[static_cast<std::size_t>(slot)] = 1;
    RocketController& rc = *l.rocket(tipe, slot);
    if (!rc.gameObject().activeSelf()) {
        rc.gameObject().setActive(true);
        rc.zapusk();
    }
    rc.timer = 1;
    rc.transform().setPosition(world);
    rc.transform().setRotation(w.ball().transform().rotation());
    return rc;
}

// The satellite takes a pick-up by touching it, as its contact rule hears it.
inline void touch(SoloWorld& w, engine::GameObject& g) {
    w.ball().onTriggerEnter(*g.getComponent<engine::Collider>());
}

}  // namespace game::test
