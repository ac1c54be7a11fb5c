// The race run: placement, opponents, countdown, race step, coins, endings, pause and leaving.
// The finish panel and the results table are in GameGonkiManagerPanels.cpp.
#include "game/race/GameGonkiManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/Coins.h"
#include "game/core/DayStamp.h"
#include "game/core/LoadingObject.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/TextTable.h"
#include "game/hud/BataryScript.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/OwnBestRun.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/dopRaceScript.h"
#include "game/race/dopVishkiScript.h"
#include "game/race/routeSetup.h"
#include "game/race/startFinishDetector.h"
#include "platform/Clock.h"
#include "platform/RecordsStore.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

// Drives one race from scene load to leaving. The route and starting poses are set in awake, then
// start prepares the screen and asks for opponents; their answer, even an empty one, unlocks the
// tap that begins the countdown. Physics steps then carry the countdown and the race on a single
// shared timer, and hand the ghosts their sample numbers. An ending is latched in tipeFinished
// before the finish panel appears, and leaving_ lets only one scene change through.
void play(engine::Animator* a, const char* state) {
    if (a) a->play(state);
}

// The countdown clock is a sum of float steps that are not exact in binary: within this much of a whole
// second it has reached it, so a number does not slip to the next step by a rounding.
constexpr double kClockSlack = TrassaRecorder::kClockSlack;

// Clamping comes before the cast, because a negative route would turn into a huge index into the
// pose tables.
std::size_t row(int route) {
    return static_cast<std::size_t>(RouteTable::clampRoute(route));
}

}  // namespace

// --- engine callbacks

void GameGonkiManager::awake() {
    // Pauses, the end panels and the slow motion of an empty battery change time; a race starts normal.
    if (!openRun()) return;

    // The route is built with the scene, so every race component finds it in place when it starts.
    readRoute();
    // Needs tipeTrassa, which readRoute has just settled.
    placeAtStart();
}

void GameGonkiManager::start() {
    engine::Engine& e = engine();
    platform::SettingsStore* store = e.service<platform::SettingsStore>();
    if (store) {
        if (PrefsKeys::isMuted(*store)) {
            e.audio().listenerVolume = 0;
            e.audio().listenerEnabled = false;
        }
        // A negative stored balance is taken as zero.
        coins = std::max(0, PrefsKeys::readIntOr(*store, PrefsKeys::kCoins, 0));
    }
    setText(tCoins, std::to_string(coins));
    zagruzka = LoadingObject::find(e);

    // The screen before the tap.
    show(butPause, false);
    show(tapToStart, true);
    show(tapToLeft, false);
    show(tapToRight, false);
    if (textOtschet) show(&textOtschet->gameObject(), false);
    show(panelFinish, false);
    show(panelResults, false);
    show(panelPause, false);
    show(panelQuit, false);
    show(imageZagr, true);
    if (animCoinsText) show(&animCoinsText->gameObject(), false);
    for (auto* g : prizrakSp) show(g, false);

    // Has to come last: without a usable cloud service returnProtivn runs inside this call, and
    // the lines above would then hide the ghosts it has shown and bring the loading image back.
    askOpponents();
}

// A stored route wins and is clamped to the table, though the clamped number is not written back.
// Without one, a route is drawn from 0 to kRouteDraw - 1 and stored, so the next read finds the
// same route until the key changes.
void GameGonkiManager::readRoute() {
    engine::Engine& e = engine();
    const auto warn = [&e](const std::string& m) { e.log().warning(m); };
    platform::SettingsStore* store = e.service<platform::SettingsStore>();
    if (store) tipeSputnik = PrefsKeys::readTipeSputnik(*store, warn);
    if (store && store->hasKey(PrefsKeys::kNextTrassa)) {
        const int stored = store->getInt(PrefsKeys::kNextTrassa);
        tipeTrassa = RouteTable::clampRoute(stored);
        if (tipeTrassa != stored)
            warn(engine::cat("GameGonkiManager: stored route ", stored, " taken as ", tipeTrassa));
        return;
    }
    tipeTrassa = e.random().rangeInt(0, kRouteDraw - 1);
    if (store) store->setInt(PrefsKeys::kNextTrassa, tipeTrassa);
}

