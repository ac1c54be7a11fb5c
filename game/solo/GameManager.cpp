// The solo run's rules: first tap, run step, coins and multiplier, bonuses, HUD, panels, videos,
// interstitial pacing.
#include "game/solo/GameManager.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/BonusPopups.h"
#include "game/core/Coins.h"
#include "game/core/DayStamp.h"
#include "game/core/LevelEndAnalytics.h"
#include "game/core/LoadingObject.h"
#include "game/core/PrefsKeys.h"
#include "game/core/RunTime.h"
#include "game/core/SceneNames.h"
#include "game/hud/BataryScript.h"
#include "game/solo/BallController.h"
#include "game/solo/dopScriptMusor.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

// The game-over panel's OK button, beside the continue button or alone in the middle
// (UI offsets grow downward).
const engine::Vec2 kOkBesideContinue{160, 155};
const engine::Vec2 kOkAlone{0, 155};

}  // namespace

// --- engine callbacks

void GameManager::awake() {
    // When openRun refuses, awake ends here without reporting the run as ready.
    if (!openRun()) return;
    engine().log().info("GameManager: solo run ready");
}

void GameManager::start() {
    engine::Engine& e = engine();
    if (platform::SettingsStore* store = e.service<platform::SettingsStore>()) {
        if (PrefsKeys::isMuted(*store)) {
            e.audio().listenerVolume = 0;
            e.audio().listenerEnabled = false;
        }
        // A balance that was never stored reads as 0. A negative one is corrected in memory only
        // at this point; the store is not written here.
        coins = PrefsKeys::readIntOr(*store, PrefsKeys::kCoins, 0);
        if (coins < 0) {
            e.log().warning("GameManager: stored coins " + std::to_string(coins) + " below 0, read as 0");
            coins = 0;
        }
    }
    // Outside the store block, so the counter gets its text even when there is no settings store.
    setText(textCoins, std::to_string(coins));

    zagruzka = LoadingObject::find(e);
    // The videos answer later, to whichever run then stands.
    if (zagruzka) {
        // The handlers capture the engine and not this manager, because a scene load may have
        // replaced it by the time a video ends. If no manager stands then, the answer is dropped.
        // Each pair below lists success first and failure second.
        const auto run = [&e](auto fn) {
            return [&e, fn] {
                if (auto* m = RunHost::of<GameManager>(e)) (m->*fn)();
            };
        };
        zagruzka->setRewardHandler(LoadingObject::kRewardContinue,
                                   {run(&GameManager::continueGame), run(&GameManager::continueGameFail)});
        zagruzka->setRewardHandler(LoadingObject::kRewardDoubleSolo,
                                   {run(&GameManager::doubleAds), run(&GameManager::doubleAdsFail)});
    }

    // The screen before the first tap, with the hints on the first runs.
    show(pauseButton, false);
    show(podskTap, true);
    {
        platform::SettingsStore* store = e.service<platform::SettingsStore>();
        // The hints show while the stored count is below kHintRuns; startRun raises that count.
        // Without a store they stay hidden.
        show(podskHints, store && PrefsKeys::readIntOr(*store, PrefsKeys::kHintRuns, 0) < kHintRuns);
    }
    show(podskLeft, false);
    show(podskRight, false);
    hideRunHud();
    show(panelPause, false);
    show(panelQuit, false);
}

void GameManager::update() {
    // Tested every frame so a quick press is never lost between physics steps.
    readRunKeys(engine(), gameObject());
    const engine::Input& in = engine().input();
    // The press is only remembered here; fixedUpdate uses it up and starts the run. With a panel
    // open nothing is remembered, so a click on the panel does not leave a start waiting behind
    // it.
    if (!isStartGame && !cursorFocus && tipePanel == kPanelNone &&
        (in.getMouseButton(0) || in.getPadButton(engine::PadButton::South)))
        tapPending_ = true;
}

void GameManager::backFrom(int panel) {
    // Going back during play opens the pause panel without the click sound. With any panel already
    // open this does nothing.
    if (panel == kPanelNone) showPanelPause(false);
}

