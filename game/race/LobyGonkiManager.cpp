// The race lobby's rules: the scene start in its order, the prizes, the ticket check, the two rules of
// the start button on every physics step, and the lobby's controls.
#include "game/race/LobyGonkiManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Audio.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/core/Coins.h"
#include "game/core/DayStamp.h"
#include "game/core/LoadingObject.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/filter.h"
#include "game/race/LanguageScript4.h"
#include "game/race/OwnBestRun.h"
#include "game/race/cloudConneckt.h"
#include "platform/AdService.h"
#include "platform/Clock.h"
#include "platform/RecordsStore.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

// The shared clock when the engine was handed none (a bare test scene).
const platform::SystemClock& fallbackClock() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const platform::SystemClock clock;
    return clock;
}

constexpr engine::Vec4 kWhite{1, 1, 1, 1};

}  // namespace

// ------------------------------------------------------------------------------------------ lifecycle

void LobyGonkiManager::awake() {
    // A second manager in the scene fails the claim and stays inert: start, fixedUpdate and update
    // return at once for it.
    isInstance_ = claimInstance();
    if (!isInstance_) return;
    // A race may have left time stopped or slowed.
    engine().time().timeScale = 1.0f;
    // Makes 50 physics steps a second, the pace at which fixedUpdate applies the button's rules.
    engine().time().fixedDeltaTime = 0.02f;
}

void LobyGonkiManager::onDestroy() {
    // A duplicate that never held the claim must not release the one held by the working manager.
    if (isInstance_) releaseInstance();
}

// The steps build on each other. Coins must be read before a prize is paid: givePrize adds to
// `coins` and stores the sum, so with coins still at 0 the first prize would overwrite the saved
// amount with 650. The route must be known before showOwnBest, which looks the best up by route.
void LobyGonkiManager::start() {
    if (!isInstance_) return;
    engine::Engine& e = engine();
    platform::SettingsStore* s = store();

    // 1. The nickname, made up on the first visit.
    nickname = PrefsKeys::readNickname(s, e);
    if (vvod) vvod->text = nickname;

    // 2. The loading object, and the connection as it stands.
    zagruzka = LoadingObject::find(e);
    if (zagruzka)
        zagruzka->setRewardHandler(LoadingObject::kRewardRace,
                                   {[] {
                                        // Looks the manager up when the reward arrives instead of
                                        // capturing `this`, as the lobby may be gone by then; in
                                        // that case the reward does nothing here.
                                        if (auto* m = LobyGonkiManager::instance()) m->onPodtvBuyVideo();
                                    },
                                    {}});
    else
        logLine("lobby: no loading object: no video races");
    isInternet = cloudConneckt::deviceOnline(engine());
    if (cloudServicesAvailable() && isInternet) {
        logLine("IsConnected");
        connected = true;
        setStartUsable(true);
    } else {
        logLine("DisConnected");
        setStartUsable(false);
    }

    // 3. Coins.
    if (s && s->hasKey(PrefsKeys::kCoins))
        coins = readClamped(PrefsKeys::kCoins, s->getInt(PrefsKeys::kCoins), 0,
                            std::numeric_limits<std::int32_t>::max());
    if (tCoins) tCoins->text = std::to_string(coins);

    // 4. Points and the prizes paid in this cycle.
    if (s) {
        ochki = readClamped(PrefsKeys::kOchkiGonki, PrefsKeys::readIntOrCreate(*s, PrefsKeys::kOchkiGonki, 0),
                            0, std::numeric_limits<std::int32_t>::max());
        lastPrize = readClamped(PrefsKeys::kLastPrize,
                                PrefsKeys::readIntOrCreate(*s, PrefsKeys::kLastPrize, 0), 0, 3);
    }

    // 5. Progress.
    showProgress();

    // 6. The route of the next race: the race draws the following ones.
    if (s && s->hasKey(PrefsKeys::kNextTrassa)) {
        tipeTrassa = readClamped(PrefsKeys::kNextTrassa, s->getInt(PrefsKeys::kNextTrassa), 0,
                                 PrefsKeys::kRouteCount - 1);
    } else {
        tipeTrassa = e.random().rangeInt(0, kRouteDraw - 1);
        if (s) s->setInt(PrefsKeys::kNextTrassa, tipeTrassa);
    }
    if (nameMarshrut && lang) nameMarshrut->text = lang->getNameTrassa(tipeTrassa);
    showOwnBest();

    // 7. Tickets.
    if (s)
        bilet = readClamped(PrefsKeys::kCountBileti,
                            PrefsKeys::readIntOrCreate(*s, PrefsKeys::kCountBileti, kMaxBilet), 0, kMaxBilet);
    // Works on the count just read: when a refill is due it becomes 4 and is stored, otherwise it
    // stays and the next check comes from fixedUpdate once timerBilet, 1 second at first, has run
    // out.
    getBilet();
    // Overrides the result of step 2: with a ticket left the button is usable even when the
    // connection is down.
    if (bilet > 0) setStartUsable(true);
    showBilet();

    // 8. The next prize.
    showNextPrize();

    // 9. A prize that is due.
    if (ochki >= kPrizes[0].ochki && lastPrize <= 0)
        givePrize(0);
    else if (ochki >= kPrizes[1].ochki && lastPrize == 1)
        givePrize(1);
    else if (ochki >= kPrizes[2].ochki && lastPrize == 2)
        givePrize(2);
}

