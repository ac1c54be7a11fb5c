// The race's text tables and their elements.
#include "game/race/LanguageScript5.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

// Loads the race's texts into pairs at construction, and writeTexts then binds those pairs to the
// elements on screen. The keys given to readTables must match the names in the shared text table.
LanguageScript5::LanguageScript5() {
    readTables(kComponent, {{&quit_game, "quit_game"},
                            {&cancel, "cancel"},
                            {&exit, "exit"},
                            {&tap_start, "tap_start"},
                            {&left, "left"},
                            {&right, "right"},
                            {&finish, "finish"},
                            {&time, "time"},
                            {&coins, "coins"},
                            {&cities, "cities"},
                            {&best, "best"},
                            {&pause, "pause"},
                            {&pause_big, "pause_big"},
                            {&go_menu, "go_menu"}});
}

// Fourteen texts serve twenty elements: exit and finish are used twice, time and cities three
// times, so changing one of them changes each place it appears. pause and pause_big are separate
// texts, each with one element.
void LanguageScript5::writeTexts() {
    putTexts({{t_quit, &quit_game}, {t_cancel, &cancel}, {t_exite, &exit},       {t_exite2, &exit},
              {t_tap, &tap_start},  {t_left, &left},     {t_right, &right},      {t_finish, &finish},
              {t_finish2, &finish}, {t_time, &time},     {t_time2, &time},       {t_time3, &time},
              {t_coins, &coins},    {t_citi, &cities},   {t_citi2, &cities},     {t_citi3, &cities},
              {t_best, &best},      {t_pause, &pause},   {t_pause2, &pause_big}, {t_go_menu, &go_menu}});
}

}  // namespace game
