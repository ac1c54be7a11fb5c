// Builds the stations, the saucer and the debris of the solo run: which objects exist, where they
// stand, their bodies, colliders, looks and sounds.
#include "game/scenes/soloWorldSetup.h"

#include <cmath>
#include <string>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/core/KitNames.h"
#include "game/core/StationLook.h"
#include "game/flight/tarelkaScript.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/MusorController.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/StationTimerLook.h"
#include "game/solo/TarelkaController.h"
#include "game/solo/dopScript.h"
#include "game/solo/dopScriptMusor.h"

namespace game {

namespace {

using namespace kit;

static_assert(kMusorGroupCount == GameManager::kMusorGroups);

// The saucer starts this far behind the satellite along its course: far enough that it comes in at
// full speed and the first rockets have some way to fly.
constexpr float kSaucerStartArcDeg = 60.0f;

// Debris groups: pieces per group, and the stagger of their headings so no two groups share a circle.
constexpr std::array<int, kMusorGroupCount> kPiecesPerGroup{4, 4, 5, 5, 6, 6};
constexpr float kGroupTurnStagger = 23.0f;

constexpr Vec3 kBeaconGlow{1.0f, 0.85f, 0.25f};

void addFlightBody(engine::GameObject& g) {
    auto& body = g.addComponent<engine::Rigidbody>();
    body.useGravity = false;
    auto& joint = g.addComponent<engine::SphereJoint>();
    joint.radius = assets::kFlightRadius;
}

}  // namespace

engine::GameObject& buildStation(engine::Engine& e, int i) {
    engine::MeshRenderer* lamp = nullptr;
    engine::GameObject& g =
        stationLook::build(e, "vishka" + std::to_string(i), physics::kStationTriggerRadius,
                           physics::kStationTriggerHeight, kBeaconGlow, &lamp);
    lamp->drawScale = 2.2f;  // a beacon that reads from across the screen

    g.setActive(false);
    return g;
}

dopScript& setupStations(engine::Engine& e, BallController* ball) {
    engine::GameObject& manager = e.createObject("vishkaManager");
    auto& pool = manager.addComponent<dopScript>();
    pool.totalCount = dopScript::kDefaultTotalCount;
    pool.tipeManager = dopScript::kManagerSolo;
    auto& timerLook = manager.addComponent<StationTimerLook>();
    timerLook.pool = &pool;

    for (int i = 0; i < dopScript::kSlots; ++i) {
        engine::GameObject& g = buildStation(e, i);
        // The time left, as a ring facing the camera round the lamp.
        auto& ring = g.transform().children().front()->gameObject().addComponent<engine::SpriteRenderer>();
        ring.sprite = assets::kSpriteRing;
        ring.size = engine::Vec2(1.5f);
        ring.billboard = true;
        ring.glow = 1.5f;
        timerLook.ring[static_cast<std::size_t>(i)] = &ring;
        const auto s = static_cast<std::size_t>(i);
        pool.g[s] = &g;
        pool.t[s] = &g.transform();
    }
    if (ball) ball->scriptVishka = &pool;
    return pool;
}

TarelkaController& setupSaucer(engine::Engine& e, engine::GameObject* sputnik, GameManager* gm) {
    engine::GameObject& saucer = e.createObject("tarelka");

    // Behind the satellite on its own great circle, heading along it toward the satellite.
    Vec3 pos = assets::latLonToPosition(0, 0, assets::kFlightRadius);
    Vec3 heading(0, 1, 0);
    if (sputnik) {
        const engine::Transform& st = sputnik->transform();
        const Vec3 p = st.position();
        if (glm::length(p) > 0) {
            const Vec3 pn = glm::normalize(p);
            Vec3 u = st.up() - pn * glm::dot(st.up(), pn);
            if (glm::dot(u, u) < 1e-8f) u = glm::cross(pn, Vec3(1, 0, 0));
            u = glm::normalize(u);
            const float a = glm::radians(kSaucerStartArcDeg);
            pos = (pn * std::cos(a) - u * std::sin(a)) * assets::kFlightRadius;
            heading = pn * std::sin(a) + u * std::cos(a);
        }
    }
    saucer.transform().setPosition(pos);
    saucer.transform().setRotation(engine::sphereFrame(pos, heading));
    addFlightBody(saucer);

    auto& hum = saucer.addComponent<engine::AudioSource>();
    hum.clip = assets::kClipSaucerHum;
    hum.loop = true;
    hum.volume = 0;

    // The spinning model: its y axis points away from the globe, so turning it about y spins the
    // disc about its own axis (the mesh's z); the mesh below undoes the tilt.
    engine::GameObject& air = e.createObject("air", "", &saucer);
    air.transform().setLocalEulerAngles(Vec3(270, 0, 0));
    auto& spin = air.addComponent<tarelkaScript>();
    engine::GameObject& model = e.createObject("saucerModel", "", &air);
    model.transform().setLocalEulerAngles(Vec3(90, 0, 0));
    auto& mesh = model.addComponent<engine::MeshRenderer>();
    mesh.mesh = assets::kMeshSaucer;
    mesh.color = Vec4(0.7f, 0.74f, 0.8f, 1);

    auto& hunter = saucer.addComponent<TarelkaController>();
    hunter.sputnik = sputnik;
    hunter.trSputnik = sputnik ? &sputnik->transform() : nullptr;
    hunter.air = &air;
    hunter.airTr = &air.transform();
    hunter.audioSource = &hum;
    hunter.script = &spin;
    hunter.body = saucer.getComponent<engine::Rigidbody>();
    if (gm) gm->audioTarelka = &hum;
    return hunter;
}

std::array<dopScriptMusor*, kMusorGroupCount> setupDebris(engine::Engine& e, GameManager* gm) {
    static constexpr const char* kMeshes[3] = {assets::kMeshDebris0, assets::kMeshDebris1,
                                               assets::kMeshDebris2};
    std::array<dopScriptMusor*, kMusorGroupCount> launchers{};
    // Where the pieces wait, hidden, until their launcher moves them.
    const Vec3 parked(0, 0, -assets::kFlightRadius);

    for (int k = 0; k < kMusorGroupCount; ++k) {
        engine::GameObject& group = e.createObject("musor" + std::to_string(k));
        auto& launcher = group.addComponent<dopScriptMusor>();
        const int n = kPiecesPerGroup[static_cast<std::size_t>(k)];
        for (int j = 0; j < n; ++j) {
            engine::GameObject& piece =
                e.createObject("musor" + std::to_string(k) + "_" + std::to_string(j), "musor", &group);
            piece.transform().setPosition(parked);
            piece.transform().setRotation(engine::sphereFrame(parked, Vec3(0, 1, 0)));
            addFlightBody(piece);

            auto& col = piece.addComponent<engine::Collider>();
            col.shape = engine::Collider::Shape::Sphere;
            col.radius = physics::kMusorRadius;
            col.isTrigger = true;

            engine::GameObject& model = e.createObject("model", "", &piece);
            model.transform().setLocalScale(Vec3(0.7f + 0.1f * static_cast<float>((j + k) % 4)));
            model.transform().setLocalEulerAngles(
                Vec3(37.0f * static_cast<float>(j), 53.0f * static_cast<float>(k), 0));
            auto& mesh = model.addComponent<engine::MeshRenderer>();
            mesh.mesh = kMeshes[(j + k) % 3];
            mesh.color = Vec4(0.55f, 0.52f, 0.5f, 1);

            // A fan of headings out of the launch point, at slightly different speeds.
            auto& drift = piece.addComponent<MusorController>();
            drift.angle = 360.0f * static_cast<float>(j) / static_cast<float>(n) +
                          kGroupTurnStagger * static_cast<float>(k);
            drift.speed = 0.4f + 0.1f * static_cast<float>((j + 2 * k) % 4);
            drift.body = piece.getComponent<engine::Rigidbody>();
            launcher.m.push_back(&piece.transform());
        }
        group.setActive(false);
        launchers[static_cast<std::size_t>(k)] = &launcher;
        if (gm) {
            gm->musor[static_cast<std::size_t>(k)] = &group;
            gm->musorScript[static_cast<std::size_t>(k)] = &launcher;
        }
    }
    return launchers;
}

}  // namespace game
