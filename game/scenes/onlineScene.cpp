// The room's objects. The stations, the pick-ups and the rockets are the solo run's objects with the
// room's controllers. The camera and the light are placed at the rig of the satellite's spawn pose and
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
#include "game/core/KitNames.h"
#include "game/core/UiBuilder.h"
#include "game/flight/Sputnik2ScriptPaneli.h"
#include "game/flight/tarelkaScript.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/OnlineManager.h"
#include "game/online/RocketOnlineController.h"
#include "game/online/RoomPump.h"
#include "game/online/TarelkaOnlineController.h"
#include "game/online/dopOnlineScript.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "game/online/forTextScript.h"
#include "game/online/topScript.h"
#include "game/online/tunOnlineScript.h"
#include "game/run/detectorCursor.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/RunLens.h"
#include "game/scenes/RunPanels.h"
#include "game/scenes/UprightHints.h"
#include "game/scenes/onlineRoomLook.h"
#include "game/scenes/soloRocketsSetup.h"
#include "game/scenes/soloTuningSetup.h"
#include "game/scenes/soloWorldSetup.h"
#include "game/scenes/sputnikSetup.h"
#include "game/solo/LanguageScript2.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/animForCoins.h"

namespace game {
namespace {

using namespace kit;

namespace as = assets;

// The camera rig in the satellite's frame, as in the other run scenes.
const Vec3 kCameraOffset{0, -15, -29};
// Look and up are unit vectors at right angles: 0.5 * 0.866 - 0.866 * 0.5 = 0. The look leans 30
// degrees from +z towards +y. buildRig makes the camera's rotation from this pair, so changing one
// means changing the other to match, or its matrix is no longer a pure rotation.
const Vec3 kCameraLook{0, 0.5f, 0.866f};
const Vec3 kCameraUp{0, 0.866f, -0.5f};
// The light sits on the same -z side as the camera but nearer, 19 units out against about 32.6 for
// an offset of (0, -15, -29).
const Vec3 kLightOffset{0, 0, -19};
// The other players' satellites are tinted a little, so the own one stands out.
constexpr Vec4 kProxyTint{1.0f, 0.82f, 0.72f, 1.0f};

// Finds the camera by its tag, so it works from the templates, which get no reference to the rig.
// The result is null when no object carries the tag; buildRig has to run before a satellite is
// built.
engine::Transform* camera(engine::Engine& e) {
    GameObject* c = e.findWithTag("MainCamera");
    return c ? &c->transform() : nullptr;
}

// The room's model: Sputnik 2's wings break off on a rocket, on every copy (the satellite wires them
// to itself).
GameObject& model(engine::Engine& e, GameObject& parent, int m, Vec4 tint) {
    // The shared builder makes the model; the rest of the function adds only what the room needs
    // for the wings of model 1.
    GameObject& a = buildSputnikModel(e, parent, m, tint);
    if (m != 1) return a;
    // The side is told by child order alone: the first child gets its box centred at x = -0.62,
    // any later one at +0.62. Reordering the model's children would put the boxes on the wrong
    // sides.
    int w = 0;
    for (engine::Transform* child : a.transform().children()) {
        GameObject& wing = child->gameObject();
        wing.setTag("panel");
        auto& col = wing.addComponent<engine::Collider>();
        col.shape = engine::Collider::Shape::Box;
        col.center = Vec3(w++ == 0 ? -0.62f : 0.62f, 0, 0);
        col.size = Vec3(0.82f, 0.3f, 0.1f);
        auto& rule = wing.addComponent<Sputnik2ScriptPaneli>();
        // The rule has to know it serves the online controller. Its pointer to that controller is
        // not set here, since this function is not given one; buildPlayer fills it in once the
        // model is back.
        rule.tipe = Sputnik2ScriptPaneli::kTipeOnline;
        std::size_t p = 0;
        // Pieces are stored in child order up to the size of paneli. Extra pieces are left out,
        // and with fewer pieces the remaining slots keep their defaults.
        for (engine::Transform* piece : child->children())
            if (p < rule.paneli.size()) rule.paneli[p++] = &piece->gameObject();
    }
    return a;
}

// Both templates use this, so satellite and saucer have the same mass and are held at the same
// radius from the globe. Gravity is off, which leaves the height to the joint. It must run before
// the callers look up the Rigidbody to store in their controllers.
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
    ball.magnitEffect = buildEffect(e, sp, "magnitEffect", engine::ParticleEffect::Kind::Ring,
                                    Vec4(1, 0.85f, 0.2f, 0.8f), 4.0f);
    ball.tolchokEffect = buildEffect(e, sp, "tolchokEffect", engine::ParticleEffect::Kind::Ring,
                                     Vec4(0.4f, 0.8f, 1, 0.8f), 3.0f);
    runhud::armourShells(e, sp, ball);
    runhud::hitMarkers(e, sp, ball);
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
        ball.cube[k] = &pivotWithSprite(e, "cube" + std::to_string(k), sp, as::kSpritePointerThreat,
                                        Vec4(1, 0, 0, 1), 2.2f, engine::Vec2(0.45f), &ball.cubeSprite[k]);
    for (std::size_t k = 0; k < ball.v.size(); ++k)
        ball.v[k] = &pivotWithSprite(e, "v" + std::to_string(k), sp, as::kSpritePointerGoal, Vec4(1, 1, 0, 1),
                                     1.8f, engine::Vec2(0.4f), &ball.vSprite[k]);
    for (std::size_t k = 0; k < ball.tunUkazat.size(); ++k)
        ball.tunUkazat[k] =
            &pivotWithSprite(e, "tunUkazat" + std::to_string(k), sp, as::kSpritePointerGoal, Vec4(0, 1, 0, 1),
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
        presentSputnikModel(a, true);
        ball.apparat[static_cast<std::size_t>(m)] = &a;
        ball.apparatCollider[static_cast<std::size_t>(m)] = &hullCollider(a);
        for (engine::Transform* child : a.transform().children())
            if (auto* wing = child->gameObject().getComponent<Sputnik2ScriptPaneli>())
                wing->ballControllerOnline = &ball;
    }
    ball.trail = &buildTrail(e, sp, Vec4(0.7f, 0.85f, 1.0f, 0.7f));
    ball.damagePS = buildEffect(e, sp, "damagePS", engine::ParticleEffect::Kind::Smoke,
                                Vec4(0.5f, 0.5f, 0.5f, 0.8f), 0.8f);
    ball.damageFire =
        buildEffect(e, sp, "damageFire", engine::ParticleEffect::Kind::Fire, Vec4(1, 0.55f, 0.15f, 1), 1.4f);
    dressPlayer(e, sp, ball, o.isMine);

