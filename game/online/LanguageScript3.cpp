// The online lobby's text tables and their elements.
#include "game/online/LanguageScript3.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

LanguageScript3::LanguageScript3() {
    const TextTable& tt = TextTable::instance();
    auto g = [&tt](const char* table) { return tt.pair(kComponent, table); };
    start = g("start");
    cancel = g("cancel");
    plaing = g("plaing");
    users = g("users");
    connected = g("connected");
    disabled = g("disabled");
    erore = g("erore");
    goGame = g("goGame");
    search = g("search");
}

void LanguageScript3::writeTexts() {
    auto put = [this](engine::UIText* t, const Pair& p) {
        if (t) t->text = get(p);
    };
    put(t_start, start);
    put(t_cancel, cancel);
    put(t_plaing, plaing);
    put(t_users, users);
    put(t_bots, bots);
}

void LanguageScript3::dumpState(engine::StateDump& out) const {
    out.add("lang", lang);
}

}  // namespace game
