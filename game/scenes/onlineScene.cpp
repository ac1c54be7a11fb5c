// The room's objects. The camera and the light are placed at the rig of the satellite's spawn pose and
// joined to it when it is spawned. The satellite and the saucer are templates, built on every client
// by their spawn key: the satellite with its three models, trail, smoke and fire and a name label that
// turns with the camera; the saucer with its spinning model and its launcher.
#include "game/scenes/onlineScene.h"

#include <array>
#include <string>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/UiBuilder.h"
#include "game/flight/Sputnik2ScriptPaneli.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/OnlineManager.h"
#include "game/online/RoomPump.h"
#include "game/online/TarelkaOnlineController.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "game/online/forTextScript.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/soloTuningSetup.h"
#include "game/solo/LanguageScript2.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/animForCoins.h"
#include "game/solo/tarelkaScript.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace as = assets;

constexpr const char* kMeshes[3] = {as::kMeshSputnik0, as::kMeshSputnik1, as::kMeshSputnik2};
// The camera rig in the satellite's frame, as in the other run scenes.
const Vec3 kCameraOffset{0, -15, -29};
const Vec3 kCameraLook{0, 0.5f, 0.866f};
const Vec3 kCameraUp{0, 0.866f, -0.5f};
const Vec3 kLightOffset{0, 0, -19};
// The other players' satellites are tinted a little, so the own one stands out.
constexpr Vec4 kProxyTint{1.0f, 0.82f, 0.72f, 1.0f};

engine::Transform* camera(engine::Engine& e) {
    GameObject* c = e.findWithTag("MainCamera");
    return c ? &c->transform() : nullptr;
}

GameObject* effect(engine::Engine& e, GameObject& parent, const std::string& name,
                   engine::ParticleEffect::Kind kind, Vec4 colour, float size) {
    GameObject& g = e.createObject(name, "", &parent);
    auto& pe = g.addComponent<engine::ParticleEffect>();
    pe.kind = kind;
    pe.color = colour;
    pe.size = size;
    g.setActive(false);
    return &g;
}

GameObject& model(engine::Engine& e, GameObject& parent, int m, Vec4 tint) {
    GameObject& a = e.createObject("apparat" + std::to_string(m), parent.tag(), &parent);
    auto& mr = a.addComponent<engine::MeshRenderer>();
    mr.mesh = kMeshes[m];
    mr.color = tint;
    if (m != 1) return a;
    for (int w = 0; w < as::kSputnik1Wings; ++w) {
        GameObject& wing = e.createObject("panel" + std::to_string(w), "panel", &a);
        // The wing breaks off on a rocket, on every copy (the satellite wires it to itself).
        auto& col = wing.addComponent<engine::Collider>();
        col.shape = engine::Collider::Shape::Box;
        col.center = Vec3(w == 0 ? -0.62f : 0.62f, 0, 0);
        col.size = Vec3(0.82f, 0.3f, 0.1f);
        auto& rule = wing.addComponent<Sputnik2ScriptPaneli>();
        rule.tipe = Sputnik2ScriptPaneli::kTipeOnline;
        for (int p = 0; p < as::kSputnik1PiecesPerWing; ++p) {
            GameObject& piece = e.createObject("paneli" + std::to_string(p), "", &wing);
            piece.transform().setLocalPosition(as::sputnik1PanelOffset(w, p));
            rule.paneli[static_cast<std::size_t>(p)] = &piece;
            auto& pr = piece.addComponent<engine::MeshRenderer>();
            pr.mesh = as::kMeshSputnik1Panel;
            pr.color = tint;
        }
    }
    return a;
}

void addFlightBody(GameObject& g) {
    auto& body = g.addComponent<engine::Rigidbody>();
    body.mass = 1;
    body.useGravity = false;
    g.addComponent<engine::SphereJoint>().radius = as::kFlightRadius;
}

// --- the templates

