// The run scenes' text tables and their elements.
#include "game/solo/LanguageScript2.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

LanguageScript2::LanguageScript2() {
    const TextTable& tt = TextTable::instance();
    auto g = [&tt](const char* table) { return tt.pair(kComponent, table); };
    quit_game = g("quit_game");
    cancel = g("cancel");
    exit = g("exit");
    video_ads = g("video_ads");
    tap_start = g("tap_start");
    hint_stations = g("hint_stations");
    hint_rockets = g("hint_rockets");
    left = g("left");
    right = g("right");
    results = g("results");
    time = g("time");
    coins = g("coins");
    rockets = g("rockets");
    hit = g("hit");
    bonus = g("bonus");
    total_coins = g("total_coins");
    go_menu = g("go_menu");
    restatr = g("restatr");
    doubl = g("doubl");
    pause_big = g("pause_big");
    pause = g("pause");
    racket_ryadom = g("racket_ryadom");
    sbil_sputnik = g("sbil_sputnik");
    sbil_racket = g("sbil_racket");
    sec_poleta = g("sec_poleta");
}

void LanguageScript2::writeTexts() {
    auto put = [this](engine::UIText* t, const Pair& p) {
        if (t) t->text = get(p);
    };
    // The solo run has the tap-to-start hint; the online run has none.
    const bool solo = isSolo();
    if (solo) {
        put(t_quit, quit_game);
        put(t_cancel, cancel);
        put(t_exit, exit);
    }
    put(t_watch, video_ads);
    if (solo) put(t_tap, tap_start);
    put(t_hint_stations, hint_stations);
    put(t_hint_rockets, hint_rockets);
    put(t_left, left);
    put(t_right, right);
    put(t_result, results);
    put(t_time, time);
    if (solo) put(t_time2, time);
    put(t_coins, coins);
    if (solo) put(t_coins2, coins);
    put(t_rocket, rockets);
    if (solo) put(t_rocet2, rockets);
    put(t_hit, hit);
    if (solo) put(t_hit2, hit);
    put(t_bonus, bonus);
    if (solo) put(t_bonus2, bonus);
    put(t_total, total_coins);
    if (solo) put(t_total2, total_coins);
    put(t_go_menu, go_menu);
    if (solo) put(t_go_menu2, go_menu);
    put(t_restart, restatr);
    if (solo) put(t_restart2, restatr);
    put(t_double, doubl);
    if (solo) {
        put(t_pause2, pause_big);
        put(t_pause, pause);
    }
    put(t_bonus_ryadom, racket_ryadom);
    if (!solo) put(t_bonus_sputnik, sbil_sputnik);
    put(t_bonus_racket, sbil_racket);
    put(t_bonus_vremya, sec_poleta);
}

void LanguageScript2::dumpState(engine::StateDump& out) const {
    out.add("lang", lang);
}

}  // namespace game
