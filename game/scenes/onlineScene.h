// The room scene "OnlineScene": the globe, the camera and light that join the local satellite, the
// templates of the networked satellite and saucer, and the panel that leads back to the lobby or the
// menu, run by OnlineManager and GameOnlineManager.
#pragma once

namespace engine {
class Engine;
}

namespace game {

// The spawn keys every client knows the templates by.
inline constexpr const char* kPlayerTemplate = "Player";
inline constexpr const char* kTarelkaTemplate = "Tarelka";

void buildOnlineScene(engine::Engine& engine);

}  // namespace game