void GameGonkiManager::placeAtStart() {
    engine::Engine& e = engine();
    const std::size_t r = row(tipeTrassa);
    // Setting a pose does not clear a body's spin, so it is zeroed separately to keep the object
    // from turning out of its starting angles.
    const auto zeroSpin = [](engine::GameObject& g) {
        if (auto* rb = g.getComponent<engine::Rigidbody>()) rb->angularVelocity = engine::Vec3(0);
    };
    if (ball) {
        ball->transform().setPosition(constants::posStartSp()[r]);
        ball->transform().setEulerAngles(constants::anglStartSp()[r]);
        zeroSpin(*ball);
    }
    // Camera and light take their own rows; their joints take the pose relative to the satellite on the
    // first step.
    if (camTransform) {
        camTransform->setPosition(constants::posStartCam()[r]);
        camTransform->setEulerAngles(constants::anglStarCam()[r]);
        zeroSpin(camTransform->gameObject());
    }
    if (lightTransform) {
        lightTransform->setPosition(constants::posStartLight()[r]);
        lightTransform->setEulerAngles(constants::anglStartLight()[r]);
        zeroSpin(lightTransform->gameObject());
    }
    // One table for each ghost slot, in the order of prizrakSp; the route picks the row within it.
    // glideGhosts uses the same tables, so both must keep the same order.
    const std::array<const constants::Rows*, kSlots> ghostRows{
        &constants::posStartSpPrizr1(), &constants::posStartSpPrizr2(), &constants::posStartSpPrizr3()};
    for (std::size_t k = 0; k < kSlots; ++k) {
        if (!prizrakSp[k]) continue;
        prizrakSp[k]->transform().setPosition((*ghostRows[k])[r]);
        prizrakSp[k]->transform().setEulerAngles(constants::anglStartSp()[r]);
    }

    if (vishkiScript) vishkiScript->setPosV(RouteTable::instance().towers(tipeTrassa));

    raceScript = &buildRoute(e, tipeTrassa);
    trassa = &raceScript->gameObject();
    startDetector = raceScript->startDetector;
    if (ballController) {
        // Evaluated at each call, so the arrow follows raceScript->pos as cities are passed.
        // allPassed is asked before pos is used as an index into tchk.
        ballController->nextTchk = [this]() -> std::optional<engine::Vec3> {
            if (!raceScript || raceScript->allPassed()) return std::nullopt;
            return raceScript->tchk[static_cast<std::size_t>(raceScript->pos)]->position();
        };
    }
}

void GameGonkiManager::askOpponents() {
    engine::Engine& e = engine();
    if (connect) {
        // Through the instance: an answer that comes after this scene has gone finds no manager.
        connect->onProtivn = [&e](cloudConneckt::Protivniki records) {
            if (auto* m = RunHost::of<GameGonkiManager>(e)) m->returnProtivn(std::move(records));
        };
    }
    // If the connector or the loading object is absent, or the cloud cannot be used, an empty
    // answer is delivered at once. The player can then still race, possibly against their own best
    // run.
    if (connect && zagruzka && zagruzka->cloudServicesUsable())
        connect->getTrassa(tipeTrassa, tipeSputnik, true);
    else
        returnProtivn({});
}

void GameGonkiManager::update() {
    // Read every frame, so a quick press between physics steps is not lost.
    readRunKeys(engine(), gameObject());
    const engine::Input& in = engine().input();
    // These conditions match those in fixedUpdate. The press is only remembered here; the physics
    // step acts on it.
    if (!otschet && isZagruzka && !isStartGame && !cursorFocus && tipePanel == kPanelNone &&
        (in.getMouseButton(0) || in.getPadButton(engine::PadButton::South)))
        tapPending_ = true;
}

// Returns true when the key was used: it pauses with no panel open and resumes from the pause
// panel. The other panels leave it unhandled.
bool GameGonkiManager::startFrom(int panel) {
    if (panel == kPanelNone)
        showPanelPause(false);
    else if (panel == kPanelPause)
        resumePauseGame();
    else
        return false;
    return true;
}