    // The name over the satellite, away from the globe and clear of the model as it is drawn, turned
    // to the camera.
    GameObject& label = e.createObject("nameObgect", "", &sp);
    label.transform().setLocalPosition(Vec3(0, 1.0f, -1.4f));
    auto& name = label.addComponent<engine::FloatingText>();
    name.color = o.isMine ? kGold : kText;
    name.size = 0.45f;
    label.addComponent<forTextScript>().tr = camera(e);
    ball.nameObgect = &label;
    ball.Name = &name;
    return sp;
}

// The saucer is built the same way on each client; the network object is not consulted, so nothing
// here depends on who owns it.
GameObject& buildTarelka(engine::Engine& e, const platform::NetObject&) {
    GameObject& saucer = e.createObject(kTarelkaTemplate);
    addFlightBody(saucer);
    // The spinning model: its y axis points away from the globe; the mesh below undoes the tilt.
    GameObject& air = e.createObject("air", "", &saucer);
    // 270 degrees about x carries +y to -z, the outward side on which the camera and the name
    // label also sit.
    air.transform().setLocalEulerAngles(Vec3(270, 0, 0));
    air.addComponent<tarelkaScript>();
    GameObject& disc = e.createObject("saucerModel", "", &air);
    // 270 + 90 = 360 about x, so the mesh ends up level in the saucer's own frame while its parent
    // spins. The two angles have to change together.
    disc.transform().setLocalEulerAngles(Vec3(90, 0, 0));
    auto& mesh = disc.addComponent<engine::MeshRenderer>();
    mesh.mesh = as::kMeshSaucer;
    mesh.color = Vec4(0.7f, 0.74f, 0.8f, 1);
    auto& hum = saucer.addComponent<engine::AudioSource>();
    hum.clip = as::kClipSaucerHum;
    hum.loop = true;
    // The loop starts silent; the controller gets the source below and can raise the volume from
    // there.
    hum.volume = 0;
    auto& hunter = saucer.addComponent<TarelkaOnlineController>();
    hunter.air = &air;
    hunter.trAir = &air.transform();
    hunter.script = air.getComponent<tarelkaScript>();
    hunter.audio = &hum;
    hunter.rb = saucer.getComponent<engine::Rigidbody>();
    // The launcher sits on the saucer itself and is given that same object as its tarelka. The
    // rockets are not built here but once per client in buildWorld.
    saucer.addComponent<dopOnlineScriptRacket>().tarelka = &saucer;
    return saucer;
}

// --- the world

// The shared world every client holds: the stations, the two pick-ups and the twelve rockets, all
// hidden until the room's events bring them out.
void buildWorld(engine::Engine& e, GameOnlineManager& gm) {
    GameObject& vishki = e.createObject("vishkaManager");
    auto& stations = vishki.addComponent<dopOnlineScript>();
    for (int i = 0; i < dopOnlineScript::kSlots; ++i) {
        GameObject& g = buildStation(e, i);
        stations.g[static_cast<std::size_t>(i)] = &g;
        stations.t[static_cast<std::size_t>(i)] = &g.transform();
    }

    GameObject& tuning = e.createObject("tuningManager");
    auto& pickUps = tuning.addComponent<tunOnlineScript>();
    buildPickUps(e, pickUps);
    // The satellites scan these two.
    gm.dopScriptVishki = &stations;
    gm.tunScript = &pickUps;

    // The rockets wait at the globe's surface under the saucer's spawn; each launch puts its rocket at
    // the saucer.
    GameObject& rest = e.createObject("racketRest");
    const auto& p = OnlineManager::kTarelkaSpawn.position;
    rest.transform().setPosition(Vec3(p[0], p[1], p[2]));
    for (int tipe = 1; tipe <= dopOnlineScriptRacket::kColours; ++tipe) {
        for (int i = 0; i < dopOnlineScriptRacket::slotsOf(tipe); ++i) {
            const RocketParts r = buildRocketBody(e, rest.transform(), tipe, i);
            auto& rc = r.go->addComponent<RocketOnlineController>();
            wireRocket(rc, r, tipe, i);
            rc.rb = r.body;
            r.go->setActive(false);
            gm.rackets.push_back(r.go);
        }
    }
}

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
    // The runs' lens: the satellites, the rockets closing in and the stations near read large.
    setRunLens(c);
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

const auto kHudBack = runhud::kHudBack;

// A results row: label on the left, value on the right.
engine::UIText& row(UiBuilder& b, GameObject& card, const std::string& labelName,
                    const std::string& valueName, float y, engine::UIText*& labelOut) {
    // The label goes out through the reference, straight into a LanguageScript2 field, and the
    // value is the return value. The label covers x from -300 to 40 and the value from 50 to 290,
    // so the two never overlap.
    labelOut = &b.text(labelName, card, Vec2(-130, y), Vec2(340, 44), 30, kTextDim, false, "",
                       engine::UIText::Align::Left);
    return b.text(valueName, card, Vec2(170, y), Vec2(240, 44), 32, kWhite, true, "",
                  engine::UIText::Align::Right);
}

void buildHud(UiBuilder& b, GameObject& cv, GameOnlineManager& gm, LanguageScript2& lang) {
    engine::Engine& e = b.engine();
    const Vec2 topLeft(0, 0), top(0.5f, 0);

    GameObject& coinsBox = b.placed("coinsBox", cv, topLeft, topLeft, Vec2(24, 20), Vec2(300, 64));
    UiBuilder::image(coinsBox, as::kSpriteRounded, kHudBack, 32);
    b.picture("coinIcon", coinsBox, Vec2(-115, 0), Vec2(44), as::kSpriteCoin, kGold);
    gm.textCoins = &b.text("textCoins", coinsBox, Vec2(36, 0), Vec2(224, 56), 30, kWhite, true, "",
                           engine::UIText::Align::Left);

    GameObject& line = b.placed("timeLine", cv, topLeft, topLeft, Vec2(24, 96), Vec2(230, 44));
    UiBuilder::image(line, as::kSpriteRounded, kHudBack, 22);
    gm.timeLine = &line;
    gm.tBonus = &b.text("tBonus", line, Vec2(-78, 0), Vec2(70, 40), 30, kGold, true);
    gm.timeBonus = &runhud::fillBar(b, line, "timeBonus", Vec2(36, 0), Vec2(140, 12), kGold, 6);

    runhud::tuningSlots(b, cv, gm);

    GameObject& dmg = b.placed("timeLineDamage", cv, top, Vec2(0.5f, 0), Vec2(0, 26), Vec2(360, 40));
    UiBuilder::image(dmg, as::kSpriteRounded, kHudBack, 20);
    gm.timeDamage = &runhud::fillBar(b, dmg, "timeDamage", Vec2(16, 0), Vec2(300, 14), kWhite, 7);
    gm.timeDamage->fillAmount = 0;
    // The cracked hull plate, as in the solo run: the filling bar is damage taken, not health.
    GameObject& plate = b.box("damageIcon", dmg, Vec2(-154, 0), Vec2(28, 28));
    UiBuilder::image(plate, as::kSpriteDamage, Vec4(1, 0.4f, 0.4f, 1));
    gm.timeLineDamage = &dmg;
    dmg.setActive(false);

    // The four pop-ups under the damage bar: rocket close, a satellite caught, a rocket caught, flight time.
    engine::UIText** captions[GameOnlineManager::kBonusCount] = {&lang.t_bonus_ryadom, &lang.t_bonus_sputnik,
                                                                 &lang.t_bonus_racket, &lang.t_bonus_vremya};
    const char* names[GameOnlineManager::kBonusCount] = {"t_bonus_ryadom", "t_bonus_sputnik",
                                                         "t_bonus_racket", "t_bonus_vremya"};
    for (int i = 0; i < GameOnlineManager::kBonusCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        GameObject& pop = b.placed("bonusObgect" + std::to_string(i), cv, top, Vec2(0.5f, 0),
                                   Vec2(0, 84 + 56.0f * static_cast<float>(i)), Vec2(460, 46));
        UiBuilder::image(pop, as::kSpriteRounded, Vec4(0.1f, 0.14f, 0.3f, 0.85f), 23);
        *captions[i] = &b.text(names[i], pop, Vec2(-45, 0), Vec2(350, 40), 24, kWhite, true, "",
                               engine::UIText::Align::Left);
        gm.bonusText[k] = &b.text("bonusText", pop, Vec2(180, 0), Vec2(80, 40), 28, kGold, true, "",
                                  engine::UIText::Align::Right);
        gm.bonusObgect[k] = &pop;
        gm.bonusAnimator[k] = &pop.addComponent<engine::Animator>();
        pop.setActive(false);
    }

    gm.bataryScript = &runhud::batteryGauge(b, e, cv);

    runpanels::turnHints(b, cv, kWhite, 190,  // over the ranking strip along the foot
                         {gm.podskLeft, gm.podskRight, lang.t_left, lang.t_right});
}

// The ranking board along the foot of the screen: eight avatars of their own colours on one track.
topScript& buildBoard(UiBuilder& b, GameObject& cv) {
    // The colour belongs to the slot, not to the place in the ranking. A higher kSlots needs a
    // colour for each new slot.
    static constexpr Vec4 kAvatar[topScript::kSlots] = {
        {0.35f, 0.75f, 1, 1}, {1, 0.45f, 0.4f, 1},    {0.45f, 0.9f, 0.5f, 1}, {1, 0.8f, 0.3f, 1},
        {0.75f, 0.5f, 1, 1},  {0.3f, 0.95f, 0.9f, 1}, {1, 0.55f, 0.85f, 1},   {0.8f, 0.8f, 0.8f, 1}};
    GameObject& track = b.placed("topScript", cv, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -70), Vec2(560, 8));
    UiBuilder::image(track, as::kSpriteRounded, Vec4(1, 1, 1, 0.3f), 4);
    topScript& board = track.addComponent<topScript>();
    for (int i = 0; i < topScript::kSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Avatars all start at the left end of the track, stacked on each other. The text is a
        // child of its avatar, so it moves along with it.
        GameObject& avo =
            b.box("avotar" + std::to_string(i), track, Vec2(-topScript::kTrackEnd, 0), Vec2(34));
        UiBuilder::image(avo, as::kSpriteCircle, kAvatar[k]);
        board.textAvo[k] = &b.text("textAvo", avo, Vec2(60, 20), Vec2(160, 30), 20, kText, true, "",
                                   engine::UIText::Align::Left);
        board.avotars[k] = &avo;
        avo.setActive(false);
    }
    return board;
}

