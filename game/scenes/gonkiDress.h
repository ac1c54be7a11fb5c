// The race's presentation over the scene the race builder makes: see-through ghosts in colours of their
// own, the pilots' name tags, the race HUD and its cues, the finish banner, and the points and prize
// line of the results, with the presenter that drives them.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class GameGonkiManager;
class LanguageScript5;
class UiBuilder;

void dressGonkiScene(UiBuilder& b, engine::GameObject& canvas, GameGonkiManager& gm, LanguageScript5& lang);

}  // namespace game
