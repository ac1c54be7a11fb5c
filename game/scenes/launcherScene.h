// A plain launcher for "startScene" until the real menu arrives: the loading object, the title and the
// mode buttons (only the solo run can be started yet).
#pragma once

namespace engine {
class Engine;
}

namespace game {

void buildLauncherScene(engine::Engine& engine);

}  // namespace game