// What every copy shows (power-up effects, hit markers, collect effects, its noose) and what only the
// owner copy needs (edge pointers and markers, its sounds).
void dressPlayer(engine::Engine& e, GameObject& sp, BallControllerOnline& ball, bool mine) {
    using runhud::pivotWithSprite;
    ball.magnitEffect =
        effect(e, sp, "magnitEffect", engine::ParticleEffect::Kind::Ring, Vec4(1, 0.85f, 0.2f, 0.8f), 4.0f);
    ball.tolchokEffect =
        effect(e, sp, "tolchokEffect", engine::ParticleEffect::Kind::Ring, Vec4(0.4f, 0.8f, 1, 0.8f), 3.0f);
    for (int m = 0; m < 3; ++m) {
        GameObject& b = e.createObject("bronyaEffect" + std::to_string(m), "", &sp);
        b.transform().setLocalScale(Vec3(1.6f));
        auto& mr = b.addComponent<engine::MeshRenderer>();
        mr.mesh = as::kMeshSphere;
        mr.color = Vec4(0.35f, 0.75f, 1.0f, 0.3f);
        mr.emission = Vec3(0.1f, 0.3f, 0.5f);
        b.setActive(false);
        ball.bronyaEffect[static_cast<std::size_t>(m)] = &b;
    }
    auto hitMarkers = [&](const char* prefix, Vec4 colour, std::array<GameObject*, 3>& out) {
        for (int i = 0; i < 3; ++i) {
            GameObject& m = pivotWithSprite(e, prefix + std::to_string(i), sp, as::kSpriteMarkerHit, colour,
                                            0.9f, engine::Vec2(0.9f, 0.6f));
            auto& ring =
                m.transform().children().front()->gameObject().addComponent<engine::ParticleEffect>();
            ring.kind = engine::ParticleEffect::Kind::Ring;
            ring.color = colour;
            ring.loop = false;
            ring.playOnAwake = false;
            ring.size = 0.8f;
            out[static_cast<std::size_t>(i)] = &m;
        }
    };
    hitMarkers("cvw", as::kRocketWhite, ball.cvw);
    hitMarkers("cvY", as::kRocketYellow, ball.cvY);
    hitMarkers("cvR", as::kRocketRed, ball.cvR);
    for (std::size_t k = 0; k < ball.forTun.size(); ++k) {
        ball.forTun[k] = &pivotWithSprite(e, "forTun" + std::to_string(k), sp, as::kSpriteGlow,
                                          Vec4(0.4f, 1, 0.5f, 1), 1.2f, engine::Vec2(0.6f));
        ball.forTun[k]->addComponent<animForCoins>();
    }
    for (std::size_t k = 0; k < ball.forCoins.size(); ++k) {
        ball.forCoins[k] = &pivotWithSprite(e, "forCoins" + std::to_string(k), sp, as::kSpriteCoin, kGold,
                                            1.2f, engine::Vec2(0.5f));
        ball.forCoins[k]->addComponent<animForCoins>();
    }
    // Each copy lays its player's loops on this client.
    ball.udavkaTemplate = [](engine::Engine& en) { return &buildNoose(en); };
    if (!mine) return;
    for (std::size_t k = 0; k < ball.cube.size(); ++k)
        ball.cube[k] = &pivotWithSprite(e, "cube" + std::to_string(k), sp, as::kSpritePointer,
                                        Vec4(1, 0, 0, 1), 2.2f, engine::Vec2(0.45f), &ball.cubeSprite[k]);
    for (std::size_t k = 0; k < ball.v.size(); ++k)
        ball.v[k] = &pivotWithSprite(e, "v" + std::to_string(k), sp, as::kSpritePointer, Vec4(1, 1, 0, 1),
                                     1.8f, engine::Vec2(0.4f), &ball.vSprite[k]);
    for (std::size_t k = 0; k < ball.tunUkazat.size(); ++k)
        ball.tunUkazat[k] =
            &pivotWithSprite(e, "tunUkazat" + std::to_string(k), sp, as::kSpritePointer, Vec4(0, 1, 0, 1),
                             2.0f, engine::Vec2(0.4f), &ball.tunUkazatSpr[k]);
    ball.audioCoins = &runhud::sound(e, "audioCoins", &sp, as::kClipCollect, false, 0.8f);
    ball.audioSignal = &runhud::sound(e, "audioSignal", &sp, as::signalClip(0), true, 0.0f);
    ball.audioRacket = &runhud::sound(e, "audioRacket", &sp, as::kClipRocketAlarm, true, 0.0f);
    for (int m = 0; m < 3; ++m) ball.audioClip[static_cast<std::size_t>(m)] = as::signalClip(m);
}

