/*
 * Connects a scene's text component to the shared text table. awake() settles the language before
 * writeTexts() runs, because putTexts() resolves each pair through get(), which reads `lang` at
 * that moment.
 */
#include "game/core/TextBinder.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

void TextBinder::awake() {
    pickLang();
    writeTexts();
}

void TextBinder::pickLang() {
    if (langChosen_) return;
    langChosen_ = true;
    engine::Engine& e = engine();
    // The current `lang` goes in as the preset, so a scene must assign its own before the first
    // call for it to count here.
    lang = TextTable::chooseLang(e.service<platform::SettingsStore>(), e.service<platform::SystemServices>(),
                                 lang, [&e](const std::string& m) { e.log().warning(m); });
}

void TextBinder::readTables(const char* component,
                            std::initializer_list<std::pair<Pair*, const char*>> tables) {
    const TextTable& tt = TextTable::instance();
    for (const auto& [pair, table] : tables) *pair = tt.pair(component, table);
}

void TextBinder::putTexts(std::initializer_list<std::pair<engine::UIText*, const Pair*>> texts) const {
    for (const auto& [text, pair] : texts)
        if (text) text->text = get(*pair);
}

void TextBinder::dumpState(engine::StateDump& out) const {
    out.add("lang", lang);
}

}  // namespace game
