// The panels the run scenes share, built once and configured per scene by its palette and its figure
// row: the game-over card's head, the results card's figures, the quit question, and the two turn
// hints. Each creates its objects in the order the scenes always have.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"

namespace game {

class LanguageScript2;
class ResultsPanel;
class RunHost;
class UiBuilder;

namespace runpanels {

using Action = std::function<void()>;

// A control's call on the run host of the engine (none while no run stands).
Action hostCall(engine::Engine& e, void (RunHost::*fn)());

// A run scene's first objects: its run manager, then its texts ("LanguageScript").
template <class Manager, class Texts>
struct RunObjects {
    Manager& manager;
    Texts& texts;
};
template <class Manager, class Texts>
RunObjects<Manager, Texts> runObjects(engine::Engine& e, const char* managerName) {
    Manager& manager = e.createObject(managerName).template addComponent<Manager>();
    Texts& texts = e.createObject("LanguageScript").template addComponent<Texts>();
    return {manager, texts};
}

// A scene's look for its panels.
struct Look {
    engine::Vec4 white, gold, green, blue, grey, red;
    // A figure row on `card` at height `y`: its label (returned in `labelOut`) and its value.
    std::function<engine::UIText&(UiBuilder& b, engine::GameObject& card, const std::string& labelName,
                                  const std::string& valueName, float y, engine::UIText*& labelOut)>
        row;
};

// What a game-over card shows: the cause's icon and title.
struct GameOverHead {
    engine::UIImage*& image;
    engine::UIText*& title;
};
void gameOverHead(UiBuilder& b, engine::GameObject& card, const Look& look, GameOverHead out);
// The card's OK button at `at`.
engine::GameObject& okButton(UiBuilder& b, engine::GameObject& card, const Look& look, engine::Vec2 at,
                             Action ok);

// The results card's title, its five figures, the total and the hidden "×2" badge beside it.
void resultsFigures(UiBuilder& b, engine::GameObject& card, const Look& look, ResultsPanel& panel,
                    LanguageScript2& lang);

// The quit question on its card: the question, a way back to the pause and the way out of the game.
struct QuitCard {
    const char* cancelName;
    const char* exitName;
    const char* exitText;
    engine::UIText*& question;
    engine::UIText*& cancelText;
    engine::UIText*& exitLabel;
};
void quitQuestion(UiBuilder& b, engine::GameObject& card, const Look& look, QuitCard names);

// The "MOVE LEFT" and "MOVE RIGHT" hints ("podskLeft", "podskRight") either side of the screen, hidden;
// `upright` moves them in on an upright screen.
struct TurnHints {
    engine::GameObject*& left;
    engine::GameObject*& right;
    engine::UIText*& leftText;
    engine::UIText*& rightText;
};
// The move hints; upright they stand along the foot, `uprightFromBottom` over the safe area's foot.
void turnHints(UiBuilder& b, engine::GameObject& canvas, engine::Vec4 white, float uprightFromBottom,
               TurnHints out);

}  // namespace runpanels
}  // namespace game
