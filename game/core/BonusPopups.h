// The bonus pop-ups of the run HUDs (the solo run and the room): "+ n" under the damage bar for a
// moment, hidden together a little later, except the "rocket close" one while it still plays.
#pragma once

#include <span>

namespace engine {
class Animator;
class GameObject;
class UIText;
}  // namespace engine

namespace game::bonusPopups {

// Writes the pay into the pop-up and shows it when it is not up yet: true then, and the caller
// schedules the hiding.
bool show(engine::GameObject* pop, engine::UIText* text, engine::Animator* anim, int pay);

// Hides the pop-ups that are up, but not one whose animator still plays "bonusRacketRyadom".
void hide(std::span<engine::GameObject* const> pops, std::span<engine::Animator* const> anims);

}  // namespace game::bonusPopups
