// The race "GonkiScene": the turned Earth, the recharge towers, the player's satellite with its camera
// and light, three ghost slots, the records store link, the HUD (coins, map, battery, pause, countdown,
// hints, waiting image) and the finish, results, pause and quit panels, run by GameGonkiManager, which
// builds the route itself once it knows the route number.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void buildGonkiScene(engine::Engine& engine);

}  // namespace game
