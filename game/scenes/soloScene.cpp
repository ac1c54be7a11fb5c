// The solo run's objects and layout. The satellite starts over North Africa heading north; the camera
// hangs behind and above it, the HUD sits along the top edge and the panels are centred cards over a
// dimmed screen.
#include "game/scenes/soloScene.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/KitNames.h"
#include "game/core/UiBuilder.h"
#include "game/hud/BataryScript.h"
#include "game/run/detectorCursor.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/RunLens.h"
#include "game/scenes/RunPanels.h"
#include "game/scenes/UprightHints.h"
#include "game/scenes/soloRocketsSetup.h"
#include "game/scenes/soloTuningSetup.h"
#include "game/scenes/soloWorldSetup.h"
#include "game/scenes/sputnikSetup.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/LanguageScript2.h"
#include "game/solo/SoloPhysics.h"
#include "game/solo/TarelkaController.h"

namespace game {
namespace {

using runhud::kHudBack;
using runhud::sound;

using namespace kit;

// Where the run starts: latitude, longitude (degrees), heading north.
constexpr float kStartLat = 20.0f;
constexpr float kStartLon = 10.0f;

// The camera rig in the satellite's frame.
const Vec3 kCameraOffset{0, -15, -29};
const Vec3 kCameraLook{0, 0.5f, 0.866f};
const Vec3 kCameraUp{0, 0.866f, -0.5f};
const Vec3 kLightOffset{0, 0, -19};

// The edge pointers, in world units at the satellite: the arrow in them about 30 pixels at 720
// lines, drawn clear of the model (runhud::pivotWithSprite).
constexpr float kPointerSize = 1.0f;

// Palette.
const Vec4 kCard{0.07f, 0.09f, 0.17f, 0.96f};
const Vec4 kCardEdge{0.25f, 0.45f, 0.85f, 1.0f};
const Vec4 kDim{0, 0, 0, 0.72f};
const Vec4 kBlue{0.18f, 0.42f, 0.85f, 1.0f};
const Vec4 kGreen{0.15f, 0.62f, 0.32f, 1.0f};
const Vec4 kRed{0.78f, 0.2f, 0.2f, 1.0f};
const Vec4 kGrey{0.3f, 0.33f, 0.42f, 1.0f};
const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kLabel{0.72f, 0.78f, 0.9f, 1.0f};
const Vec4 kGold{1.0f, 0.83f, 0.3f, 1.0f};

// Upright, the damage bar's top (under the coins and the multiplier); the pop-ups follow it.
constexpr float kPortraitDamageY = 164;

// --- UI building blocks

// Every button carries the focus detector, so a press never steers; texts stay on one line.
// A full-screen dimmed panel with a centred card; returns the card.
GameObject& panel(UiBuilder& b, const std::string& name, GameObject& canvas, Vec2 cardSize,
                  GameObject*& root) {
    GameObject& p = b.backdrop(name, canvas);
    UiBuilder::image(p, assets::kSpritePlain, kDim, 0, true);  // blocks taps on the game behind
    GameObject& edge = b.box("cardEdge", p, Vec2(0), cardSize + Vec2(6, 6));
    UiBuilder::image(edge, assets::kSpriteRounded, kCardEdge, 27);
    GameObject& card = b.box("card", p, Vec2(0), cardSize);
    UiBuilder::image(card, assets::kSpriteRounded, kCard, 24);
    p.setActive(false);
    root = &p;
    return card;
}

// A results or pause row: label on the left, value on the right.
UIText& row(UiBuilder& b, GameObject& card, const std::string& labelName, const std::string& valueName,
            float y, UIText*& labelOut) {
    labelOut =
        &b.text(labelName, card, Vec2(-130, y), Vec2(340, 44), 30, kLabel, false, "", UIText::Align::Left);
    GameObject& line = b.box("rule", card, Vec2(0, y + 24), Vec2(600, 2));
    UiBuilder::image(line, assets::kSpritePlain, Vec4(1, 1, 1, 0.08f));
    return b.text(valueName, card, Vec2(170, y), Vec2(240, 44), 32, kWhite, true, "", UIText::Align::Right);
}

GameManager* manager(engine::Engine& e) {
    return RunHost::of<GameManager>(e);
}

// --- the world

using runhud::pivotWithSprite;

BallController& buildSputnik(engine::Engine& e) {
    GameObject& sp = e.createObject("sputnik", "sputnik");
    const Vec3 dir = assets::latLonToDirection(kStartLat, kStartLon);
    sp.transform().setLocalPosition(dir * assets::kFlightRadius);
    sp.transform().setLocalRotation(engine::sphereFrame(dir, Vec3(0, 1, 0)));  // nose to the north
    auto& body = sp.addComponent<engine::Rigidbody>();
    body.mass = 1;
    body.useGravity = false;
    auto& joint = sp.addComponent<engine::SphereJoint>();
    joint.radius = assets::kFlightRadius;
    auto& ball = sp.addComponent<BallController>();
    ball.body = &body;

    // The three models; the chosen one stays, the others leave the scene when it is armed.
    const char* meshes[3] = {assets::kMeshSputnik0, assets::kMeshSputnik1, assets::kMeshSputnik2};
    for (int m = 0; m < 3; ++m) {
        GameObject& a = e.createObject("apparat" + std::to_string(m), "sputnik", &sp);
        auto& look = a.addComponent<engine::MeshRenderer>();
        look.mesh = meshes[m];
        // Drawn to fill its hull, with a cool edge light and a dark outline: it reads over any
        // ground, the white ice and the Sahara included.
        look.drawScale = kSputnikDrawScale;
        look.rim = kSatelliteRim;
        look.outline = kSatelliteOutline;
        ball.apparat[static_cast<std::size_t>(m)] = &a;
        ball.apparatCollider[static_cast<std::size_t>(m)] = &hullCollider(a);
    }
    // Sputnik 2's two solar wings of four pieces each.
    for (int w = 0; w < assets::kSputnik1Wings; ++w) {
        GameObject& wing = e.createObject("panel" + std::to_string(w), "panel", ball.apparat[1]);
        const float side = w == 0 ? -1.0f : 1.0f;
        auto& col = wing.addComponent<engine::Collider>();
        col.shape = engine::Collider::Shape::Box;
        col.center = Vec3(side * 0.62f, 0, 0);
        col.size = Vec3(0.82f, 0.3f, 0.1f);
        for (int p = 0; p < assets::kSputnik1PiecesPerWing; ++p) {
            GameObject& piece = e.createObject("paneli" + std::to_string(p), "", &wing);
            piece.transform().setLocalPosition(assets::sputnik1PanelOffset(w, p));
            auto& cells = piece.addComponent<engine::MeshRenderer>();
            cells.mesh = assets::kMeshSputnik1Panel;
            cells.rim = kSatelliteRim;
            cells.outline = kSatelliteOutline;
        }
    }

    GameObject& trailObj = e.createObject("trail", "", &sp);
    trailObj.transform().setLocalPosition(Vec3(0, -0.35f, 0));
    auto& trail = trailObj.addComponent<engine::TrailRenderer>();
    trail.time = 1.2f;
    trail.width = 0.25f;
    trail.color = Vec4(0.7f, 0.85f, 1.0f, 0.7f);
    ball.trail = &trail;

    auto effect = [&](const std::string& name, engine::ParticleEffect::Kind kind, Vec4 colour, float size) {
        GameObject& g = e.createObject(name, "", &sp);
        auto& pe = g.addComponent<engine::ParticleEffect>();
        pe.kind = kind;
        pe.color = colour;
        pe.size = size;
        g.setActive(false);
        return &g;
    };
    ball.damagePS =
        effect("damagePS", engine::ParticleEffect::Kind::Smoke, Vec4(0.5f, 0.5f, 0.5f, 0.8f), 0.8f);
    ball.damageFire =
        effect("damageFire", engine::ParticleEffect::Kind::Fire, Vec4(1, 0.55f, 0.15f, 1), 1.4f);
    ball.magnitEffect =
        effect("magnitEffect", engine::ParticleEffect::Kind::Ring, Vec4(1, 0.85f, 0.2f, 0.8f), 4.0f);
    ball.tolchokEffect =
        effect("tolchokEffect", engine::ParticleEffect::Kind::Ring, Vec4(0.4f, 0.8f, 1, 0.8f), 3.0f);
    // A glassy shell around the model while the armour runs.
    runhud::armourShells(e, sp, ball);

    // Hit markers (three per colour) with their explosion rings.
    runhud::hitMarkers(e, sp, ball);

    // Edge pointers: rockets (red), stations (yellow), pick-ups (green); coin and pick-up effects.
    for (int i = 0; i < BallController::kRocketMarkers; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ball.cube[k] = &pivotWithSprite(e, "cube" + std::to_string(i), sp, assets::kSpritePointerThreat,
                                        Vec4(1, 0, 0, 1), 2.2f, Vec2(kPointerSize), &ball.cubeSprite[k]);
    }
    for (int i = 0; i < BallController::kStationPointers; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ball.v[k] = &pivotWithSprite(e, "v" + std::to_string(i), sp, assets::kSpritePointerGoal,
                                     Vec4(1, 1, 0, 1), 1.8f, Vec2(kPointerSize), &ball.vSprite[k]);
    }
    for (int i = 0; i < BallController::kTuningPointers; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ball.tunUkazat[k] =
            &pivotWithSprite(e, "tunUkazat" + std::to_string(i), sp, assets::kSpritePointerGoal,
                             Vec4(0, 1, 0, 1), 2.0f, Vec2(kPointerSize), &ball.tunUkazatSpr[k]);
        ball.forTun[k] = &pivotWithSprite(e, "forTun" + std::to_string(i), sp, assets::kSpriteGlow,
                                          Vec4(0.4f, 1, 0.5f, 1), 1.2f, Vec2(0.6f));
    }
    for (int i = 0; i < BallController::kCoinEffects; ++i)
        ball.forCoins[static_cast<std::size_t>(i)] = &pivotWithSprite(
            e, "forCoins" + std::to_string(i), sp, assets::kSpriteCoin, kGold, 1.2f, Vec2(0.5f));

    ball.audioCoins = &sound(e, "audioCoins", &sp, assets::kClipCollect, false, 0.8f);
    ball.audioSignal = &sound(e, "audioSignal", &sp, assets::signalClip(0), true, 0.0f);
    ball.audioRacket = &sound(e, "audioRacket", &sp, assets::kClipRocketAlarm, true, 0.0f);
    for (int m = 0; m < 3; ++m) ball.audioClip[static_cast<std::size_t>(m)] = assets::signalClip(m);
    return ball;
}

void buildRig(engine::Engine& e, GameObject& sp) {
    const engine::Transform& st = sp.transform();
    GameObject& cam = e.createObject("Main Camera", "MainCamera");
    cam.transform().setLocalPosition(st.transformPoint(kCameraOffset));
    // Camera frame in the satellite's frame: z along the look, y the up, x = y x z (the satellite's x).
    const Vec3 z = glm::normalize(kCameraLook), y = glm::normalize(kCameraUp);
    const engine::Quat local = glm::normalize(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z)));
    cam.transform().setLocalRotation(st.rotation() * local);
    auto& camera = cam.addComponent<engine::Camera>();
    // The long lens: the satellite, the rockets closing in and the nearby stations read large; the
    // pointers cover the rest.
    setRunLens(camera);
    auto& cj = cam.addComponent<engine::FixedJoint>();
    cj.connectedBody = &sp;
    cj.capture();

