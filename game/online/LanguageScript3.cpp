// The online lobby's text tables and their elements.
#include "game/online/LanguageScript3.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

// Loads nine text pairs by key at construction, so they are filled before writeTexts pairs five
// texts with their screen elements.
LanguageScript3::LanguageScript3() {
    readTables(kComponent, {{&start, "start"},
                            {&cancel, "cancel"},
                            {&plaing, "plaing"},
                            {&users, "users"},
                            {&connected, "connected"},
                            {&disabled, "disabled"},
                            {&erore, "erore"},
                            {&goGame, "goGame"},
                            {&search, "search"}});
}

void LanguageScript3::writeTexts() {
    // bots is missing from the constructor's key list: its two texts come from the member's
    // initialiser, so editing the shared table does not change them.
    putTexts(
        {{t_start, &start}, {t_cancel, &cancel}, {t_plaing, &plaing}, {t_users, &users}, {t_bots, &bots}});
}

}  // namespace game
