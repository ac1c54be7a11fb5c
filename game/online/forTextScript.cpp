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

}  // namespace game
