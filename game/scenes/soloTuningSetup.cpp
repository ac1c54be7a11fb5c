// Builds the power-up objects of the solo run and hooks them to the satellite.
#include "game/scenes/soloTuningSetup.h"

#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/core/KitNames.h"
#include "game/flight/Sputnik2ScriptPaneli.h"
#include "game/flight/scaleScript.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/flight/udavkaScript.h"
#include "game/solo/BallController.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/animForCoins.h"
#include "game/solo/tunScript.h"

namespace game {

namespace {

using namespace kit;

// The pick-up's look: the crystal cage at about the height the satellite passes, its kind icon hung
// over it facing the camera, and a faint mark of the same icon on the ground under it.
constexpr float kCageHeight = 0.9f;
constexpr float kCageScale = 1.5f;
constexpr float kIconHeight = 1.8f;
constexpr Vec2 kIconSize{0.85f, 0.85f};
constexpr Vec2 kMarkSize{1.3f, 1.3f};

// A loop fades by this share of its size each second: down to 1% in 3.8 s, gone before the ring of 40
// comes round to it again 4 s after it was laid.
constexpr float kPetlyaScaleSpeed = 1.2f;
constexpr Vec4 kPetlyaColour{1.0f, 0.78f, 0.35f, 1.0f};
constexpr Vec3 kPetlyaGlow{0.6f, 0.4f, 0.1f};

}  // namespace

GameObject& buildPickUp(engine::Engine& e, int k) {
    GameObject& pu = e.createObject("tuning" + std::to_string(k), "tuning");
    auto& trigger = pu.addComponent<engine::Collider>();
    trigger.shape = engine::Collider::Shape::Capsule;
    trigger.direction = 1;
    trigger.radius = physics::kTuningTriggerRadius;
    trigger.height = physics::kTuningTriggerHeight;
    trigger.center = Vec3(0, physics::kTuningTriggerHeight / 2, 0);
    trigger.isTrigger = true;

    GameObject& cage = e.createObject("cage", "", &pu);
    cage.transform().setLocalPosition(Vec3(0, kCageHeight, 0));
    cage.transform().setLocalScale(Vec3(kCageScale));
    cage.addComponent<engine::MeshRenderer>().mesh = assets::kMeshPickup;

    auto& display = pu.addComponent<tuningOnlineScript>();
    for (int t = 0; t < tuningOnlineScript::kKinds; ++t)
        display.spriteTuning[static_cast<std::size_t>(t)] = assets::tuningSprite(t);

    GameObject& icon = e.createObject("sp1", "", &pu);
    icon.transform().setLocalPosition(Vec3(0, kIconHeight, 0));
    auto& sp1 = icon.addComponent<engine::SpriteRenderer>();
    sp1.billboard = true;
    sp1.size = kIconSize;
    display.sp1 = &sp1;

    GameObject& mark = e.createObject("sp2", "", &pu);
    mark.transform().setLocalPosition(Vec3(0, 0.05f, 0));
    mark.transform().setLocalEulerAngles(Vec3(-90, 0, 0));  // flat on the ground, facing up
    auto& sp2 = mark.addComponent<engine::SpriteRenderer>();
    sp2.size = kMarkSize;
    sp2.color = Vec4(0.6f, 1.0f, 0.7f, 0.55f);
    display.sp2 = &sp2;

    display.setTipe(k == 0 ? tunScript::kKindMin[0] : tunScript::kKindMin[1]);
    pu.setActive(false);
    return pu;
}

namespace {

udavkaScript& buildUdavka(engine::Engine& e, BallController& ball) {
    udavkaScript& noose = buildNoose(e);
    noose.sputnik = &ball.gameObject();
    ball.udavkaEffect = &noose;
    return noose;
}

// Each wing of Sputnik 2 (tag "panel", its pieces as children) breaks off by itself.
void armWings(BallController& ball) {
    GameObject* model = ball.apparat[1];
    if (!model) return;
    for (engine::Transform* child : model->transform().children()) {
        GameObject& wing = child->gameObject();
        if (wing.tag() != "panel") continue;
        auto& rule = wing.addComponent<Sputnik2ScriptPaneli>();
        rule.ballController = &ball;
        rule.tipe = Sputnik2ScriptPaneli::kTipeSolo;
        std::size_t n = 0;
        for (engine::Transform* piece : wing.transform().children())
            if (n < rule.paneli.size()) rule.paneli[n++] = &piece->gameObject();
    }
}

}  // namespace

tunScript& setupTuning(engine::Engine& e, BallController& ball) {
    GameObject& manager = e.createObject("tuningManager");
    auto& pool = manager.addComponent<tunScript>();
    buildPickUps(e, pool);
    ball.scriptTuning = &pool;

    buildUdavka(e, ball);
    armWings(ball);

    // The collect effects fly their picture in from the side the coin or pick-up was taken at.
    for (GameObject* fx : ball.forCoins)
        if (fx && !fx->getComponent<animForCoins>()) fx->addComponent<animForCoins>();
    for (GameObject* fx : ball.forTun)
        if (fx && !fx->getComponent<animForCoins>()) fx->addComponent<animForCoins>();
    return pool;
}

udavkaScript& buildNoose(engine::Engine& e) {
    GameObject& root = e.createObject("udavka");
    auto& noose = root.addComponent<udavkaScript>();
    for (int i = 0; i < udavkaScript::kLoops; ++i) {
        GameObject& loop = e.createObject("petlya" + std::to_string(i), "petlya", &root);
        auto& mesh = loop.addComponent<engine::MeshRenderer>();
        mesh.mesh = assets::kMeshPetlya;
        mesh.color = kPetlyaColour;
        mesh.emission = kPetlyaGlow;
        auto& col = loop.addComponent<engine::Collider>();
        col.shape = engine::Collider::Shape::Sphere;
        col.radius = physics::kPetlyaRadius;
        auto& fade = loop.addComponent<scaleScript>();
        fade.scaleSpeed = kPetlyaScaleSpeed;
        loop.setActive(false);
        noose.g[static_cast<std::size_t>(i)] = &loop;
    }
    return noose;
}

}  // namespace game
