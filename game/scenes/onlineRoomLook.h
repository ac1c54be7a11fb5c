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

// Dresses what the room scene built (its board and results panel) on canvas `cv`.
void dressOnlineRoom(UiBuilder& b, engine::GameObject& cv, GameOnlineManager& gm, LanguageScript2& lang);

}  // namespace game
