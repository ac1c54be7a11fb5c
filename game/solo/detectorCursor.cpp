// The focus detector on UI controls of the solo run.
#include "game/solo/detectorCursor.h"

#include "game/solo/GameManager.h"

namespace game {

void detectorCursor::setFocus(bool focus) {
    if (GameManager* gm = GameManager::instance(engine())) gm->cursorFocus = focus;
}

}  // namespace game