// Two rules run in order and the later one wins. The connection rule touches the button only when
// the state changes, while the ticket rule, once its timer is out, sets it on every step.
void LobyGonkiManager::fixedUpdate() {
    if (!isInstance_) return;
    const float dt = engine().time().deltaTime;

    // 1. Connection rule.
    timerInternet += dt;
    if (timerInternet > kInternetRecheck) {
        // Asked about once a second rather than on every step; between two checks the last answer
        // stands.
        isInternet = cloudConneckt::deviceOnline(engine());
        timerInternet = 0;
    }
    if (isInternet && cloudServicesAvailable()) {
        if (!connected) {
            logLine("IsConnected");
            connected = true;
            setStartUsable(true);
        }
    } else if (connected) {
        logLine("DisConnected");
        connected = false;
        setStartUsable(false);
    }

    // 2. The back key is read in update(), every frame, so a press is neither lost nor taken twice.

    // 3. Ticket rule: it has the last word on the start button.
    if (timerBilet > 0) {
        // While the timer runs the ticket rule is skipped, so the connection rule's last setting
        // of the button holds for that long: up to 60 seconds after a refill.
        timerBilet -= dt;
        return;
    }
    checkBilet(false);
    if (bilet == 0) {
        platform::SettingsStore* s = store();
        // Any value but 1 means the video race of this refill is used up, so the button stays off
        // until checkBilet writes 1 again. A missing key does not block the offer.
        if (s && s->hasKey(PrefsKeys::kAdsBilet) && s->getInt(PrefsKeys::kAdsBilet) != 1) {
            setStartUsable(false);
            return;
        }
        // The video face.
        if (zagruzka && zagruzka->rewardedLoaded()) {
            // This branch runs again on every step while the video is loaded, so the line is
            // logged only when the flag turns on.
            if (!uslAdsWatch) logLine("uslAds = true");
            uslAdsWatch = true;
            showStartFace(true);
        }
    }
    setStartUsable(true);
}

void LobyGonkiManager::update() {
    if (!isInstance_) return;
    // The platform's back key (Escape on the desktop, a controller's east button); an advert on screen keeps
    // it for itself.
    if (!engine().input().getBackUp()) return;
    if (const platform::AdService* ads = engine().service<platform::AdService>(); ads && ads->onScreen())
        return;
    // By panel: the open one closes, otherwise the lobby is left.
    cancel();
}

