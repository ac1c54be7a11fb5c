// detectorCursor: sits on a UI control (the pause button, a panel's buttons, the race HUD) and holds its
// run's `cursorFocus` while a finger is down on it, so that press neither starts the run nor steers.
// One detector for every mode: it tells the engine's run host. The room and the race call it by their
// own names.
#pragma once

#include "game/core/CursorFocusDetector.h"

namespace game {

class detectorCursor : public CursorFocusDetector {
protected:
    void setFocus(bool focus) override;
};

using detectorOnlineCursor = detectorCursor;
using detectorGonkiCursor = detectorCursor;

}  // namespace game