    GameObject& light = e.createObject("Directional Light");
    light.transform().setLocalPosition(st.transformPoint(kLightOffset));
    light.transform().setLocalRotation(st.rotation());
    auto& l = light.addComponent<engine::Light>();
    l.intensity = 1.1f;
    l.ambient = 0.22f;
    auto& lj = light.addComponent<engine::FixedJoint>();
    lj.connectedBody = &sp;
    lj.capture();
}

// --- the HUD

void buildHud(UiBuilder& b, GameObject& canvas, GameManager& gm, LanguageScript2& lang) {
    engine::Engine& e = b.engine();
    const Vec2 topLeft(0, 0), topRight(1, 0), top(0.5f, 0);

    // Coin balance.
    GameObject& coinsBox = b.placed("coinsBox", canvas, topLeft, topLeft, Vec2(24, 20), Vec2(300, 64));
    UiBuilder::image(coinsBox, assets::kSpriteRounded, kHudBack, 32);
    GameObject& coinIcon =
        b.placed("coinIcon", coinsBox, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(12, 0), Vec2(44, 44));
    UiBuilder::image(coinIcon, assets::kSpriteCoin, kGold);
    UIText& coinsText =
        b.text("textCoins", coinsBox, Vec2(36, 0), Vec2(224, 56), 30, kWhite, true, "", UIText::Align::Left);
    gm.textCoins = &coinsText;
    gm.textCoinsAnim = &coinsText.gameObject().addComponent<engine::Animator>();
    GameObject& gain =
        b.placed("coinsAnim", coinsBox, Vec2(1, 0.5f), Vec2(0, 0.5f), Vec2(8, 0), Vec2(60, 40));
    gm.coinsAnim = &gain.addComponent<engine::Animator>();

    // Multiplier with its time bar.
    GameObject& line = b.placed("timeLine", canvas, topLeft, topLeft, Vec2(24, 96), Vec2(230, 44));
    UiBuilder::image(line, assets::kSpriteRounded, kHudBack, 22);
    gm.timeLine = &line;
    gm.timeLineAnim = &line.addComponent<engine::Animator>();
    UIText& mnoj = b.text("tBonus", line, Vec2(-78, 0), Vec2(70, 40), 30, kGold, true);
    mnoj.text = "×3";
    gm.tBonus = &mnoj;
    GameObject& barBack = b.box("timeBonusBack", line, Vec2(36, 0), Vec2(140, 12));
    UiBuilder::image(barBack, assets::kSpriteRounded, Vec4(1, 1, 1, 0.15f), 6);
    gm.timeBonus = &runhud::fillBar(b, line, "timeBonus", Vec2(36, 0), Vec2(140, 12), kGold, 6);

    // Power-up slots down the left edge, each a ring that empties as its time runs out.
    runhud::tuningSlots(b, canvas, gm);

    // Damage bar at the top centre.
    GameObject& dmg = b.placed("timeLineDamage", canvas, top, Vec2(0.5f, 0), Vec2(0, 26), Vec2(360, 40));
    // Upright the top edge is narrow: the bar goes under the coins and the multiplier.
    UiBuilder::portrait(dmg, top, Vec2(0.5f, 0), Vec2(0, kPortraitDamageY), Vec2(360, 40));
    UiBuilder::image(dmg, assets::kSpriteRounded, kHudBack, 20);
    // A cracked hull plate, so the filling bar reads as damage taken, not as health.
    GameObject& plate = b.box("damageIcon", dmg, Vec2(-154, 0), Vec2(28, 28));
    UiBuilder::image(plate, assets::kSpriteDamage, Vec4(1, 0.4f, 0.4f, 1));
    GameObject& dmgBack = b.box("timeDamageBack", dmg, Vec2(16, 0), Vec2(300, 14));
    UiBuilder::image(dmgBack, assets::kSpriteRounded, Vec4(1, 1, 1, 0.15f), 7);
    gm.timeDamage = &runhud::fillBar(b, dmg, "timeDamage", Vec2(16, 0), Vec2(300, 14), kWhite, 7);
    gm.timeDamage->fillAmount = 0;
    gm.timeLineDamage = &dmg;
    gm.timeLineDamageAnim = &dmg.addComponent<engine::Animator>();
    dmg.setActive(false);

    // Bonus pop-ups under the damage bar.
    UIText** captions[3] = {&lang.t_bonus_ryadom, &lang.t_bonus_racket, &lang.t_bonus_vremya};
    const char* captionNames[3] = {"t_bonus_ryadom", "t_bonus_racket", "t_bonus_vremya"};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        GameObject& pop = b.placed("bonusObgect" + std::to_string(i), canvas, top, Vec2(0.5f, 0),
                                   Vec2(0, 84 + 56.0f * static_cast<float>(i)), Vec2(460, 46));
        UiBuilder::portrait(pop, top, Vec2(0.5f, 0),
                            Vec2(0, kPortraitDamageY + 58 + 56.0f * static_cast<float>(i)), Vec2(460, 46));
        UiBuilder::image(pop, assets::kSpriteRounded, Vec4(0.1f, 0.14f, 0.3f, 0.85f), 23);
        *captions[i] = &b.text(captionNames[i], pop, Vec2(-45, 0), Vec2(350, 40), 24, kWhite, true, "",
                               UIText::Align::Left);
        gm.bonusText[k] =
            &b.text("bonusText", pop, Vec2(180, 0), Vec2(80, 40), 28, kGold, true, "", UIText::Align::Right);
        gm.bonusObgect[k] = &pop;
        gm.bonusAnimator[k] = &pop.addComponent<engine::Animator>();
        pop.setActive(false);
    }

    gm.bataryScript = &runhud::batteryGauge(b, e, canvas);

    // Pause button in the top-right corner, its caption under it.
    GameObject& pause = b.placed("pauseButton", canvas, topRight, topRight, Vec2(-24, 18), Vec2(76, 76));
    UiBuilder::image(pause, assets::kSpriteCircle, kHudBack, 0, true);
    b.onClick(pause, [&e] {
        if (auto* m = manager(e)) m->showPanelPause(true);
    });
    GameObject& pauseIcon = b.box("pauseIcon", pause, Vec2(0), Vec2(40, 40));
    UiBuilder::image(pauseIcon, assets::kSpritePause, kWhite);
    lang.t_pause = &b.text("t_pause", pause, Vec2(0, 54), Vec2(110, 26), 20, kLabel);
    gm.pauseButton = &pause;
    pause.setActive(false);

    // Hints before and just after the first tap.
    GameObject& tap = b.box("podskTap", canvas, Vec2(0, 210), Vec2(680, 78));
    UiBuilder::image(tap, assets::kSpriteRounded, kHudBack, 39);
    lang.t_tap = &b.text("t_tap", tap, Vec2(0), Vec2(660, 70), 38, kGold, true);
    gm.podskTap = &tap;
    // The first runs' two hints over it: what to fly into and what to avoid.
    {
        GameObject& hints = b.box("podskHints", canvas, Vec2(0, -150), Vec2(700, 170));
        upright::placeOverFoot(hints, Vec2(700, 170), 230);
        UiBuilder::image(hints, assets::kSpriteRounded, kHudBack, 28);
        b.picture("hintStationsIcon", hints, Vec2(-300, -38), Vec2(54), assets::kSpriteCoin, kGold);
        lang.t_hint_stations = &b.text("t_hint_stations", hints, Vec2(36, -38), Vec2(580, 74), 28, kWhite,
                                       true, "", UIText::Align::Left);
        lang.t_hint_stations->wrap = true;
        b.picture("hintRocketsIcon", hints, Vec2(-300, 45), Vec2(54), assets::kSpriteRocketIcon,
                  Vec4(1, 0.45f, 0.4f, 1));
        lang.t_hint_rockets = &b.text("t_hint_rockets", hints, Vec2(36, 45), Vec2(580, 44), 28, kWhite, true,
                                      "", UIText::Align::Left);
        hints.setActive(false);
        gm.podskHints = &hints;
    }
    runpanels::turnHints(b, canvas, kWhite, 40, {gm.podskLeft, gm.podskRight, lang.t_left, lang.t_right});
}