bool GameManager::startFrom(int panel) {
    // The start button works as a toggle, pausing during play and resuming from the pause panel.
    // Other panels ignore it, yet the result is true for them as well.
    if (panel == kPanelNone)
        showPanelPause(false);
    else if (panel == kPanelPause)
        resumePauseGame();
    return true;
}

void GameManager::fixedUpdate() {
    if (!isStartGame) {
        // A held mouse button is read directly, while a pad press arrives only through
        // tapPending_.
        const bool down = engine().input().getMouseButton(0) || tapPending_;
        // Cleared even when cursorFocus blocks the start, so a blocked press cannot start the run
        // on a later step.
        tapPending_ = false;
        if (!cursorFocus && down) startRun();
        return;
    }
    if (isEndGame) return;
    runStep(engine().time().deltaTime);
}

// --- the run

void GameManager::startRun() {
    show(pauseButton, true);
    isStartGame = true;
    show(podskTap, false);
    // Only a run that really showed the hints counts towards their limit. A negative stored count
    // is raised to 0 first, so -3 becomes 1 and not -2.
    if (podskHints && podskHints->activeSelf()) {
        show(podskHints, false);
        if (platform::SettingsStore* store = engine().service<platform::SettingsStore>())
            store->setInt(PrefsKeys::kHintRuns,
                          std::max(PrefsKeys::readIntOr(*store, PrefsKeys::kHintRuns, 0), 0) + 1);
    }
    show(podskLeft, true);
    show(podskRight, true);
    soundsOn();
    // The left and right hints stay up for the first two seconds of the run.
    invoke("closePodsk", 2.0f, [this] { closePodsk(); });
}

// Called from fixedUpdate only between the first tap and the end of the game, so the clock counts
// neither the waiting screen nor the game-over panel. The clock moves first, so the timetable
// below sees the new time.
void GameManager::runStep(float dt) {
    // 1. Run clock.
    timer += dt;

    // 2 to 6. The multiplier's bar, the flight-time bonus every 30 s (6, 7, 8, 9, then 10 each time), the
    // battery gauge, the power-up slots, the multiplier's expiry (its bar flashes back to three).
    if (hudStep(dt, Pay::AfterCounting, kBonusVremya) == Drop::ToThree)
        showAnim(timeLineAnim, "AnimTimeLine");

    // 7. Debris timetable: one group per step at most.
    for (int i = 0; i < kMusorGroups; ++i) {
        // isMusor lets each group out once. If groups 2 and 3 are both due, group 2 goes in this
        // step and the break leaves group 3 for the next.
        if (!isMusor[static_cast<std::size_t>(i)] && timer >= kMusorTimes[static_cast<std::size_t>(i)]) {
            launchMusor(i);
            break;
        }
    }

    // 8. Damage bar.
    damageBarStep(ballController);
}

void GameManager::launchMusor(int group) {
    // The group's launcher places it opposite the satellite before it is shown.
    if (dopScriptMusor* launcher = musorScript[static_cast<std::size_t>(group)]; launcher && ball)
        launcher->zapusk(ball->transform());
    // The group is shown and marked as launched even without a launcher or satellite; otherwise it
    // would stay due and hold back the later groups.
    show(musor[static_cast<std::size_t>(group)], true);
    isMusor[static_cast<std::size_t>(group)] = true;
}

// --- coins

void GameManager::addCoinsVishka() {
    // The animation follows the amount paid, and any amount other than 1 or 3 plays the one for
    // five.
    const int paid = payVishka();
    showAnim(coinsAnim, paid == 1 ? "AnimCoins1" : (paid == 3 ? "AnimCoins3" : "AnimCoins5"));
    showAnim(timeLineAnim, "AnimTimeLine");
}

void GameManager::addBonus(int tipe, int c) {
    payBonus(tipe, c, 3);
}

void GameManager::racketKillPetlya() {
    addBonus(kBonusRacketKill, 3);
}