void LobyGonkiManager::showOwnBest() {
    const platform::SettingsStore* s = store();
    const auto log = [this](const std::string& line) { engine().log().warning(line); };
    // The check loads and decodes the whole kept run, not just its key, so it belongs in the scene
    // start and not in a per-frame method. A run that does not read counts as none.
    ownBestKept = s && OwnBestRun::exists(*s, tipeTrassa, PrefsKeys::readTipeSputnik(*s, log), log);
    raceOwnBest = s && s->getString(OwnBestRun::kSwitchKey) == PrefsKeys::kYes;
    engine::show(butOwnBest, ownBestKept);
    engine::show(imOwnBestOn, raceOwnBest);
}

void LobyGonkiManager::switchOwnBest() {
    // With no best kept the switch is hidden; a press that still arrives must not change the
    // stored choice.
    if (!ownBestKept) return;
    vosprZvuk(kSoundClose);
    raceOwnBest = !raceOwnBest;
    if (platform::SettingsStore* s = store())
        s->setString(OwnBestRun::kSwitchKey, raceOwnBest ? PrefsKeys::kYes : PrefsKeys::kNo);
    engine::show(imOwnBestOn, raceOwnBest);
}

void LobyGonkiManager::dumpState(engine::StateDump& out) const {
    out.add("nickname", nickname);
    out.add("coins", coins);
    out.add("ochki", ochki);
    out.add("lastPrize", lastPrize);
    out.add("bilet", bilet);
    out.add("tipeTrassa", tipeTrassa);
    out.add("isPanel", isPanel);
    out.add("connected", connected);
    out.add("isInternet", isInternet);
    out.add("uslAdsWatch", uslAdsWatch);
    out.add("ownBestKept", ownBestKept);
    out.add("raceOwnBest", raceOwnBest);
}

// ------------------------------------------------------------------------------------------ prizes

void LobyGonkiManager::givePrize(int k) {
    if (k < 0 || k >= kPrizeCount) return;
    const Prize& p = kPrizes[static_cast<std::size_t>(k)];
    coins = addCoins(coins, p.coins);
    // The first prize's texts are the ones the scene lays out; the same ones, so every prize sets its own.
    if (textPrizProgress) textPrizProgress->text = p.progressText;
    if (textPrizNagrada) textPrizNagrada->text = p.amountText;
    // lastPrize counts the prizes paid in this cycle, 0 to 3, and so is also the index in kPrizes
    // of the next one: after prize 0 it is 1, which points at the 1100 coins.
    lastPrize = k + 1;
    platform::SettingsStore* s = store();
    if (s) s->setInt(PrefsKeys::kLastPrize, lastPrize);
    isPanel = kPanelPriz;
    engine::show(panelPriz, true);
    if (s) {
        s->setInt(PrefsKeys::kCountGonkiForOchki, 0);
        s->setInt(PrefsKeys::kCoins, coins);
    }
    if (tCoins) tCoins->text = std::to_string(coins);
    showFlags();
}

// Closing one prize may open the next, so several due prizes are paid one panel at a time. With 32
// points and lastPrize 0, start() pays 650; closing that finds lastPrize 1 and pays 1100; closing
// that finds 32 below 45 and stops. The empty branches are the cases where the points do not yet
// reach the next prize.
void LobyGonkiManager::closePriz() {
    vosprZvuk(kSoundPrizClosed);
    engine::show(panelPriz, false);
    isPanel = kPanelNone;
    if (ochki >= kPrizes[0].ochki) {
        if (lastPrize <= 0) {
            givePrize(0);
        } else if (ochki < kPrizes[1].ochki) {
        } else if (lastPrize <= 1) {
            givePrize(1);
        } else if (ochki < kPrizes[2].ochki) {
        } else if (lastPrize <= 2) {
            givePrize(2);
        } else if (lastPrize == 3) {
            // A new cycle: points above the last prize are not carried into it.
            ochki = 0;
            lastPrize = 0;
            if (platform::SettingsStore* s = store()) {
                s->setInt(PrefsKeys::kOchkiGonki, 0);
                s->setInt(PrefsKeys::kLastPrize, 0);
            }
            showProgress();
        }
    }
    // Runs after any new payment or reset above, so the amount shown belongs to the updated
    // lastPrize: "1100" after the first prize, "650" again after a reset.
    showNextPrize();
}

