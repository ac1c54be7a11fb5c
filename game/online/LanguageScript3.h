// The online lobby's texts ("LobyScene") in English and Russian. The last five tables are read by the
// lobby manager for its status line.
#pragma once

#include "engine/Component.h"
#include "game/core/TextBinder.h"

namespace engine {
class UIText;
}

namespace game {

class LanguageScript3 : public TextBinder {
public:
    static constexpr const char* kComponent = "LanguageScript3";

    // Reads its tables from the shared text table (TextTableError when one is missing).
    LanguageScript3();

    void writeTexts() override;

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