void GameManager::refreshCoins() {
    // The base version is called by its qualified name, because a plain call would come back to
    // this override without end.
    CoinRun::refreshCoins();
    showAnim(textCoinsAnim, "AnimTextCoins");
}

// --- dangers

void GameManager::damageSnaryad(int tipe) {
    countHit(tipe, ballController);
    showAnim(timeLineDamageAnim, "AnimTimeLine");
}

// --- panels

void GameManager::showPanelEnergy() {
    // Cause 0 is the empty battery.
    showGameOver(0);
    // The run step that would show the empty gauge no longer runs once the panel is up, so the gauge
    // takes its last reading here, after the pause has stopped the warning beep, and sounds empty.
    if (bataryScript && ballController && ballController->bataryTime > 0)
        bataryScript->setProcent(ballController->timerBatary / ballController->bataryTime);
}

void GameManager::showGameOver(int cause) {
    // Set first, so fixedUpdate makes no further run steps while the panel is up.
    isEndGame = true;
    onlyPanel(kPanelGameOver);
    pauseGame();
    showCause(cause);
    // Decided once for both buttons: with an offer the OK button moves 160 to the side to make
    // room for the continue button, without one it sits in the middle at the same height.
    const bool offer = popitka && rewardedReady();
    show(continueButton, offer);
    if (okButton)
        if (auto* r = okButton->getComponent<engine::UIRect>())
            r->anchoredPosition = offer ? kOkBesideContinue : kOkAlone;
    show(panelGameOver, true);
}

void GameManager::pauseGame() {
    show(pauseButton, false);
    if (ballController) {
        if (ballController->audioSignal) ballController->audioSignal->stop();
        if (ballController->audioRacket) ballController->audioRacket->stop();
        // The damage effect is hidden only when there is damage, and resumePauseGame brings it
        // back under the same condition, so the two tests must stay alike.
        if (ballController->damage > 0) show(ballController->damagePS, false);
    }
    if (audioTarelka) audioTarelka->stop();
    if (audioSpace) audioSpace->stop();
    if (bataryScript) bataryScript->stopAudio();
    // Zero halts game time; resumePauseGame and continueGame set it back to 1.
    engine().time().timeScale = 0;
}

void GameManager::showPanelPause(bool uslZv) {
    if (uslZv) playClip(kClipClick);
    openPanel(kPanelPause);
    pauseGame();
    // The total is assigned afresh from the two counters, so pausing several times does not add
    // them up again.
    total = addCoins(coinsB, coinsP);
    setText(pauseTime, getTime(timer));
    setText(pauseCoins, std::to_string(coinsP));
    setText(pauseRockets, std::to_string(rocketsLaunched()));
    setText(pauseHits, std::to_string(hits()));
    setText(pauseTotal, std::to_string(total));
    setText(pauseBonus, std::to_string(coinsB));
    show(panelPause, true);
}

void GameManager::resumePauseGame() {
    playClip(kClipClick);
    engine().time().timeScale = 1.0f;
    // 0.02 seconds is 50 physics steps a second.
    engine().time().fixedDeltaTime = 0.02f;
    // The isPlaying test keeps a sound that is still running from starting over. The rocket and
    // station signals that pauseGame stopped are not restarted here.
    if (audioTarelka && !audioTarelka->isPlaying()) audioTarelka->play();
    if (ballController && ballController->damage > 0) show(ballController->damagePS, true);
    if (audioSpace && !audioSpace->isPlaying()) audioSpace->play();
    show(panelPause, false);
    show(pauseButton, true);
    onlyPanel(kPanelNone);
}

void GameManager::RestartGame() {
    playClip(kClipClick);
    engine().loadScene(engine().activeScene());
    // ShowAd reads this manager's fields after the load was requested, so this order relies on
    // loadScene not destroying the manager within the call. GoToMenu depends on the same.
    ShowAd();
}

void GameManager::GoToMenu() {
    playClip(kClipClick);
    engine().loadScene(kStartScene);
    ShowAd();
}