// ------------------------------------------------------------------------------------------ tickets

bool LobyGonkiManager::getBilet() {
    return checkBilet(true);
}

// Without a settings store there is nothing to compare with, so no refill happens. When the
// interval has elapsed, the new stamp, the full count and the renewed video offer are stored
// together, then timerBilet holds back the next check.
bool LobyGonkiManager::checkBilet(bool logAlways) {
    platform::SettingsStore* s = store();
    if (!s) return false;
    // Read once, so the moment that was checked is also the one saved as the start of the next
    // interval.
    const platform::DateTime now = utcNow();
    const DayStamp::Check c = DayStamp::check(*s, DayStamp::Pair::Bilet, now);
    if (logAlways || c.elapsed)
        logLine("Bilet c = " + std::to_string(c.now) + " s = " + std::to_string(c.last) +
                " c - s = " + std::to_string(std::int64_t{c.now} - std::int64_t{c.last}));
    if (!c.elapsed) return false;
    DayStamp::save(*s, DayStamp::Pair::Bilet, now);
    s->setInt(PrefsKeys::kCountBileti, kMaxBilet);
    s->setInt(PrefsKeys::kAdsBilet, 1);
    bilet = kMaxBilet;
    showBilet();
    timerBilet = kBiletRecheck;
    return true;
}

// ------------------------------------------------------------------------------------------ controls

void LobyGonkiManager::startGonka() {
    if (closeOpenPanel()) return;
    vosprZvuk(kSoundStart);
    // Without the race scene a ticket would be spent on nothing.
    if (!raceExists()) return;
    // The ticket is taken off and stored before the scene changes, so leaving the race early does
    // not give it back. The video offer comes into play only at 0 tickets.
    if (bilet > 0) {
        --bilet;
        if (platform::SettingsStore* s = store()) s->setInt(PrefsKeys::kCountBileti, bilet);
        loadRace();
    } else if (uslAdsWatch) {
        vosprZvuk(kSoundStart);
        engine::show(panelAds, true);
        isPanel = kPanelAds;
    }
}

// Returns true even when closing a prize has opened the next one, so a single press never both
// closes a panel and starts a race or leaves the lobby.
bool LobyGonkiManager::closeOpenPanel() {
    if (isPanel == kPanelAds)
        closePanelAds();
    else if (isPanel == kPanelPriz)
        closePriz();
    else
        return false;
    return true;
}

void LobyGonkiManager::watchAdsVideo() {
    showStartFace(false);
    engine::show(panelAds, false);
    isPanel = kPanelNone;
    // Taken back before the advert starts, so another press on start does not reopen the offer at
    // once; fixedUpdate sets it again if the conditions still hold.
    uslAdsWatch = false;
    if (zagruzka) zagruzka->showRewardAds(LoadingObject::kRewardRace);
}

void LobyGonkiManager::onPodtvBuyVideo() {
    // Ends the offer until the next refill. No ticket is taken, as the video is offered only at 0
    // tickets.
    if (platform::SettingsStore* s = store()) s->setInt(PrefsKeys::kAdsBilet, 0);
    loadRace();
}

void LobyGonkiManager::closePanelAds() {
    vosprZvuk(kSoundClose);
    engine::show(panelAds, false);
    isPanel = kPanelNone;
}

void LobyGonkiManager::cancel() {
    if (closeOpenPanel()) return;
    vosprZvuk(kSoundClose);
    engine().loadScene(kStartScene);
}

void LobyGonkiManager::inputNick() {
    if (!vvod) return;
    // A rejected name is replaced in the field by the last accepted one, and nothing is stored.
    if (!filter::getRecenz(vvod->text)) {
        vvod->text = nickname;
        return;
    }
    nickname = vvod->text;
    if (platform::SettingsStore* s = store()) s->setString(PrefsKeys::kNickname, nickname);
}