// --- the panels

void buildPanels(UiBuilder& b, GameObject& canvas, GameManager& gm, LanguageScript2& lang) {
    engine::Engine& e = b.engine();
    const auto act = [&e](void (GameManager::*fn)()) {
        return [&e, fn] {
            if (auto* m = manager(e)) (m->*fn)();
        };
    };
    const runpanels::Look look{kWhite, kGold, kGreen, kBlue, kGrey, kRed, row};
    // The row of buttons along a card's foot: it closes up when one of them is hidden.
    const auto buttonRow = [&](GameObject& card) -> GameObject& {
        GameObject& r = b.box("buttonRow", card, Vec2(0, 230), Vec2(680, 80));
        r.addComponent<engine::UIRowLayout>().spacing = 20;
        return r;
    };
    // The menu and restart buttons that close both the results and the pause panel.
    const auto menuAndRestart = [&](GameObject& parent, const char* menuName, UIText*& menuText,
                                    const char* restartName, UIText*& restartText) {
        GameObject& menu =
            b.button("menuButton", parent, Vec2(0), Vec2(210, 80), kBlue, act(&GameManager::GoToMenu));
        menuText = &b.text(menuName, menu, Vec2(0), Vec2(200, 60), 25, kWhite, true);
        GameObject& again =
            b.button("restartButton", parent, Vec2(0), Vec2(210, 80), kBlue, act(&GameManager::RestartGame));
        restartText = &b.text(restartName, again, Vec2(0), Vec2(200, 60), 25, kWhite, true);
    };

    // Game over: the cause's icon and title, then continue-for-a-video and OK.
    GameObject& go = panel(b, "panelGameOver", canvas, Vec2(640, 440), gm.panelGameOver);
    runpanels::gameOverHead(b, go, look, {gm.imageGameOver, gm.textGameOver});
    gm.spriteGO = {assets::kSpriteBattery, assets::kSpriteRocketIcon, assets::kSpriteSatelliteIcon};
    GameObject& cont = b.button("continueButton", go, Vec2(-160, 155), Vec2(280, 80), kGreen,
                                act(&GameManager::continueGameMovies));
    GameObject& contIcon = b.box("videoIcon", cont, Vec2(-92, 0), Vec2(44, 44));
    UiBuilder::image(contIcon, assets::kSpriteVideo, kWhite);
    lang.t_watch = &b.text("t_watch", cont, Vec2(26, 0), Vec2(190, 60), 30, kWhite, true);
    gm.continueButton = &cont;
    GameObject& ok = runpanels::okButton(b, go, look, Vec2(160, 155), act(&GameManager::showPanelResults));
    gm.okButton = &ok;

    // Results: the run's figures, the total and the way on.
    GameObject& res = panel(b, "panelResults", canvas, Vec2(720, 600), gm.panelResults);
    runpanels::resultsFigures(b, res, look, gm, lang);
    // The tally counts up as the card opens, row by row.
    gm.resCoins->countUp = 0.6f;
    gm.resRockets->countUp = 0.7f;
    gm.resHits->countUp = 0.8f;
    gm.resBonus->countUp = 0.9f;
    gm.resTotal->countUp = 1.2f;
    GameObject& resRow = buttonRow(res);
    GameObject& dbl =
        b.button("doubleButton", resRow, Vec2(0), Vec2(210, 80), kGreen, act(&GameManager::doubleAdsMovies));
    GameObject& dblIcon = b.box("videoIcon", dbl, Vec2(-70, 0), Vec2(40, 40));
    UiBuilder::image(dblIcon, assets::kSpriteVideo, kWhite);
    lang.t_double = &b.text("t_double", dbl, Vec2(24, 0), Vec2(156, 60), 24, kWhite, true);
    gm.doubleButton = &dbl;
    menuAndRestart(resRow, "t_go_menu", lang.t_go_menu, "t_restart", lang.t_restart);

    // Pause: the same figures so far, resume, menu, restart, and a way out of the game.
    GameObject& pz = panel(b, "panelPause", canvas, Vec2(720, 600), gm.panelPause);
    lang.t_pause2 = &b.text("t_pause2", pz, Vec2(0, -245), Vec2(520, 64), 48, kWhite, true);
    gm.pauseTime = &row(b, pz, "t_time2", "pauseTime", -165, lang.t_time2);
    gm.pauseCoins = &row(b, pz, "t_coins2", "pauseCoins", -115, lang.t_coins2);
    gm.pauseRockets = &row(b, pz, "t_rocet2", "pauseRockets", -65, lang.t_rocet2);
    gm.pauseHits = &row(b, pz, "t_hit2", "pauseHits", -15, lang.t_hit2);
    gm.pauseBonus = &row(b, pz, "t_bonus2", "pauseBonus", 35, lang.t_bonus2);
    lang.t_total2 =
        &b.text("t_total2", pz, Vec2(-110, 108), Vec2(380, 56), 36, kWhite, true, "", UIText::Align::Left);
    gm.pauseTotal =
        &b.text("pauseTotal", pz, Vec2(190, 108), Vec2(200, 56), 44, kGold, true, "", UIText::Align::Right);
    GameObject& quit = b.button("quitButton", pz, Vec2(310, -250), Vec2(64, 64), kRed,
                                runpanels::hostCall(e, &RunHost::showPanelQuit));
    GameObject& quitIcon = b.box("closeIcon", quit, Vec2(0), Vec2(36, 36));
    UiBuilder::image(quitIcon, assets::kSpriteExit, kWhite);
    GameObject& pauseRow = buttonRow(pz);
    GameObject& resume = b.button("resumeButton", pauseRow, Vec2(0), Vec2(210, 80), kGreen,
                                  act(&GameManager::resumePauseGame));
    resume.getComponent<engine::UIButton>()->focusFirst =
        true;  // a controller's pause resumes with one press
    GameObject& play = b.box("playIcon", resume, Vec2(0), Vec2(44, 44));
    UiBuilder::image(play, assets::kSpritePlay, kWhite);
    menuAndRestart(pauseRow, "t_go_menu2", lang.t_go_menu2, "t_restart2", lang.t_restart2);

    // Quit confirmation.
    GameObject& qp = panel(b, "panelQuit", canvas, Vec2(560, 300), gm.panelQuit);
    runpanels::quitQuestion(
        b, qp, look, {"cancelButton", "exitButton", "t_exit", lang.t_quit, lang.t_cancel, lang.t_exit});
}

}  // namespace

