// The race lobby scene "LobyGonkiScene": the loading object, the turning Earth behind the lobby's card
// (coins, route, tickets, progress with its flags, nickname, start and back), the prize panel and the
// video offer, run by LobyGonkiManager.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void buildLobyGonkiScene(engine::Engine& engine);

}  // namespace game
