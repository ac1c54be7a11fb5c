// detectorCursor: sits on a UI control (pause button, panel buttons) and holds the solo run manager's
// `cursorFocus` while a finger is down on it, so that press neither starts the run nor steers.
#pragma once

#include "game/core/CursorFocusDetector.h"

namespace game {

class detectorCursor : public CursorFocusDetector {
protected:
    void setFocus(bool focus) override;
};

}  // namespace game
