#include "game/core/TextBinder.h"

#include "engine/Engine.h"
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
    lang = TextTable::chooseLang(e.service<platform::SettingsStore>(), e.service<platform::SystemServices>(),
                                 lang, [&e](const std::string& m) { e.log().warning(m); });
}

}  // namespace game
