// The solo run "SAmpleScene": the globe, the satellite with its three models, the camera and light rig,
// the HUD and the panels, the texts and the sounds.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void buildSoloScene(engine::Engine& engine);

}  // namespace game
