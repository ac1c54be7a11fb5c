// TextBinder: what the text component of every scene does (the menu, the two lobbies, the three runs).
// Once the scene is built (awake, before any component's start reads a text) it takes the language,
// the stored choice or else the system's, and writes its texts from the text table into its elements.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"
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
    void dumpState(engine::StateDump& out) const override;

protected:
    // Each pair read from its table of `component` in the shared text table; throws TextTableError
    // when one is missing.
    static void readTables(const char* component,
                           std::initializer_list<std::pair<Pair*, const char*>> tables);
    // Each pair written in the current language into its element; an absent element is passed over.
    void putTexts(std::initializer_list<std::pair<engine::UIText*, const Pair*>> texts) const;

private:
    bool langChosen_ = false;
};

}  // namespace game
