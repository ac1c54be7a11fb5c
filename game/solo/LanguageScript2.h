// LanguageScript2: the texts of the solo run ("SAmpleScene") and of the online run in English and
// Russian, from the shared text table. Picks the language when the scene starts and writes each text
// into its element.
#pragma once

#include <string>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"
#include "game/core/TextBinder.h"

namespace game {

class LanguageScript2 : public TextBinder {
public:
    static constexpr const char* kComponent = "LanguageScript2";

    // Reads its tables from the shared text table (TextTableError when one is missing).
    LanguageScript2();

    Pair quit_game, cancel, exit, video_ads, tap_start, left, right, results, time, coins, rockets, hit,
        bonus, total_coins, go_menu, restatr, doubl, pause_big, pause, racket_ryadom, sbil_sputnik,
        sbil_racket, sec_poleta, hint_stations, hint_rockets;

    // The elements, set by the scene; the solo run has `t_tap`, the online run does not.
    engine::UIText* t_quit = nullptr;
    engine::UIText* t_cancel = nullptr;
    engine::UIText* t_exit = nullptr;
    engine::UIText* t_watch = nullptr;
    engine::UIText* t_tap = nullptr;
    engine::UIText* t_hint_stations = nullptr;
    engine::UIText* t_hint_rockets = nullptr;
    engine::UIText* t_left = nullptr;
    engine::UIText* t_right = nullptr;
    engine::UIText* t_result = nullptr;
    engine::UIText* t_time = nullptr;
    engine::UIText* t_time2 = nullptr;
    engine::UIText* t_coins = nullptr;
    engine::UIText* t_coins2 = nullptr;
    engine::UIText* t_rocket = nullptr;
    engine::UIText* t_rocet2 = nullptr;
    engine::UIText* t_hit = nullptr;
    engine::UIText* t_hit2 = nullptr;
    engine::UIText* t_bonus = nullptr;
    engine::UIText* t_bonus2 = nullptr;  // the pause panel's bonus row (solo)
    engine::UIText* t_total = nullptr;
    engine::UIText* t_total2 = nullptr;
    engine::UIText* t_go_menu = nullptr;
    engine::UIText* t_go_menu2 = nullptr;
    engine::UIText* t_restart = nullptr;
    engine::UIText* t_restart2 = nullptr;
    engine::UIText* t_double = nullptr;
    engine::UIText* t_pause2 = nullptr;
    engine::UIText* t_pause = nullptr;
    engine::UIText* t_bonus_ryadom = nullptr;
    engine::UIText* t_bonus_sputnik = nullptr;
    engine::UIText* t_bonus_racket = nullptr;
    engine::UIText* t_bonus_vremya = nullptr;

    void writeTexts() override;
    bool isSolo() const { return t_tap != nullptr; }
};

}  // namespace game
