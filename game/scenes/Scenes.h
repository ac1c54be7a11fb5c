// Every scene of the game, registered by name with its builder.
#pragma once

#include "game/core/SceneNames.h"

namespace engine {
class Engine;
}

namespace game {

void registerScenes(engine::Engine& engine);

}  // namespace game
