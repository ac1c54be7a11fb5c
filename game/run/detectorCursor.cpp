/*
 * Passes each focus change to the run host, if there is one.
 */
#include "game/run/detectorCursor.h"

#include "game/run/RunHost.h"

namespace game {

void detectorCursor::setFocus(bool focus) {
    if (RunHost* run = RunHost::of(engine())) run->cursorFocus = focus;
}

}  // namespace game