void buildPanels(UiBuilder& b, GameObject& cv, GameOnlineManager& gm, LanguageScript2& lang) {
    engine::Engine& e = b.engine();
    const MenuLook look(b);
    const auto act = [&e](void (GameOnlineManager::*fn)()) {
        return [&e, fn] {
            if (auto* m = RunHost::of<GameOnlineManager>(e)) (m->*fn)();
        };
    };
    const runpanels::Look panels{kWhite, kGold, kGreen, kBlue, kGrey, kRed, row};
    // Game over: the cause's icon and title and OK; no continue online.
    GameObject* go = nullptr;
    gm.panelGameOver = &look.panel("panelGameOver", cv, Vec2(640, 440), &go);
    runpanels::gameOverHead(b, *go, panels, {gm.imageGameOver, gm.textGameOver});
    gm.spriteGO = {as::kSpriteBattery, as::kSpriteRocketIcon, as::kSpriteSatelliteIcon};
    runpanels::okButton(b, *go, panels, Vec2(0, 155), act(&GameOnlineManager::showPanelResults));

    // Results: the run's figures, the total, the doubling, and another room or the menu.
    GameObject* res = nullptr;
    gm.panelResults = &look.panel("panelResults", cv, Vec2(720, 600), &res);
    runpanels::resultsFigures(b, *res, panels, gm, lang);
    GameObject& dbl = b.button("doubleButton", *res, Vec2(-230, 230), Vec2(210, 80), kGreen,
                               act(&GameOnlineManager::doubleAdsMovies));
    lang.t_double = &b.text("t_double", dbl, Vec2(0), Vec2(190, 60), 24, kWhite, true);
    gm.doubleButton = &dbl;
    GameObject& menu =
        b.button("butMenu", *res, Vec2(0, 230), Vec2(210, 80), kBlue, act(&GameOnlineManager::GoToMenu));
    lang.t_go_menu = &b.text("t_go_menu", menu, Vec2(0), Vec2(200, 60), 25, kWhite, true);
    GameObject& again = b.button("butRestart", *res, Vec2(230, 230), Vec2(210, 80), kBlue,
                                 act(&GameOnlineManager::RestartGame));
    lang.t_restart = &b.text("t_restart", again, Vec2(0), Vec2(200, 60), 25, kWhite, true);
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
    gm.audioClip = {as::kClipReward, as::kClipCancel, as::kClipClick};
    LanguageScript2& lang = e.createObject("LanguageScript").addComponent<LanguageScript2>();

    GameObject& globe = e.createObject("zemlya");
    globe.addComponent<engine::MeshRenderer>().mesh = as::kMeshGlobe;
    auto& body = globe.addComponent<engine::Rigidbody>();
    body.isKinematic = true;
    gm.zemlya = &body;

    buildRig(e, gm);
    buildWorld(e, gm);
    gm.audioSpace = &runhud::sound(e, "audioSpace", nullptr, as::kClipSpaceAmbience, true, 0.45f);

    // A press on a button never steers the satellite.
    UiBuilder b(e, runhud::runStyle(false));
    GameObject& cv = b.canvas("Canvas");
    buildHud(b, cv, gm, lang);
    gm.board = &buildBoard(b, cv);
    dressRankStrip(b, cv, gm, lang);
    buildPanels(b, cv, gm, lang);
    dressRoomResults(b, gm, lang);
}

}  // namespace game
