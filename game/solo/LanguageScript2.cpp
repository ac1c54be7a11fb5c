// The run scenes' text tables and their elements.
#include "game/solo/LanguageScript2.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

// Carries the run scenes' captions from the shared text table to the screen in two stages. The
// constructor fills the pairs, so they are ready before an element is written. writeTexts later
// matches those pairs with the element pointers, which the scene has to set first, because t_tap
// also decides which set of captions is written.
LanguageScript2::LanguageScript2() {
    // Each row gives a pair's address and the key it is read under. The key has to match the
    // table's spelling, so "restatr" and "doubl" can't be corrected here alone.
    readTables(kComponent, {{&quit_game, "quit_game"},
                            {&cancel, "cancel"},
                            {&exit, "exit"},
                            {&video_ads, "video_ads"},
                            {&tap_start, "tap_start"},
                            {&hint_stations, "hint_stations"},
                            {&hint_rockets, "hint_rockets"},
                            {&left, "left"},
                            {&right, "right"},
                            {&results, "results"},
                            {&time, "time"},
                            {&coins, "coins"},
                            {&rockets, "rockets"},
                            {&hit, "hit"},
                            {&bonus, "bonus"},
                            {&total_coins, "total_coins"},
                            {&go_menu, "go_menu"},
                            {&restatr, "restatr"},
                            {&doubl, "doubl"},
                            {&pause_big, "pause_big"},
                            {&pause, "pause"},
                            {&racket_ryadom, "racket_ryadom"},
                            {&sbil_sputnik, "sbil_sputnik"},
                            {&sbil_racket, "sbil_racket"},
                            {&sec_poleta, "sec_poleta"}});
}

// Writes the captions common to both runs, then one of two further sets chosen by isSolo(). With
// t_tap left null, the pause and quit captions are skipped and t_bonus_sputnik is written instead.
void LanguageScript2::writeTexts() {
    // A pair may feed two elements: in the solo run `time` goes to t_time here and to t_time2
    // below, so one table entry changes both.
    putTexts({{t_watch, &video_ads},
              {t_hint_stations, &hint_stations},
              {t_hint_rockets, &hint_rockets},
              {t_left, &left},
              {t_right, &right},
              {t_result, &results},
              {t_time, &time},
              {t_coins, &coins},
              {t_rocket, &rockets},
              {t_hit, &hit},
              {t_bonus, &bonus},
              {t_total, &total_coins},
              {t_go_menu, &go_menu},
              {t_restart, &restatr},
              {t_double, &doubl},
              {t_bonus_ryadom, &racket_ryadom},
              {t_bonus_racket, &sbil_racket},
              {t_bonus_vremya, &sec_poleta}});
    // The solo run has the tap-to-start hint, the pause and the quit question; the room has none of
    // them, and a pop-up for a satellite brought down.
    if (isSolo())
        putTexts({{t_quit, &quit_game},
                  {t_cancel, &cancel},
                  {t_exit, &exit},
                  {t_tap, &tap_start},
                  {t_time2, &time},
                  {t_coins2, &coins},
                  {t_rocet2, &rockets},
                  {t_hit2, &hit},
                  {t_bonus2, &bonus},
                  {t_total2, &total_coins},
                  {t_go_menu2, &go_menu},
                  {t_restart2, &restatr},
                  {t_pause2, &pause_big},
                  {t_pause, &pause}});
    else
        putTexts({{t_bonus_sputnik, &sbil_sputnik}});
}

}  // namespace game
