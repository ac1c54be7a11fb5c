// The name label's camera and run gate, from the room's run manager.
#include "game/online/forTextScript.h"

#include "engine/Engine.h"
#include "game/online/GameOnlineManager.h"

namespace game {

void forTextScript::start() {
    engine::Engine& e = engine();
    if (const GameOnlineManager* gm = RunHost::of<GameOnlineManager>(e)) {
        if (gm->camTransform) tr = gm->camTransform;
        isRunning = [&e] {
            const GameOnlineManager* m = RunHost::of<GameOnlineManager>(e);
            return m && m->isStartGame && !m->isEndGame;
        };
    }
    forGameTextScript::start();
}

void forTextScript::update() {
    forGameTextScript::update();
    if (!tr || (isRunning && !isRunning())) return;
    // A place in the satellite's own frame would swing to its side as it turns away from the camera.
    if (const engine::Transform* sat = transform().parent())
        transform().setPosition(sat->position() + tr->up() * kLift - tr->forward() * kToCamera);
}

}  // namespace game