void GameManager::showPanelResults() {
    playClip(kClipReward);
    onlyPanel(kPanelResults);
    show(panelGameOver, false);
    // Computed before showResults, because the offer to double depends on it: the total must be
    // below kDoubleLimit, so a total exactly at the limit gets no offer.
    total = addCoins(coinsP, coinsB);
    showResults(getTime(timer), coinsP, rocketsLaunched(), hits(), coinsB, total,
                rewardedReady() && total < kDoubleLimit && popitka);
    // Every coin was stored as it came; this only confirms the balance.
    storeCoins();
    refreshCoins();
    // Each call logs a finished run, so this method should be reached once per run.
    LevelEndAnalytics::logSolo(engine(), timer, coinsP, rocketsLaunched(), hits(), coinsB);
}

// --- rewarded videos

void GameManager::continueGameMovies() {
    // This only asks for the video. Its outcome comes back through the handlers set in start, to
    // continueGame or continueGameFail.
    watchVideo(LoadingObject::kRewardContinue);
}

// Undoes showGameOver and pauseGame: time runs, the sounds return, and the end flag is cleared so
// run steps resume. The clock, coins and hit counts are not reset, so the run goes on from where
// it ended.
void GameManager::continueGame() {
    playClip(kClipClick);
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = 0.02f;
    soundsOn();
    show(panelGameOver, false);
    isEndGame = false;
    onlyPanel(kPanelNone);
    if (ballController) {
        ballController->continueGame();
        // Without a full battery a run that ended for lack of energy would end again at once.
        ballController->timerBatary = ballController->bataryTime;
    }
    show(pauseButton, true);
}

void GameManager::continueGameFail() {
    showPanelResults();
}

void GameManager::doubleAdsMovies() {
    watchVideo(LoadingObject::kRewardDoubleSolo);
}

void GameManager::doubleAds() {
    playClip(kClipReward);
    payDouble();
}

// --- interstitials

bool GameManager::ShowAd() {
    // A run continued for a video shows no interstitial.
    return popitka && LoadingObject::showPaced(engine(), zagruzka);
}

// --- helpers

std::string GameManager::getTime(float s) {
    return runTimeText(s);
}

void GameManager::playClip(int clip, float volume) {
    // A clip number outside 0 to 2, or a manager without an audio source, is silently ignored.
    if (audio && clip >= 0 && clip < 3) audio->playOneShot(audioClip[static_cast<std::size_t>(clip)], volume);
}

void GameManager::soundsOn() {
    if (audioTarelka && !audioTarelka->isPlaying()) audioTarelka->play();
    if (audioSpace && !audioSpace->isPlaying()) audioSpace->play();
}

void GameManager::showAnim(engine::Animator* a, const char* state) {
    if (a) a->play(state);
}

void GameManager::dumpState(engine::StateDump& out) const {
    out.add("isStartGame", isStartGame);
    out.add("isEndGame", isEndGame);
    out.add("cursorFocus", cursorFocus);
    out.add("popitka", popitka);
    out.add("tipePanel", tipePanel);
    out.add("coins", coins);
    out.add("coinsP", coinsP);
    out.add("coinsB", coinsB);
    out.add("total", total);
    out.add("timer", timer);
    out.add("mnojitCoins", mnojitCoins);
    out.add("countMnojCoins", countMnojCoins);
    out.add("timerMnojitCoins", timerMnojitCoins);
    out.add("doubleMnoj", doubleMnoj);
    out.add("bonusOtschet", bonusOtschet);
    out.add("countBonusTime", countBonusTime);
    out.add("countTuning", countTuning);
    out.add("rocketsW", rocketsW);
    out.add("rocketsB", rocketsB);
    out.add("rocketsR", rocketsR);
    out.add("hitsW", hitsW);
    out.add("hitsB", hitsB);
    out.add("hitsR", hitsR);
}

const flight::SputnikFlight* GameManager::runSputnik() const {
    // Gives the satellite as its flight-core base, or null when none is wired. The conversion
    // needs the full BallController type, which this file includes.
    return ballController;
}

}  // namespace game