// ------------------------------------------------------------------------------------------ shared

platform::SettingsStore* LobyGonkiManager::store() const {
    return engine().service<platform::SettingsStore>();
}

platform::DateTime LobyGonkiManager::utcNow() const {
    const platform::Clock* c = engine().service<platform::Clock>();
    return c ? c->utcNow() : fallbackClock().utcNow();
}

void LobyGonkiManager::logLine(const std::string& line) const {
    engine().log().info(line);
}

void LobyGonkiManager::vosprZvuk(int c) {
    // An index outside 0..2, a missing audio source or an empty clip name means silence, so
    // callers need no checks of their own.
    if (c < 0 || c >= kSoundCount || !audio) return;
    const std::string& clip = audioClip[static_cast<std::size_t>(c)];
    if (!clip.empty()) audio->playOneShot(clip);
}

bool LobyGonkiManager::cloudServicesAvailable() const {
    // Needs all three: the loading object, its permission to use the cloud, and a records store
    // service.
    return zagruzka && zagruzka->cloudServicesUsable() && engine().service<platform::RecordsStore>();
}

bool LobyGonkiManager::raceExists() const {
    return engine().hasScene(kGonkiScene);
}

void LobyGonkiManager::setStartUsable(bool on) {
    // Whichever rule asks, the button never becomes usable without the race scene.
    if (butStart) butStart->interactable = on && raceExists();
}

void LobyGonkiManager::showFlags() {
    // One flag more for every prize the points have reached.
    const int reached = std::min(ochki, kMaxOchki) / kPrizes[0].ochki;
    for (std::size_t i = 0; i < imFlag.size(); ++i)
        if (imFlag[i]) imFlag[i]->color = static_cast<int>(i) <= reached ? yellow : kWhite;
}

void LobyGonkiManager::showProgress() {
    // The 45 is written out in the text; a change of kMaxOchki has to be made here as well.
    if (countProgress) countProgress->text = std::to_string(ochki) + "/45";
    if (progressImage)
        progressImage->fillAmount =
            std::clamp(static_cast<float>(ochki) / static_cast<float>(kMaxOchki), 0.0f, 1.0f);
    showFlags();
}

void LobyGonkiManager::showNextPrize() {
    // After the third prize lastPrize is 3, one past the table, so the label keeps its text until
    // the new cycle sets it back to 0.
    if (countPriz && lastPrize >= 0 && lastPrize < kPrizeCount)
        countPriz->text = kPrizes[static_cast<std::size_t>(lastPrize)].amountText;
}

void LobyGonkiManager::showBilet() {
    // The 4 is written out here and has to follow kMaxBilet.
    if (countBilet) countBilet->text = std::to_string(bilet) + "/4";
}

// The two faces share one button, so exactly one set is shown: text and picture for a ticket
// start, or the three video objects.
void LobyGonkiManager::showStartFace(bool video) {
    engine::show(tStart, !video);
    engine::show(imStart, !video);
    engine::show(tVideo, video);
    engine::show(tWatch, video);
    engine::show(imVideo, video);
}

void LobyGonkiManager::loadRace() {
    if (!raceExists()) {
        logLine(std::string("lobby: scene \"") + kGonkiScene + "\" is not part of this build");
        return;
    }
    engine().loadScene(kGonkiScene);
}

int LobyGonkiManager::readClamped(const char* key, int value, int lo, int hi) const {
    // Guards against a stored value out of range, such as 9 tickets, which becomes 4. The stored
    // value itself is left as it is.
    const int v = std::clamp(value, lo, hi);
    if (v != value)
        logLine(std::string("lobby: stored \"") + key + "\" = " + std::to_string(value) +
                " is out of range " + std::to_string(lo) + ".." + std::to_string(hi) + ", using " +
                std::to_string(v));
    return v;
}

}  // namespace game
