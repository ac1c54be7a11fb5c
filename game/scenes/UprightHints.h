// Where the flight's hints go on an upright phone. The satellite flies a little above the middle with
// the ghosts of a race starting just behind it, so the hints keep to the lower part of the screen:
// the move hints side by side along the foot, over the thumbs that do what they say, and the solo
// run's first hints above them.
#pragma once

#include "engine/MathUtil.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game::upright {

// A move hint on its side of the screen, its foot `fromBottom` canvas units over the safe area's foot
// (more where something else runs along the foot).
void placeMoveHint(engine::GameObject& hint, bool right, float fromBottom = 40);
// A box centred across the screen, its foot `fromBottom` over the safe area's foot.
void placeOverFoot(engine::GameObject& box, engine::Vec2 size, float fromBottom);

}  // namespace game::upright
