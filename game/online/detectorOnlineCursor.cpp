// The focus detector on UI controls of the room scene.
#include "game/online/detectorOnlineCursor.h"

#include "game/online/GameOnlineManager.h"

namespace game {

void detectorOnlineCursor::setFocus(bool focus) {
    if (GameOnlineManager* gm = GameOnlineManager::instance(engine())) gm->cursorFocus = focus;
}

}  // namespace game
