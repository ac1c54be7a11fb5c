// Builds the rocket launcher, its eighteen rockets and the satellite's hit markers.
#include "game/scenes/soloRocketsSetup.h"

#include <array>
#include <stdexcept>
#include <string>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/solo/BallController.h"
#include "game/solo/RocketController.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/dopCircleVzriv.h"
#include "game/solo/dopScriptRacket.h"

namespace game {

namespace {

// Indexed by tipe - 1, so tipe has to stay within 1 to 3. For example, tipe 2 with slot 4 reads
// index 1 and gives the rocket name "racketY4".
constexpr std::array<char, 3> kColourLetter{'W', 'Y', 'R'};

// Looks: the trail a little shorter than a second of flight, the blast as long as the explosion shows.
constexpr float kTrailTime = 0.6f;
constexpr float kTrailWidth = 0.15f;
constexpr float kBlastSize = 1.6f;
constexpr float kBlastVolume = 0.6f;
// The hit marker's burst sits just outside the satellite's hull, toward the rocket's bearing.
constexpr float kHitMarkerOffset = physics::kSputnikHullRadius + 0.3f;

}  // namespace

// Builds the parts that the solo and the room rockets share, and adds no controller. The root is
// still active on return: the caller adds its own controller, passes the parts to wireRocket, then
// switches the root off. The range of tipe is not checked here, though it indexes the colour
// letters.
RocketParts buildRocketBody(engine::Engine& e, const engine::Transform& saucer, int tipe, int slot) {
    const std::string name =
        std::string("racket") + kColourLetter[static_cast<std::size_t>(tipe - 1)] + std::to_string(slot);
    engine::GameObject& go = e.createObject(name, "racket");
    // The pose is copied once. The rocket is not a child of this transform, so it does not follow
    // later moves of the saucer.
    go.transform().setPosition(saucer.position());
    go.transform().setRotation(saucer.rotation());

    auto& body = go.addComponent<engine::Rigidbody>();
    auto& joint = go.addComponent<engine::SphereJoint>();
    joint.radius = assets::kFlightRadius;
    auto& col = go.addComponent<engine::Collider>();
    col.shape = engine::Collider::Shape::Sphere;
    col.radius = physics::kRocketRadius;

    // Model, trail and blast are separate children, so each can be switched on its own while the
    // root keeps the body, joint and collider.
    engine::GameObject& snaryad = e.createObject(name + "Snaryad", "", &go);
    auto& mesh = snaryad.addComponent<engine::MeshRenderer>();
    mesh.mesh = assets::kMeshRocket;
    mesh.color = assets::rocketColor(tipe);
    // An edge light of its own colour and a dark outline: a rocket reads over any ground.
    mesh.rim = engine::Vec3(mesh.color) * 0.8f;
    mesh.outline = engine::Vec4(0.05f, 0.02f, 0.02f, 1);

    // The exhaust leaves from the tail.
    engine::GameObject& trailGo = e.createObject(name + "Trail", "", &go);
    // Local -y is the tail end, so the trail starts half a unit behind the root's centre.
    trailGo.transform().setLocalPosition(engine::Vec3(0, -0.5f, 0));
    auto& trail = trailGo.addComponent<engine::TrailRenderer>();
    trail.time = kTrailTime;
    trail.width = kTrailWidth;
    trail.color = assets::rocketTrailColor(tipe);

    engine::GameObject& vzriv = e.createObject(name + "Vzriv", "", &go);
    auto& blast = vzriv.addComponent<engine::ParticleEffect>();
    blast.kind = engine::ParticleEffect::Kind::Explosion;
    blast.color = assets::rocketColor(tipe);
    blast.size = kBlastSize;
    // The sum of the controller's two delays, so a change to either one changes the length of the
    // blast with it.
    blast.duration = RocketController::kSnaryadDelay + RocketController::kDisableDelay;
    blast.loop = false;
    blast.playOnAwake = false;
    auto& bang = vzriv.addComponent<engine::AudioSource>();
    bang.clip = assets::kClipExplosion;
    bang.volume = kBlastVolume;
    vzriv.setActive(false);
    // The values are matched by position, so this order must follow the member order of
    // RocketParts.
    return {&go, &body, &col, &snaryad, &trail, &vzriv};
}

// Takes the common flight base so that either controller can be passed. The rigidbody is not set
// here; each caller stores parts.body in its own controller's field.
void wireRocket(flight::RocketFlight& rc, const RocketParts& parts, int tipe, int slot) {
    rc.tipe = tipe;
    rc.index = slot;
    rc.collider = parts.collider;
    rc.snaryad = parts.snaryad;
    rc.trail = parts.trail;
    rc.vzriv = parts.vzriv;
}

namespace {

RocketController& buildRocket(engine::Engine& e, dopScriptRacket& launcher, const engine::Transform& saucer,
                              int tipe, int slot) {
    const RocketParts p = buildRocketBody(e, saucer, tipe, slot);
    engine::GameObject& go = *p.go;
    auto& rc = go.addComponent<RocketController>();
    wireRocket(rc, p, tipe, slot);
    rc.body = p.body;
    rc.scriptRackets = &launcher;
    go.setActive(false);

    // One number indexes all three launcher arrays, so the same n always finds the object,
    // controller and transform of one rocket.
    const auto n = static_cast<std::size_t>(dopScriptRacket::rocketNumber(tipe, slot));
    launcher.g[n] = &go;
    launcher.gRC[n] = &rc;
    launcher.gTr[n] = &go.transform();
    return rc;
}

}  // namespace

// Uses the given saucer, or looks one up by name when tarelka is null, and throws if neither
// exists. A null ball is allowed: the launcher and rockets are still built, but their links to the
// satellite are left unset. Each call adds another launcher and another full set of rockets, so
// call it once per saucer.
dopScriptRacket& setupRockets(engine::Engine& e, engine::GameObject* tarelka, BallController* ball) {
    engine::GameObject* saucer = tarelka ? tarelka : e.find("tarelka");
    if (!saucer) throw std::logic_error("setupRockets: no saucer \"tarelka\" to launch the rockets from");
    auto& launcher = saucer->addComponent<dopScriptRacket>();
    launcher.tarelka = saucer;
    launcher.tarelkaTr = &saucer->transform();
    for (int tipe = 1; tipe <= dopScriptRacket::kColours; ++tipe) {
        for (int slot = 0; slot < dopScriptRacket::kSlots; ++slot) {
            RocketController& rc = buildRocket(e, launcher, saucer->transform(), tipe, slot);
            if (ball) {
                rc.sputnikController = ball;
                rc.trSputnik = &ball->transform();
            }
        }
    }
    if (ball) ball->scriptRackets = &launcher;
    return launcher;
}

// Fills only the empty marker slots and adds dopCircleVzriv only where it is absent, so markers
// already placed are kept and a repeated call creates no duplicates.
void setupHitMarkers(engine::Engine& e, BallController& ball) {
    engine::GameObject& sputnik = ball.gameObject();
    // Same order as kColourLetter: tipe 1 fills cvw with "cvW" names, tipe 2 cvY, tipe 3 cvR.
    const std::array<std::array<engine::GameObject*, BallController::kHitMarkers>*, 3> markers{
        &ball.cvw, &ball.cvY, &ball.cvR};
    for (int tipe = 1; tipe <= 3; ++tipe) {
        auto& slots = *markers[static_cast<std::size_t>(tipe - 1)];
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i]) {
                const std::string name =
                    std::string("cv") + kColourLetter[static_cast<std::size_t>(tipe - 1)] + std::to_string(i);
                // The pivot turns to the rocket's bearing; the burst stands out along its +y.
                engine::GameObject& pivot = e.createObject(name, "", &sputnik);
                engine::GameObject& burst = e.createObject(name + "Ring", "", &pivot);
                // The offset lies on the child, so turning the pivot swings the burst around the
                // hull at a constant distance. A turn of 90 degrees about z carries it from +y to
                // -x.
                burst.transform().setLocalPosition(engine::Vec3(0, kHitMarkerOffset, 0));
                auto& sprite = burst.addComponent<engine::SpriteRenderer>();
                sprite.sprite = assets::kSpriteMarkerHit;
                sprite.color = assets::rocketColor(tipe);
                auto& ring = burst.addComponent<engine::ParticleEffect>();
                ring.kind = engine::ParticleEffect::Kind::Ring;
                ring.color = assets::rocketColor(tipe);
                // Shares the lifetime constant of the component that hides the marker, which keeps
                // the ring and its marker in step.
                ring.duration = dopCircleVzriv::kLifeTime;
                ring.loop = false;
                ring.playOnAwake = false;
                pivot.setActive(false);
                slots[i] = &pivot;
            }
            // A marker the satellite already has gets its ring, so it hides itself after a hit.
            if (!slots[i]->getComponent<dopCircleVzriv>()) slots[i]->addComponent<dopCircleVzriv>();
        }
    }
}

}  // namespace game