void GameGonkiManager::backFrom(int panel) {
    switch (panel) {
        case kPanelNone:
            showPanelPause(false);
            break;
        case kPanelFinish:
            GoToMenu();
            break;
        case kPanelPause:
            // Back from the pause panel asks about quitting, and back from that question returns
            // to the pause panel, so this key alone does not resume the race.
            showPanelQuit();
            break;
        case kPanelQuit:
            closePanel();
            show(panelQuit, false);
            showPanelPause(false);
            break;
        default:
            break;
    }
}

void GameGonkiManager::fixedUpdate() {
    const float dt = engine().time().deltaTime;

    // 1. Connection watch while the opponents are on their way.
    if (!isZagruzka) {
        timerInternet += dt;
        if (timerInternet > kInternetCheck) {
            // GoToMenu does not stop these steps at once, so leaving_ keeps the warning from being
            // logged again while the scene is on its way out.
            if (!cloudConneckt::deviceOnline(engine()) && !leaving_) {
                engine().log().warning("GameGonkiManager: no network while waiting for opponents");
                GoToMenu();
            }
            timerInternet = 0;
        }
    }

    // 2. Countdown.
    if (otschet) countdownStep(dt);

    // 3. Tap to start.
    const bool down = engine().input().getMouseButton(0) || tapPending_;
    // Cleared whether or not it is used, so a remembered press lasts for one physics step at most.
    tapPending_ = false;
    // Comes after the countdown block, so a countdown begun here keeps its full length until the
    // next step.
    if (down && !otschet && isZagruzka && !isStartGame && !cursorFocus && tipePanel == kPanelNone)
        tapToBegin();

    // 5. The race.
    if (isStartGame && !isEndGame) raceStep(dt);
}

// --- countdown and start

void GameGonkiManager::tapToBegin() {
    show(butPause, true);
    show(tapToStart, false);
    show(tapToLeft, true);
    show(tapToRight, true);
    if (audioSpace && !audioSpace->isPlaying()) audioSpace->play();
    otschet = true;
    // This timer later becomes the race clock: it runs down to about zero, and raceStep counts up
    // from there.
    timer = kCountdown;
    if (textOtschet) {
        textOtschet->text = std::to_string(timerOtschet);
        show(&textOtschet->gameObject(), true);
    }
    play(otschetAnim, "otschetAnimation");
}

void GameGonkiManager::countdownStep(float dt) {
    timer -= dt;
    // Each threshold is paired with the number on show, so it fires once. With 3 showing and the
    // timer at 1.99 the first test passes and the number becomes 2; on the next step that test
    // fails until the timer nears 1. At most one number changes in a step.
    if ((timer <= 2 + kClockSlack && timerOtschet > 2) || (timer <= 1 + kClockSlack && timerOtschet > 1) ||
        (timer <= kClockSlack && timerOtschet > 0))
        nextOtschet();
    // Runs after nextOtschet, so the step that ends the countdown still moves the ghosts, with the
    // timer near zero, onto the player's starting point.
    if (timer < 1) glideGhosts();
}

void GameGonkiManager::glideGhosts() {
    const std::size_t r = row(tipeTrassa);
    const engine::Vec3 start = constants::posStartSp()[r];
    const std::array<const constants::Rows*, kSlots> ghostRows{
        &constants::posStartSpPrizr1(), &constants::posStartSpPrizr2(), &constants::posStartSpPrizr3()};
    // The share of the sideways offset still left: at 0.25 s to go a ghost stands a quarter of its
    // offset from the start. The clamp keeps a timer just below zero from carrying it past.
    const float u = static_cast<float>(std::clamp(timer, 0.0, 1.0));
    for (std::size_t k = 0; k < kSlots; ++k) {
        engine::GameObject* g = prizrakSp[k];
        // Slots without an opponent were emptied by returnProtivn.
        if (!g || !g->activeSelf()) continue;
        g->transform().setPosition(start + ((*ghostRows[k])[r] - start) * u);
        g->transform().setEulerAngles(constants::anglStartSp()[r]);
    }
}

