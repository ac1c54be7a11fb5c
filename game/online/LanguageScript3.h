// The online lobby's texts ("LobyScene") in English and Russian. The last five tables are read by the
// lobby manager for its status line.
#pragma once

#include "engine/Component.h"
#include "game/core/TextTable.h"

namespace engine {
class UIText;
}

namespace game {

class LanguageScript3 : public engine::Component {
public:
    using Pair = TextTable::Pair;
    static constexpr const char* kComponent = "LanguageScript3";

    // Reads its tables from the shared text table; throws TextTableError when one is missing.
    LanguageScript3();

    // The table named `start` hides Component::start(), so the language is taken in awake(), which
    // runs once the scene is built, before any component's start().
    void awake() override;
    void dumpState(engine::StateDump& out) const override;

    void writeTexts();
    // A table's entry in the current language.
    const std::string& get(const Pair& p) const { return TextTable::pick(p, lang); }

    int lang = 0;

    Pair start, cancel, plaing, users;
    Pair bots{"Bots", "Боты"};
    // Read by the lobby manager.
    Pair connected, disabled, erore, goGame, search;

    engine::UIText* t_start = nullptr;
    engine::UIText* t_cancel = nullptr;
    engine::UIText* t_plaing = nullptr;
    engine::UIText* t_users = nullptr;
    engine::UIText* t_bots = nullptr;
};

}  // namespace game
