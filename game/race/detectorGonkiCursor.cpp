// The race HUD's touch guard.
#include "game/race/detectorGonkiCursor.h"

#include "engine/Engine.h"
#include "game/race/RaceManagerHooks.h"

namespace game {

void detectorGonkiCursor::setFocus(bool focus) {
    RaceManagerHooks* hooks = engine().service<RaceManagerHooks>();
    if (hooks && hooks->setCursorFocus) hooks->setCursorFocus(focus);
}

}  // namespace game
