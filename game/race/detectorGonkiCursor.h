// detectorGonkiCursor: sits on a screen area of the race HUD and holds the race manager's
// `cursorFocus` while a finger is down on it, so that touch neither steers nor starts the countdown.
#pragma once

#include "game/core/CursorFocusDetector.h"

namespace game {

class detectorGonkiCursor : public CursorFocusDetector {
protected:
    void setFocus(bool focus) override;
};

}  // namespace game
