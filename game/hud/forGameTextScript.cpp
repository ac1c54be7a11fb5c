// Turning a caption with the camera.
#include "game/hud/forGameTextScript.h"

#include "engine/Engine.h"

namespace game {

void forGameTextScript::start() {
    if (tr) return;
    if (engine::GameObject* cam = engine().findWithTag("MainCamera")) tr = &cam->transform();
}

void forGameTextScript::update() {
    if (!tr || (isRunning && !isRunning())) return;
    transform().setEulerAngles(tr->eulerAngles());
}

}  // namespace game
