// Every scene of the game, registered by name with its builder.
#pragma once

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kStartScene = "startScene";
inline constexpr const char* kSoloScene = "SAmpleScene";

void registerScenes(engine::Engine& engine);

}  // namespace game
