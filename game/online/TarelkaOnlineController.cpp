#include "game/online/TarelkaOnlineController.h"

#include "engine/Engine.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"

namespace game {

bool TarelkaOnlineController::isMine() const {
    return netView && netView->isMine;
}

void TarelkaOnlineController::start() {
    if (!netView) netView = getComponent<NetView>();
    // The master client's own saucer is set by the run manager when it spawns it.
    GameOnlineManager* gm = GameOnlineManager::instance(engine());
    if (gm && !gm->tarelka) gm->tarelka = &gameObject();
}

void TarelkaOnlineController::onDestroy() {
    if (GameOnlineManager* gm = GameOnlineManager::instance(engine())) gm->tarelkaGone(gameObject());
}

}  // namespace game
