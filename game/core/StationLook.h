// A station's object as the solo run and the race build it (the room's come from the same table): the
// mast, its upright capsule trigger, and the beacon lamp on top glowing in the mode's colour.
#pragma once

#include <string>

#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"

namespace game::stationLook {

// The station `name` (tag "vishka") with a trigger of `radius` and `height`; `lamp`, when given,
// receives the beacon's lamp.
engine::GameObject& build(engine::Engine& e, const std::string& name, float radius, float height,
                          engine::Vec3 glow, engine::MeshRenderer** lamp = nullptr);

}  // namespace game::stationLook