void GameGonkiManager::nextOtschet() {
    const int was = timerOtschet;
    timerOtschet -= 1;
    // Going from 3 to 2 or from 2 to 1 only changes the text. Leaving 1 starts the race, and
    // because isStartGame is set during the countdown block, the same physics step also runs the
    // first raceStep.
    if (was == 1) {
        otschet = false;
        isStartGame = true;
        if (textOtschet) show(&textOtschet->gameObject(), false);
        if (startDetector) startDetector->feerverk();
        show(MapIcon, true);
        show(MapText, true);
        const auto& cities = RouteTable::instance().cities(tipeTrassa);
        // The route object's shown name comes first, with the table's name as the fallback; a
        // route without cities leaves the label alone.
        if (TextMap && !cities.empty())
            TextMap->text = raceScript && !raceScript->nazvShown.empty() ? raceScript->nazvShown.front()
                                                                         : cities.front().name;
        show(tapToLeft, false);
        show(tapToRight, false);
        invoke("spryatatStart", kStartFlagTime, [this] { spryatatStart(); });
        return;
    }
    setText(textOtschet, std::to_string(timerOtschet));
    play(otschetAnim, "otschetAnimation");
}

void GameGonkiManager::spryatatStart() {
    if (raceScript) show(raceScript->startFlag, false);
}

// --- the race step

void GameGonkiManager::raceStep(float dt) {
    // The battery and wreck endings do not set isEndGame themselves, so clock, recording and
    // ghosts run on until that flag is set.
    timer += dt;
    if (ballController) {
        // True only when a sample was taken, so ghosts get a new number just then and interpolate
        // by the timer in between. With pos 12 and the timer at 1.25 s, a ghost is halfway between
        // elements 12 and 13.
        if (ballController->raceClock(timer)) {
            indexPos = ballController->indexPos;
            for (std::size_t k = 0; k < kSlots; ++k)
                if (prizracContr[k] && prizrakSp[k] && prizrakSp[k]->activeSelf())
                    prizracContr[k]->pos = indexPos;
        }
    }
    tickMnoj(dt);
    // The test on bataryTime also keeps the division below from dividing by zero.
    if (bataryScript && ballController && ballController->bataryTime > 0)
        bataryScript->setProcent(ballController->timerBatary / ballController->bataryTime);
    expireMnoj();
}

// --- coins

void GameGonkiManager::addCoinsVishka() {
    const int paid = takeVishka();
    // Any payment other than 1 or 3 plays the AnimCoins5 state, while the text shows the real
    // amount.
    play(animCoins, paid == 1 ? "AnimCoins1" : (paid == 3 ? "AnimCoins3" : "AnimCoins5"));
    if (animCoinsText) {
        animCoinsText->text = "+" + std::to_string(paid);
        show(&animCoinsText->gameObject(), true);
        // The gain shows for a moment beside the counter, then the counter alone tells the total.
        invoke("hideAnimCoins", kGainShown, [this] { show(&animCoinsText->gameObject(), false); });
    }
    coins = addCoins(coins, paid);
    // coins is the player's total and goes to the store; coinsP gathers the same payments but is
    // not stored here.
    coinsP = addCoins(coinsP, paid);
    // Only the counter's text waits for the animation. The total is stored right away, so leaving
    // within these 0.2 s loses no coins.
    invoke("animateTextCoins", 0.2f, [this] { animateTextCoins(); });
    storeCoins();
}

void GameGonkiManager::animateTextCoins() {
    setText(tCoins, std::to_string(coins));
    play(tCoinsAnim, "AnimTextCoins");
}

void GameGonkiManager::storeCoins() {
    if (platform::SettingsStore* store = engine().service<platform::SettingsStore>())
        store->setInt(PrefsKeys::kCoins, coins);
}

void GameGonkiManager::playAudio(int n) {
    // An index outside the clip table or an empty clip name plays nothing.
    if (audio && n >= 0 && n < kSoundCount) {
        const std::string& clip = audioClip[static_cast<std::size_t>(n)];
        if (!clip.empty()) audio->playOneShot(clip, 1.0f);
    }
}

