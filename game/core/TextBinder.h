// TextBinder: what the text component of every scene does (the menu, the two lobbies, the three runs).
// Once the scene is built (awake, before any component's start reads a text) it takes the language,
// the stored choice or else the system's, and writes its texts from the text table into its elements.
#pragma once

#include <string>

#include "engine/Component.h"
#include "game/core/TextTable.h"

namespace game {

class TextBinder : public engine::Component {
public:
    using Pair = TextTable::Pair;  // 0 English, 1 Russian

    int lang = 0;  // 0 English, 1 Russian; the scene may preset it

    void awake() override;
    // Takes the language once; later calls keep it.
    void pickLang();
    // Writes every table's entry `lang` into its elements.
    virtual void writeTexts() = 0;
    // A table's entry in the current language.
    const std::string& get(const Pair& p) const { return TextTable::pick(p, lang); }

private:
    bool langChosen_ = false;
};

}  // namespace game
