// The race's two end panels: the finish panel with this run and the bests before it, and the results
// table ranked by score with its progress points, the upload and the level-end event.
#include <algorithm>

#include "engine/Ui.h"
#include "game/core/LevelEndAnalytics.h"
#include "game/core/PrefsKeys.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/dopRaceScript.h"
#include "platform/SettingsStore.h"

namespace game {

// Closes a race in two steps. showPanelFinish marks the run as ended and shows this run beside the
// bests kept so far, then draws the next route. showPanelResults, which does nothing until the run
// is marked as ended, builds the player's record, ranks it among the opponents, pays progress
// points and logs the level end. Both steps read the same timer, tipeFinished and city count, so
// these must stay unchanged between the two panels.
int GameGonkiManager::citiesPassed() const {
    return raceScript ? raceScript->pos : 0;
}

// The best is kept per route and satellite. With no store it counts as 0, which getTime writes as
// "none".
std::string GameGonkiManager::bestTimeText() const {
    const platform::SettingsStore* store = engine().service<platform::SettingsStore>();
    const int best =
        store ? PrefsKeys::readIntOr(*store, PrefsKeys::timeTrassa(tipeTrassa, tipeSputnik), 0) : 0;
    return getTime(best);
}

std::string GameGonkiManager::bestCitiesText() const {
    const platform::SettingsStore* store = engine().service<platform::SettingsStore>();
    const int best =
        store ? PrefsKeys::readIntOr(*store, PrefsKeys::pointTrassa(tipeTrassa, tipeSputnik), 0) : 0;
    return best > 0 ? std::to_string(best) : "none";
}

void GameGonkiManager::showPanelFinish() {
    // The first ending wins: a later call must not replace the panel or draw another route.
    if (isEndGame) return;
    playAudio(kSoundPanel);
    isEndGame = true;
    onlyPanel(kPanelFinish);
    pauseGame();
    show(panelFinish, true);

    const int ms = static_cast<int>(timer * 1000.0);
    // Only a completed route has a time to show; the other endings pass 0 and so read "none".
    setText(tPFtime, getTime(tipeFinished == kCompleted ? ms : 0));
    setText(tPFcoins, std::to_string(coinsP));
    const int cities = citiesPassed();
    setText(tPFcities, cities > 0 ? std::to_string(cities) : "none");
    // The bests before this run: the upload from the results panel updates them.
    setText(tPFtimeB, bestTimeText());
    setText(tPFcitiesB, bestCitiesText());
    if (tipeFinished == kWrecked)
        setText(textPanelFinish, textGO[1]);
    else if (tipeFinished == kBatteryEmpty)
        setText(textPanelFinish, textGO[0]);

    // Drawn now, so leaving by the back key still races somewhere else next time.
    const int next = nextRoute(tipeTrassa, engine().random());
    // Only the stored setting moves on. tipeTrassa keeps the route just raced, which the upload
    // and the level-end event still need.
    if (platform::SettingsStore* store = engine().service<platform::SettingsStore>())
        store->setInt(PrefsKeys::kNextTrassa, next);
}

void GameGonkiManager::continueGameFail() {
    showPanelResults();
}

void GameGonkiManager::showPanelResults() {
    // Once per race: a second press must not pay the points or upload again.
    if (resultsShown_ || !isEndGame) return;
    resultsShown_ = true;
    engine::Engine& e = engine();
    playAudio(kSoundPanel);
    onlyPanel(kPanelFinish);
    show(panelFinish, false);
    show(panelResults, true);

    platform::SettingsStore* store = e.service<platform::SettingsStore>();
    const std::string name = PrefsKeys::readNickname(store, e.random());
    const int model = ballController ? ballController->tipeApparat : tipeSputnik;
    // Without a ball controller a fresh recorder builds the record, so the table still gets a
    // player's row.
    trassaClass record =
        ballController ? ballController->playerRecord(name, model, tipeFinished, timer, citiesPassed())
                       : TrassaRecorder{}.playerRecord(name, model, tipeFinished, timer, citiesPassed());
    // A timer of 149.9 is uploaded, 150.0 is not; either way the run is ranked below.
    if (timer < kUploadLimit && connect) connect->saveTrassa(record, tipeTrassa);

    protivn.push_back(record);
    // The lowest score comes first. The player was added last and the sort is stable, so a tie
    // leaves the player behind: 40, 55 and the player's 55 put the player in row 2.
    std::stable_sort(protivn.begin(), protivn.end(),
                     [](const trassaClass& a, const trassaClass& b) { return a.score < b.score; });
    for (std::size_t i = 0; i < kRows; ++i) {
        const bool has = i < protivn.size();
        for (auto* t : {tPRname[i], tPRtime[i], tPRcities[i]})
            if (t) show(&t->gameObject(), has);
        show(rowPlayer[i], has && protivn[i].isPlayer);
        if (!has) continue;
        const trassaClass& r = protivn[i];
        setText(tPRname[i], r.name);
        setText(tPRtime[i], getTime(r.time));
        setText(tPRcities[i], std::to_string(r.points));
        if (!r.isPlayer) continue;
        place = static_cast<int>(i);
        if (store) {
            // Rows 0 to 3 pay 3, 2, 1 and 0 points. The race count grows even when the last row
            // earns nothing.
            store->setInt(PrefsKeys::kOchkiGonki,
                          PrefsKeys::readIntOr(*store, PrefsKeys::kOchkiGonki, 0) + (3 - place));
            store->setInt(PrefsKeys::kCountGonkiForOchki,
                          PrefsKeys::readIntOr(*store, PrefsKeys::kCountGonkiForOchki, 0) + 1);
        }
    }
    // Logged after the loop, because place is only settled there.
    LevelEndAnalytics::logRace(e, tipeTrassa, record.time, record.points, record.tipeApparat, place);
}

}  // namespace game