// --- endings: only the first one counts

void GameGonkiManager::finishTrassa() {
    // Both tests are needed: after an empty battery or a wreck the panel comes later, and in that
    // gap tipeFinished alone blocks a second ending.
    if (isEndGame || tipeFinished != kRacing) return;
    tipeFinished = kCompleted;
    showPanelFinish();
}

void GameGonkiManager::StopBatttary() {
    if (isEndGame || tipeFinished != kRacing) return;
    tipeFinished = kBatteryEmpty;
    // Sets the satellite's stop flag and takes it out of play; resumePauseGame later reads that
    // flag.
    if (ballController) ballController->damageBattary();
    invoke("showPanelFinish", slowMotionFactor * 2, [this] { showPanelFinish(); });
    // 0.2 s of game time at a tenth of the speed: the end plays for 2 s of real time.
    engine().time().timeScale = slowMotionFactor;
    // The step shrinks with the time scale: 0.002 s of game time at a tenth of the speed is still
    // 0.02 s of real time, so physics keeps 50 steps a second. An unchanged step would leave 5,
    // and the motion would jerk.
    engine().time().fixedDeltaTime = slowMotionFactor * 0.02f;
}

void GameGonkiManager::StopDamageVzriv(bool /*uslObl*/) {
    if (isEndGame || tipeFinished != kRacing) return;
    tipeFinished = kWrecked;
    invoke("showPanelFinish", kWreckDelay, [this] { showPanelFinish(); });
}

// --- opponents

void GameGonkiManager::returnProtivn(cloudConneckt::Protivniki records) {
    engine::Engine& e = engine();
    e.log().info("returnProtivn");
    // isZagruzka is set at the end of this method, so a later answer cannot append to protivn or
    // hand the ghosts new records in mid-race.
    if (isZagruzka) {
        e.log().warning("GameGonkiManager: a second set of opponents; ignored");
        return;
    }
    // Absent records are dropped and the rest move up: if the first of three is missing, the
    // second flies as ghost 0.
    for (const auto& r : records)
        if (r) protivn.push_back(*r);
    // Must come before the slots are dealt out, or the player's best run would get no ghost.
    addOwnBest();
    e.log().info("protivn.Count = " + std::to_string(protivn.size()));
    for (std::size_t k = 0; k < kSlots; ++k) {
        if (k < protivn.size()) {
            show(prizrakSp[k], true);
            if (prizracContr[k]) prizracContr[k]->setTrassa(protivn[k]);
        } else {
            // Both pointers are cleared with the object, because countdown and race steps go on
            // walking all the slots and skip the null ones.
            if (prizrakSp[k]) e.destroy(*prizrakSp[k]);
            prizrakSp[k] = nullptr;
            prizracContr[k] = nullptr;
        }
    }
    show(imageZagr, false);
    // Ends the connection watch and lets a tap start the countdown.
    isZagruzka = true;
}

void GameGonkiManager::addOwnBest() {
    engine::Engine& e = engine();
    platform::SettingsStore* store = e.service<platform::SettingsStore>();
    // The ghost of the player's own best is optional: without a store, or with the switch at
    // anything but yes, the opponents stay as they were fetched.
    if (!store || store->getString(OwnBestRun::kSwitchKey) != PrefsKeys::kYes) return;
    const auto log = [&e](const std::string& line) { e.log().warning(line); };
    std::shared_ptr<trassaClass> best = OwnBestRun::load(*store, tipeTrassa, tipeSputnik, log);
    if (!best) return;
    // A ghost like the others: only the player's run of this race is the player's row.
    best->isPlayer = false;
    const int lang = TextTable::chooseLang(store, e.service<platform::SystemServices>(), 0, log);
    best->name = PrefsKeys::readNickname(store, e.random()) + " " +
                 TextTable::pick(TextTable::instance().pair("LanguageScript5", "ownBest"), lang);
    // The last fetched record makes room; with fewer, the best takes the next free slot.
    if (protivn.size() >= kSlots) protivn.resize(kSlots - 1);
    protivn.push_back(std::move(*best));
}

