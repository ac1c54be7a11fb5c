// The race's text tables and their elements.
#include "game/race/LanguageScript5.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

LanguageScript5::LanguageScript5() {
    const TextTable& tt = TextTable::instance();
    auto g = [&tt](const char* table) { return tt.pair(kComponent, table); };
    quit_game = g("quit_game");
    cancel = g("cancel");
    exit = g("exit");
    tap_start = g("tap_start");
    left = g("left");
    right = g("right");
    finish = g("finish");
    time = g("time");
    coins = g("coins");
    cities = g("cities");
    best = g("best");
    pause = g("pause");
    pause_big = g("pause_big");
    go_menu = g("go_menu");
}

void LanguageScript5::writeTexts() {
    auto put = [this](engine::UIText* t, const Pair& p) {
        if (t) t->text = get(p);
    };
    put(t_quit, quit_game);
    put(t_cancel, cancel);
    put(t_exite, exit);
    put(t_exite2, exit);
    put(t_tap, tap_start);
    put(t_left, left);
    put(t_right, right);
    put(t_finish, finish);
    put(t_finish2, finish);
    put(t_time, time);
    put(t_time2, time);
    put(t_time3, time);
    put(t_coins, coins);
    put(t_citi, cities);
    put(t_citi2, cities);
    put(t_citi3, cities);
    put(t_best, best);
    put(t_pause, pause);
    put(t_pause2, pause_big);
    put(t_go_menu, go_menu);
}

void LanguageScript5::dumpState(engine::StateDump& out) const {
    out.add("lang", lang);
}

}  // namespace game
