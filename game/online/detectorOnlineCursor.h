// detectorOnlineCursor: sits on a UI control of the room scene and holds the run manager's
// `cursorFocus` while a finger is down on it, so that press does not steer the satellite.
#pragma once

#include "game/core/CursorFocusDetector.h"

namespace game {

class detectorOnlineCursor : public CursorFocusDetector {
protected:
    void setFocus(bool focus) override;
};

}  // namespace game