// --- pause and quit

void GameGonkiManager::pauseGame() {
    show(butPause, false);
    if (ballController) {
        if (ballController->audioSignal) ballController->audioSignal->stop();
        // Only the effect is hidden; the damage value stays, and resumePauseGame uses it to decide
        // whether to show the effect again.
        if (ballController->damage > 0) show(ballController->damagePS, false);
    }
    if (audioSpace) audioSpace->stop();
    if (bataryScript) bataryScript->stopAudio();
    engine().time().timeScale = 0;
}

void GameGonkiManager::butPauseGame() {
    show(panelPause, true);
    pauseGame();
}

void GameGonkiManager::showPanelPause(bool uslZv) {
    if (uslZv) playAudio(kSoundClick);
    openPanel(kPanelPause);
    pauseGame();
    show(panelPause, true);
}

void GameGonkiManager::resumePauseGame() {
    playAudio(kSoundClick);
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = 0.02f;
    // Undoes the hiding in pauseGame, but not for a satellite already out of play, whose damage
    // effect has to stay off.
    if (ballController && ballController->damage > 0 && !ballController->stop)
        show(ballController->damagePS, true);
    // Before the tap the screen stays as it was: no ambience, no pause button yet.
    const bool tapped = otschet || isStartGame;
    if (tapped && audioSpace && !audioSpace->isPlaying()) audioSpace->play();
    show(panelPause, false);
    show(butPause, tapped);
    onlyPanel(kPanelNone);
}

// --- leaving

void GameGonkiManager::GoToMenu() {
    if (leaving_) return;
    // Set before the load, so a second press or the connection watch cannot request another scene
    // or another ad.
    leaving_ = true;
    playAudio(kSoundClick);
    engine().loadScene(kGonkiLobbyScene);
    ShowAd();
}

void GameGonkiManager::exite() {
    if (leaving_) return;
    // Shares its latch with GoToMenu, so whichever is called first decides the scene.
    leaving_ = true;
    playAudio(kSoundCancel);
    engine().loadScene(kStartScene);
    ShowAd();
}

bool GameGonkiManager::ShowAd() {
    return LoadingObject::showPaced(engine(), zagruzka);
}

// --- helpers

std::string GameGonkiManager::getTime(int ms) {
    // Zero or less means no time was set. 65250 ms gives "1:05:250", and 9500 ms gives "09:500",
    // because the minutes are left out below 60000.
    if (ms <= 0) return "none";
    const int m = ms / 60000, s = (ms % 60000) / 1000, f = ms % 1000;
    std::string out;
    if (ms >= 60000) out = std::to_string(m) + ":";
    out += (s < 10 ? "0" : "") + std::to_string(s) + ":" + std::to_string(f);
    return out;
}

// Draws until the route differs from the current one. This needs at least two routes in the draw:
// with kRouteDraw at 1 and current at 0 the loop would not end. A current value outside the range
// is replaced by the first draw.
int GameGonkiManager::nextRoute(int current, engine::Random& random) {
    int r = current;
    while (r == current) r = random.rangeInt(0, kRouteDraw - 1);
    return r;
}

void GameGonkiManager::dumpState(engine::StateDump& out) const {
    out.add("isStartGame", isStartGame);
    out.add("isEndGame", isEndGame);
    out.add("cursorFocus", cursorFocus);
    out.add("tipePanel", tipePanel);
    out.add("tipeFinished", tipeFinished);
    out.add("tipeTrassa", tipeTrassa);
    out.add("tipeSputnik", tipeSputnik);
    out.add("otschet", otschet);
    out.add("timerOtschet", timerOtschet);
    out.add("isZagruzka", isZagruzka);
    out.add("timer", timer);
    out.add("indexPos", indexPos);
    out.add("coins", coins);
    out.add("coinsP", coinsP);
    out.add("mnojitCoins", mnojitCoins);
    out.add("countMnojCoins", countMnojCoins);
    out.add("timerMnojitCoins", timerMnojitCoins);
    out.add("protivn", static_cast<int>(protivn.size()));
}

}  // namespace game
