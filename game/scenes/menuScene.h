// The menu scene "startScene": the loading object, the turning Earth, the garage stage with the three
// models, and the start, garage and shop screens with their panels, run by StartManager.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void buildMenuScene(engine::Engine& engine);

}  // namespace game