GameObject& buildPlayer(engine::Engine& e, const platform::NetObject& o) {
    GameObject& sp = e.createObject(kPlayerTemplate, "sputnik");
    addFlightBody(sp);
    auto& ball = sp.addComponent<BallControllerOnline>();
    ball.rb = sp.getComponent<engine::Rigidbody>();
    const Vec4 tint = o.isMine ? Vec4(1) : kProxyTint;
    for (int m = 0; m < 3; ++m) {
        GameObject& a = model(e, sp, m, tint);
        auto& col = a.addComponent<engine::Collider>();
        col.shape = engine::Collider::Shape::Sphere;
        col.radius = physics::kSputnikHullRadius;
        ball.apparat[static_cast<std::size_t>(m)] = &a;
        ball.apparatCollider[static_cast<std::size_t>(m)] = &col;
        for (engine::Transform* child : a.transform().children())
            if (auto* wing = child->gameObject().getComponent<Sputnik2ScriptPaneli>())
                wing->ballControllerOnline = &ball;
    }
    GameObject& tr = e.createObject("trail", "", &sp);
    tr.transform().setLocalPosition(Vec3(0, -0.35f, 0));
    auto& trail = tr.addComponent<engine::TrailRenderer>();
    trail.time = 1.2f;
    trail.width = 0.25f;
    trail.color = Vec4(0.7f, 0.85f, 1.0f, 0.7f);
    ball.trail = &trail;
    ball.damagePS =
        effect(e, sp, "damagePS", engine::ParticleEffect::Kind::Smoke, Vec4(0.5f, 0.5f, 0.5f, 0.8f), 0.8f);
    ball.damageFire =
        effect(e, sp, "damageFire", engine::ParticleEffect::Kind::Fire, Vec4(1, 0.55f, 0.15f, 1), 1.4f);
    dressPlayer(e, sp, ball, o.isMine);

    // The name over the satellite, away from the globe, turned to the camera.
    GameObject& label = e.createObject("nameObgect", "", &sp);
    label.transform().setLocalPosition(Vec3(0, 0, -1.4f));
    auto& name = label.addComponent<engine::FloatingText>();
    name.color = o.isMine ? kGold : kText;
    name.size = 0.45f;
    label.addComponent<forTextScript>().tr = camera(e);
    ball.nameObgect = &label;
    ball.Name = &name;
    return sp;
}

GameObject& buildTarelka(engine::Engine& e, const platform::NetObject&) {
    GameObject& saucer = e.createObject(kTarelkaTemplate);
    addFlightBody(saucer);
    // The spinning model: its y axis points away from the globe; the mesh below undoes the tilt.
    GameObject& air = e.createObject("air", "", &saucer);
    air.transform().setLocalEulerAngles(Vec3(270, 0, 0));
    air.addComponent<tarelkaScript>();
    GameObject& disc = e.createObject("saucerModel", "", &air);
    disc.transform().setLocalEulerAngles(Vec3(90, 0, 0));
    auto& mesh = disc.addComponent<engine::MeshRenderer>();
    mesh.mesh = as::kMeshSaucer;
    mesh.color = Vec4(0.7f, 0.74f, 0.8f, 1);
    saucer.addComponent<TarelkaOnlineController>();
    saucer.addComponent<dopOnlineScriptRacket>();
    return saucer;
}

// --- the world

