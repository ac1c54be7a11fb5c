// The race's texts ("GonkiScene") in English and Russian.
#pragma once

#include "engine/Component.h"
#include "game/core/TextBinder.h"

namespace engine {
class UIText;
}

namespace game {

// Holds the texts and the labels that show them side by side; nothing in this declaration ties a
// label to a text, that is left to writeTexts.
class LanguageScript5 : public TextBinder {
public:
    // RacePresenter::text spells this same string as a literal in its lookups, so a rename here
    // does not reach it.
    static constexpr const char* kComponent = "LanguageScript5";

    // Reads its tables from the shared text table (TextTableError when one is missing).
    LanguageScript5();

    void writeTexts() override;

    // Fewer pairs than there are labels below, so the two lists do not match one to one.
    Pair quit_game, cancel, exit, tap_start, left, right, finish, time, coins, cities, best, pause, pause_big,
        go_menu;

    // Plain pointers, null until assigned; the class declares no destructor that would free them.
    engine::UIText* t_quit = nullptr;
    engine::UIText* t_cancel = nullptr;
    engine::UIText* t_exite = nullptr;
    engine::UIText* t_exite2 = nullptr;
    engine::UIText* t_tap = nullptr;
    engine::UIText* t_left = nullptr;
    engine::UIText* t_right = nullptr;
    engine::UIText* t_finish = nullptr;
    engine::UIText* t_finish2 = nullptr;
    engine::UIText* t_time = nullptr;
    engine::UIText* t_time2 = nullptr;
    engine::UIText* t_time3 = nullptr;
    engine::UIText* t_coins = nullptr;
    engine::UIText* t_citi = nullptr;
    engine::UIText* t_citi2 = nullptr;
    engine::UIText* t_citi3 = nullptr;
    engine::UIText* t_best = nullptr;
    engine::UIText* t_pause = nullptr;
    engine::UIText* t_pause2 = nullptr;
    engine::UIText* t_go_menu = nullptr;
};

}  // namespace game
