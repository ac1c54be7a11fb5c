// dopOnlineScriptRacket: the rocket launcher the room's saucer carries. Each satellite copy holds a
// reference to it once the saucer is known; the launches themselves come with the battle's rules.
#pragma once

#include "engine/Component.h"

namespace game {

class dopOnlineScriptRacket : public engine::Component {};

}  // namespace game
