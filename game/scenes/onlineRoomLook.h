// The room's own looks over the room scene's HUD and panels: the ranking strip along the foot (a title,
// the board's track and the rank rows) and the room's results card (the place in the room, every pilot
// with their coins, the run's figures, the balance counting up, the doubling with its video icon).
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class GameOnlineManager;
class LanguageScript2;
class UiBuilder;

// The strip round the room scene's board, on canvas `cv`: built after the board and before the panels,
// which then cover it.
void dressRankStrip(UiBuilder& b, engine::GameObject& cv, GameOnlineManager& gm, LanguageScript2& lang);
// The room's results on the results panel the room scene built.
void dressRoomResults(UiBuilder& b, GameOnlineManager& gm, LanguageScript2& lang);

}  // namespace game