void buildRig(engine::Engine& e, GameOnlineManager& gm) {
    // The satellite's spawn frame: camera and light join it there.
    const auto& p = OnlineManager::kSputnikSpawn.position;
    const Vec3 at(p[0], p[1], p[2]);
    const engine::Quat frame(1, 0, 0, 0);

    GameObject& cam = e.createObject("Main Camera", "MainCamera");
    cam.transform().setLocalPosition(at + frame * kCameraOffset);
    const Vec3 z = glm::normalize(kCameraLook), y = glm::normalize(kCameraUp);
    cam.transform().setLocalRotation(frame *
                                     glm::normalize(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z))));
    auto& c = cam.addComponent<engine::Camera>();
    c.fieldOfView = 34;
    c.clearColor = Vec4(0.01f, 0.01f, 0.03f, 1);
    gm.mainCamJoint = &cam.addComponent<engine::FixedJoint>();
    gm.camTransform = &cam.transform();

    GameObject& light = e.createObject("Directional Light");
    light.transform().setLocalPosition(at + frame * kLightOffset);
    light.transform().setLocalRotation(frame);
    auto& l = light.addComponent<engine::Light>();
    l.intensity = 1.1f;
    l.ambient = 0.22f;
    gm.lightJoint = &light.addComponent<engine::FixedJoint>();
}

void buildPanels(UiBuilder& b, GameOnlineManager& gm, LanguageScript2& lang) {
    engine::Engine& e = b.engine();
    const MenuLook look(b);
    GameObject& cv = b.canvas("Canvas");
    const auto act = [&e](void (GameOnlineManager::*fn)()) {
        return [&e, fn] {
            if (auto* m = GameOnlineManager::instance(e)) (m->*fn)();
        };
    };
    // After the room is left: another room, or the menu.
    GameObject* card = nullptr;
    gm.panelResults = &look.panel("panelResults", cv, Vec2(620, 300), &card);
    lang.t_result = &b.text("t_result", *card, Vec2(0, -80), Vec2(560, 64), 46, kGold, true);
    GameObject& again = b.button("butRestart", *card, Vec2(-140, 50), Vec2(250, 80), kGreen,
                                 act(&GameOnlineManager::RestartGame));
    lang.t_restart = &b.text("t_restart", again, Vec2(0), Vec2(230, 60), 28, kWhite, true);
    GameObject& menu =
        b.button("butMenu", *card, Vec2(140, 50), Vec2(250, 80), kBlue, act(&GameOnlineManager::GoToMenu));
    lang.t_go_menu = &b.text("t_go_menu", menu, Vec2(0), Vec2(230, 60), 28, kWhite, true);
}

}  // namespace

void buildOnlineScene(engine::Engine& e) {
    GameObject& onlineObj = e.createObject("OnlineManager");
    OnlineManager& om = onlineObj.addComponent<OnlineManager>();
    om.PlayerTemplate = {kPlayerTemplate, buildPlayer};
    om.vishkiTemplate = {"vishka", {}};
    om.TarelkaTemplate = {kTarelkaTemplate, buildTarelka};
    onlineObj.addComponent<RoomPump>();

    GameObject& managerObj = e.createObject("GameOnlineManager");
    GameOnlineManager& gm = managerObj.addComponent<GameOnlineManager>();
    gm.onlineManager = &om;
    gm.audio = &managerObj.addComponent<engine::AudioSource>();
    gm.clickClip = as::kClipClick;
    LanguageScript2& lang = e.createObject("LanguageScript").addComponent<LanguageScript2>();

    GameObject& globe = e.createObject("zemlya");
    globe.addComponent<engine::MeshRenderer>().mesh = as::kMeshGlobe;
    auto& body = globe.addComponent<engine::Rigidbody>();
    body.isKinematic = true;
    gm.zemlya = &body;

    buildRig(e, gm);
    gm.audioSpace = &runhud::sound(e, "audioSpace", nullptr, as::kClipSpaceAmbience, true, 0.45f);

    UiBuilder b(e);
    buildPanels(b, gm, lang);
}

}  // namespace game
