// The online lobby scene "LobyScene": the loading object, the turning Earth behind the lobby's card
// (the connection's status, the players online, the nickname), the start and back buttons and the
// coins, run by LobyManager.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void buildLobyScene(engine::Engine& engine);

}  // namespace game