void buildSoloScene(engine::Engine& e) {
    const auto [gm, lang] = runpanels::runObjects<GameManager, LanguageScript2>(e, "GameManager");

    GameObject& globe = e.createObject("globe");
    globe.addComponent<engine::MeshRenderer>().mesh = assets::kMeshGlobe;

    BallController& ball = buildSputnik(e);
    gm.ballController = &ball;
    gm.ball = &ball.gameObject();
    buildRig(e, ball.gameObject());

    // The world after the satellite: contacts are told in creation order, so the satellite hears
    // of a crash before the piece it hit can hide itself.
    setupStations(e, &ball);
    TarelkaController& saucer = setupSaucer(e, &ball.gameObject(), &gm);
    setupDebris(e, &gm);
    setupRockets(e, &saucer.gameObject(), &ball);
    setupHitMarkers(e, ball);
    setupTuning(e, ball);

    gm.audioSpace = &sound(e, "audioSpace", nullptr, assets::kClipSpaceAmbience, true, 0.45f);
    gm.audio = &sound(e, "audio", nullptr, "", false, 1.0f);
    gm.audioClip = {assets::kClipReward, assets::kClipCancel, assets::kClipClick};

    UiBuilder b(e, runhud::runStyle(true));
    GameObject& canvas = b.canvas("Canvas");
    buildHud(b, canvas, gm, lang);
    buildPanels(b, canvas, gm, lang);
}

}  // namespace game
