// The race's objects and layout on the 1280 x 720 reference canvas. Satellite, camera, light and ghosts
// are created anywhere: the manager puts them on the route's start rows once it knows the route. The HUD
// runs along the top edge (coins left, the next city in the middle, battery and pause right), and the
// panels are the menu's cards over a dimmed screen.
#include "game/scenes/gonkiScene.h"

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
#include "game/hud/forGameTextScript.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/LanguageScript5.h"
#include "game/race/cloudConneckt.h"
#include "game/race/routeSetup.h"
#include "game/run/detectorCursor.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/RunLens.h"
#include "game/scenes/RunPanels.h"
#include "game/scenes/UprightHints.h"
#include "game/scenes/gonkiDress.h"
#include "game/scenes/sputnikSetup.h"
#include "game/solo/SoloPhysics.h"

namespace game {
namespace {

using runhud::kHudBack;
using runhud::sound;

using namespace kit;

namespace as = assets;

// Less than half opaque, as it lies over a row that already has its own kRow backing.
constexpr Vec4 kPlayerRow{0.2f, 0.42f, 0.85f, 0.45f};
// First colour of the ghost models and name labels; dressGhosts later replaces it on the models.
constexpr Vec4 kGhostTint{0.6f, 0.85f, 1.0f, 1.0f};

// Button callbacks call this on each press instead of holding the manager, and do nothing when it
// returns null.
GameGonkiManager* manager(engine::Engine& e) {
    return RunHost::of<GameGonkiManager>(e);
}

// --- the world

BallControllerGonki& buildSputnik(engine::Engine& e) {
    // Everything hung on this object moves with it: the models, trail, damage effects, arrow and
    // signal sound. The camera and light are separate objects, joined to it in buildRig.
    GameObject& sp = e.createObject("sputnik", "sputnik");
    auto& body = sp.addComponent<engine::Rigidbody>();
    body.mass = 1;
    body.useGravity = false;
    sp.addComponent<engine::SphereJoint>().radius = as::kFlightRadius;
    auto& ball = sp.addComponent<BallControllerGonki>();
    ball.rb = &body;
    // Model, collider and signal clip share the index m, so the three arrays must keep the same
    // order.
    for (int m = 0; m < 3; ++m) {
        GameObject& a = buildSputnikModel(e, sp, m, Vec4(1));
        presentSputnikModel(a, true);
        ball.apparat[static_cast<std::size_t>(m)] = &a;
        ball.apparatCollider[static_cast<std::size_t>(m)] = &hullCollider(a);
    }
    ball.trail = &buildTrail(e, sp, Vec4(0.7f, 0.85f, 1.0f, 0.7f));
    ball.damagePS = buildEffect(e, sp, "damagePS", engine::ParticleEffect::Kind::Smoke,
                                Vec4(0.5f, 0.5f, 0.5f, 0.8f), 0.8f);
    ball.damageFire =
        buildEffect(e, sp, "damageFire", engine::ParticleEffect::Kind::Fire, Vec4(1, 0.55f, 0.15f, 1), 1.4f);

    // The arrow to the next city: a pivot about the satellite's z with the pointer on its +y.
    GameObject& pivot = e.createObject("tunUkazat", "", &sp);
    // Turning the pivot swings the pointer round the satellite: at a quarter turn about z, the
    // local position (0, 2, 0) ends up at (-2, 0, 0) seen from the satellite.
    GameObject& arrow = e.createObject("tunUkazat_sprite", "", &pivot);
    arrow.transform().setLocalPosition(Vec3(0, 2.0f, 0));
    auto& sr = arrow.addComponent<engine::SpriteRenderer>();
    sr.sprite = as::kSpritePointerGoal;
    sr.color = Vec4(1.0f, 0.35f, 0.25f, 1);
    sr.size = Vec2(1.0f);
    sr.offset = Vec3(0, 1.2f, 0);  // clear of the model, which is drawn larger than it is
    sr.glow = 1.7f;
    // Hidden from the start, since no next city is known while the scene is being built.
    pivot.setActive(false);
    ball.tunUkazat = &pivot;

    // Starts on the clip of model 0; the clips for all three models are stored just below for a
    // later change.
    ball.audioSignal = &sound(e, "audioSignal", &sp, as::signalClip(0), true, 0.0f);
    for (int m = 0; m < 3; ++m) ball.audioClip[static_cast<std::size_t>(m)] = as::signalClip(m);
    return ball;
}

// Runs after buildSputnik, whose object the joints connect to, and before buildGhost, which copies
// gm.camTransform into each name label.
void buildRig(engine::Engine& e, GameObject& sp, GameGonkiManager& gm) {
    GameObject& cam = e.createObject("Main Camera", "MainCamera");
    auto& camera = cam.addComponent<engine::Camera>();
    setRunLens(camera);  // as the solo run: the satellite and the cities near it read large
    // A joint, not a parent, ties the camera to the satellite, so the camera stays a top-level
    // object with its own transform. The light below is tied in the same way.
    cam.addComponent<engine::FixedJoint>().connectedBody = &sp;
    gm.camTransform = &cam.transform();

    GameObject& light = e.createObject("Directional Light");
    auto& l = light.addComponent<engine::Light>();
    l.intensity = 1.1f;
    l.ambient = 0.22f;
    light.addComponent<engine::FixedJoint>().connectedBody = &sp;
    gm.lightTransform = &light.transform();
}

// A ghost gets the same three models, trail and damage effects as the satellite, but no Rigidbody,
// SphereJoint, arrow or signal, and its hull colliders are not recorded. What it has instead is a
// name label that takes the camera's transform.
BallControllerPrizrak& buildGhost(engine::Engine& e, int k, GameGonkiManager& gm) {
    GameObject& g = e.createObject("prizrak" + std::to_string(k));
    auto& p = g.addComponent<BallControllerPrizrak>();
    for (int m = 0; m < 3; ++m) {
        p.apparat[static_cast<std::size_t>(m)] = &buildSputnikModel(e, g, m, kGhostTint);
        presentSputnikModel(*p.apparat[static_cast<std::size_t>(m)], false);
    }
    p.trail = &buildTrail(e, g, Vec4(0.6f, 0.85f, 1.0f, 0.45f));
    p.damagePS = buildEffect(e, g, "damagePS", engine::ParticleEffect::Kind::Smoke,
                             Vec4(0.5f, 0.5f, 0.5f, 0.8f), 0.8f);
    p.damageFire =
        buildEffect(e, g, "damageFire", engine::ParticleEffect::Kind::Fire, Vec4(1, 0.55f, 0.15f, 1), 1.4f);
    GameObject& label = e.createObject("tName", "", &g);
    label.transform().setLocalPosition(Vec3(0, 0, -1.4f));  // over the ghost, away from the globe
    auto& name = label.addComponent<engine::FloatingText>();
    name.color = kGhostTint;
    name.size = 0.4f;
    p.tName = &name;
    auto& turn = label.addComponent<forGameTextScript>();
    // Copied once, here: with buildRig called later this would not pick up the camera.
    turn.tr = gm.camTransform;
    engine::Engine* en = &e;
    // Asks for the manager on every call, so the answer follows the race: true only between its
    // start and its end, and false when there is no manager.
    turn.isRunning = [en] {
        const GameGonkiManager* m = RunHost::of<GameGonkiManager>(*en);
        return m && m->isStartGame && !m->isEndGame;
    };
    // Slots start hidden, so one that gets no opponent shows nothing.
    g.setActive(false);
    return p;
}

// --- the HUD

void buildHud(UiBuilder& b, const MenuLook& look, GameObject& cv, GameGonkiManager& gm,
              LanguageScript5& lang) {
    // Besides placing the objects, this function hands the live ones to gm and the translated
    // texts to lang. Most captions are created empty and get their words through those pointers.
    engine::Engine& e = b.engine();
    const Vec2 topRight(1, 0);

    gm.tCoins = &look.coinPill("coinPill", cv, true, "tCoins");
    // The animator sits on the coin text's own object, while the gain text below has a separate
    // one, so the two can play independently.
    gm.tCoinsAnim = &gm.tCoins->gameObject().addComponent<engine::Animator>();
    GameObject& gain = b.anchored("animCoins", cv, Vec2(0, 0), Vec2(380, 56), Vec2(80, 44));
    gm.animCoins = &gain.addComponent<engine::Animator>();
    gm.animCoinsText = &b.label(gain, "", 30, kGold, true);

    buildRouteMap(b, cv, &gm);

    gm.bataryScript = &runhud::batteryGauge(b, e, cv);

    // Anchored by its top right corner: on a 1280 wide canvas the offset (-24, 18) puts it at x
    // 1180 to 1256 and y 18 to 94.
    GameObject& pause = b.placed("butPause", cv, topRight, topRight, Vec2(-24, 18), Vec2(76, 76));
    UiBuilder::image(pause, as::kSpriteCircle, kHudBack, 0, true);
    b.onClick(pause, [&e] {
        if (auto* m = manager(e)) m->butPauseGame();
    });
    b.picture("pauseIcon", pause, Vec2(0), Vec2(40, 40), as::kSpritePause);
    // The button reaches 38 units below its centre and this caption starts at 41, so it hangs just
    // under the circle.
    lang.t_pause = &b.text("t_pause", pause, Vec2(0, 54), Vec2(110, 26), 20, kTextDim);
    gm.butPause = &pause;

    // The countdown in the middle of the screen.
    UIText& count = b.text("textOtschet", cv, Vec2(0, -60), Vec2(300, 220), 180, kGold, true, "3");
    // The text and its animator live on one object, so hiding that object stops both from showing.
    gm.textOtschet = &count;
    gm.otschetAnim = &count.gameObject().addComponent<engine::Animator>();

    // Hints before the tap and during the countdown.
    // Under the ghosts' start row behind the satellite.
    GameObject& tap = b.box("tapToStart", cv, Vec2(0, 245), Vec2(680, 78));
    UiBuilder::image(tap, as::kSpriteRounded, kHudBack, 39);
    lang.t_tap = &b.text("t_tap", tap, Vec2(0), Vec2(660, 70), 38, kGold, true);
    gm.tapToStart = &tap;
    // The caption argument is the text object's name, not its words; those come through the
    // pointer that the text reference fills in lang. Both hints start hidden.
    auto hint = [&](const std::string& name, const char* caption, float x, const char* arrow,
                    UIText*& text) -> GameObject& {
        GameObject& h = b.box(name, cv, Vec2(x, 120), Vec2(380, 170));
        // The sign of x tells the upright layout which side the hint belongs to: -380 gives false
        // for left, 380 gives true for right.
        upright::placeMoveHint(h, x > 0);
        b.picture("arrow", h, Vec2(0, -30), Vec2(96, 96), arrow, Vec4(1, 1, 1, 0.85f));
        text = &b.text(caption, h, Vec2(0, 52), Vec2(380, 44), 26, kWhite, true);
        h.setActive(false);
        return h;
    };
    gm.tapToLeft = &hint("tapToLeft", "t_left", -380, as::kSpriteArrowLeft, lang.t_left);
    gm.tapToRight = &hint("tapToRight", "t_right", 380, as::kSpriteArrowRight, lang.t_right);

    // While the opponents are on their way: a dimmed screen with the satellite in a ring.
    GameObject& wait = b.backdrop("imageZagr", cv);
    UiBuilder::image(wait, as::kSpritePlain, kDim, 0, true);
    // The 80 wide icon is centred in the 150 wide ring, which leaves 35 units on each side.
    b.picture("imageZagrRing", wait, Vec2(0), Vec2(150), as::kSpriteRing, kCardEdge);
    b.picture("imageZagrIcon", wait, Vec2(0), Vec2(80), as::kSpriteSatelliteIcon);
    gm.imageZagr = &wait;
}

// --- the panels

UIText& row(UiBuilder& b, GameObject& card, const std::string& labelName, const std::string& valueName,
            float y, UIText*& label) {
    // Returns the value text and passes the label out through the last parameter. The label spans
    // -240 to 20 and the value 20 to 240, so they meet without overlapping inside the 520 wide
    // row. The function is also handed to runpanels::Look in buildPanels, so its signature has to
    // fit there too.
    GameObject& r = b.box(labelName + "Row", card, Vec2(0, y), Vec2(520, 52));
    UiBuilder::image(r, as::kSpriteRounded, kRow, 14);
    label = &b.text(labelName, r, Vec2(-110, 0), Vec2(260, 44), 28, kTextDim, false, "", Align::Left);
    return b.text(valueName, r, Vec2(130, 0), Vec2(220, 44), 30, kGold, true, "", Align::Right);
}

void buildPanels(UiBuilder& b, const MenuLook& look, GameObject& cv, GameGonkiManager& gm,
                 LanguageScript5& lang) {
    engine::Engine& e = b.engine();
    // Turns a manager method into a click callback. The inner lambda holds the engine by reference
    // and its own copy of fn, so it stays valid after buildPanels returns, for as long as the
    // engine lives.
    const auto act = [&e](void (GameGonkiManager::*fn)()) {
        return [&e, fn] {
            if (auto* m = manager(e)) (m->*fn)();
        };
    };
    // Each look.panel call points this at the new panel's card, so all the pieces of one panel
    // must be built before the next call.
    GameObject* card = nullptr;

    // Finish: this run, then the bests before it, and the way on to the results.
    gm.panelFinish = &look.panel("panelFinish", cv, Vec2(620, 560), &card);
    gm.textPanelFinish = &b.text("textPanelFinish", *card, Vec2(0, -225), Vec2(560, 64), 46, kGold, true);
    // The manager and the language script share this one text, so whichever writes last decides
    // what the title says.
    lang.t_finish = gm.textPanelFinish;
    // Rows are 52 high and 60 apart, a gap of 8. The step from -25 to 95 leaves room for the
    // t_best heading at 40.
    gm.tPFtime = &row(b, *card, "t_time", "tPFtime", -145, lang.t_time);
    gm.tPFcoins = &row(b, *card, "t_coins", "tPFcoins", -85, lang.t_coins);
    // A child of the value text, so it is placed from that text's centre: -90 puts it near the
    // left end, clear of the right-aligned number unless that grows long.
    b.picture("tPFcoinsIcon", gm.tPFcoins->gameObject(), Vec2(-90, 0), Vec2(30), as::kSpriteCoin);
    gm.tPFcities = &row(b, *card, "t_citi", "tPFcities", -25, lang.t_citi);
    lang.t_best = &b.text("t_best", *card, Vec2(0, 40), Vec2(520, 44), 30, kText, true);
    gm.tPFtimeB = &row(b, *card, "t_time2", "tPFtimeB", 95, lang.t_time2);
    gm.tPFcitiesB = &row(b, *card, "t_citi2", "tPFcitiesB", 155, lang.t_citi2);
    GameObject& on = b.button("butContinue", *card, Vec2(0, 230), Vec2(220, 76), kGreen,
                              act(&GameGonkiManager::continueGameFail));
    b.picture("butContinueIcon", on, Vec2(0), Vec2(44), as::kSpritePlay);

    // Results: four rows ranked by score, the player's row lit.
    gm.panelResults = &look.panel("panelResults", cv, Vec2(820, 560), &card);
    // Upright, the card narrows from 820 to 780, which still leaves 20 units on each side of the
    // 740 wide rows.
    UiBuilder::portraitBox(*card, Vec2(0), Vec2(780, 560));  // the rows still fit an upright screen
    lang.t_finish2 = &b.text("t_finish2", *card, Vec2(0, -225), Vec2(700, 64), 46, kGold, true);
    // Both headings repeat the x, width and right alignment of the time and cities columns below,
    // so each stands over its numbers; change them together.
    lang.t_time3 =
        &b.text("t_time3", *card, Vec2(130, -160), Vec2(200, 40), 24, kTextDim, false, "", Align::Right);
    lang.t_citi3 =
        &b.text("t_citi3", *card, Vec2(300, -160), Vec2(130, 40), 24, kTextDim, false, "", Align::Right);
    for (int i = 0; i < GameGonkiManager::kRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string n = std::to_string(i + 1);
        // The rows stand at -100, -30, 40 and 110; at 58 high they leave gaps of 12, and the last
        // ends at 139. The points row that buildResultsLine adds starts at 145.
        const float y = -100 + 70.0f * static_cast<float>(i);
        GameObject& r = b.box("row" + n, *card, Vec2(0, y), Vec2(740, 58));
        UiBuilder::image(r, as::kSpriteRounded, kRow, 14);
        // Covers the whole row as a highlight and stays off until the player's place is known;
        // rowPlayer has the same index as the name, time and cities.
        GameObject& lit = b.stretch("rowPlayer" + n, r);
        UiBuilder::image(lit, as::kSpriteRounded, kPlayerRow, 14);
        lit.setActive(false);
        gm.rowPlayer[k] = &lit;
        // The place number is fixed and no pointer to it is kept: a ranking is shown by writing
        // each racer's data into the row of their place, not by moving rows.
        b.text("place" + n, r, Vec2(-335, 0), Vec2(50, 48), 30, i == 0 ? kGold : kTextDim, true, n);
        gm.tPRname[k] =
            &b.text("tPRname" + n, r, Vec2(-150, 0), Vec2(300, 48), 30, kText, true, "", Align::Left);
        gm.tPRtime[k] =
            &b.text("tPRtime" + n, r, Vec2(130, 0), Vec2(200, 48), 30, kText, false, "", Align::Right);
        gm.tPRcities[k] =
            &b.text("tPRcities" + n, r, Vec2(300, 0), Vec2(130, 48), 30, kGold, true, "", Align::Right);
    }
    GameObject& menu =
        b.button("butMenu", *card, Vec2(0, 230), Vec2(300, 76), kBlue, act(&GameGonkiManager::GoToMenu));
    lang.t_go_menu = &b.text("t_go_menu", menu, Vec2(0), Vec2(280, 60), 28, kWhite, true);

    // Pause: resume, or leave for the main menu; the door in the corner asks whether to quit the game
    // (a cross there would read as closing the pause).
    gm.panelPause = &look.panel("panelPause", cv, Vec2(560, 290), &card);
    lang.t_pause2 = &b.text("t_pause2", *card, Vec2(0, -60), Vec2(400, 64), 48, kWhite, true);
    // The numbers repeat the panel's 560 x 290 size and must change with it. They give the centre
    // (240, -105), so the 56 wide button keeps 12 units from the card's top and right edges.
    GameObject& leave = b.button("butQuit", *card, Vec2(560.0f / 2 - 40, -290.0f / 2 + 40), Vec2(56), kRed,
                                 runpanels::hostCall(e, &RunHost::showPanelQuit), 28);
    b.picture("butQuitIcon", leave, Vec2(0), Vec2(32), as::kSpriteExit);
    // Resume spans -235 to -15 and the exit button 15 to 235, leaving 30 units between them.
    GameObject& resume = b.button("butResume", *card, Vec2(-125, 60), Vec2(220, 80), kGreen,
                                  act(&GameGonkiManager::resumePauseGame));
    resume.getComponent<engine::UIButton>()->focusFirst =
        true;  // a controller's pause resumes with one press
    b.picture("butResumeIcon", resume, Vec2(0), Vec2(44), as::kSpritePlay);
    GameObject& exit =
        b.button("butExite", *card, Vec2(125, 60), Vec2(220, 80), kBlue, act(&GameGonkiManager::exite));
    lang.t_exite2 = &b.text("t_exite2", exit, Vec2(0), Vec2(200, 60), 28, kWhite, true);

    // Quit confirmation.
    gm.panelQuit = &look.panel("panelQuit", cv, Vec2(560, 300), &card);
    // Passes this scene's colours and row builder to the shared quit panel, so it matches the
    // other panels.
    const runpanels::Look panels{kWhite, kGold, kGreen, kBlue, kGrey, kRed, row};
    runpanels::quitQuestion(b, *card, panels,
                            {"butCancel", "butExit", "t_exite", lang.t_quit, lang.t_cancel, lang.t_exite});
}

}  // namespace

// The order matters: the manager comes first because every later step stores pointers in it, then
// the satellite, the rig joined to it, and the ghosts that need the rig's camera. The dress comes
// last, as it works on finished ghosts and panels.
void buildGonkiScene(engine::Engine& e) {
    // The bindings refer to the real components, so the assignments below reach them in spite of
    // the const.
    const auto [gm, lang] = runpanels::runObjects<GameGonkiManager, LanguageScript5>(e, "GameGonkiManager");
    gm.connect = &e.createObject("cloudConneckt").addComponent<cloudConneckt>();

    buildRaceGlobe(e);
    gm.vishkiScript = &buildRaceTowers(e);

    BallControllerGonki& ball = buildSputnik(e);
    gm.ballController = &ball;
    gm.ball = &ball.gameObject();
    buildRig(e, ball.gameObject(), gm);
    for (int k = 0; k < GameGonkiManager::kSlots; ++k) {
        BallControllerPrizrak& p = buildGhost(e, k, gm);
        // Object and controller of one ghost are stored under the same index, which the ghost
        // colours and tags also follow.
        gm.prizrakSp[static_cast<std::size_t>(k)] = &p.gameObject();
        gm.prizracContr[static_cast<std::size_t>(k)] = &p;
    }

    gm.audio = &gm.gameObject().addComponent<engine::AudioSource>();
    // The clips are told apart by position alone, so a new one belongs at the end.
    gm.audioClip = {as::kClipReward, as::kClipCancel, as::kClipClick, as::kClipCollect};
    // Has no parent, unlike the signal sound, so it is not carried along by the satellite.
    gm.audioSpace = &sound(e, "audioSpace", nullptr, as::kClipSpaceAmbience, true, 0.45f);

    // The builder and the look are locals that end with this function. Callbacks must not capture
    // them; those made here hold the engine instead.
    UiBuilder b(e, runhud::runStyle(true));
    const MenuLook look(b);
    GameObject& cv = b.canvas("Canvas");
    buildHud(b, look, cv, gm, lang);
    buildPanels(b, look, cv, gm, lang);
    dressGonkiScene(b, cv, gm, lang);
}

}  // namespace game
