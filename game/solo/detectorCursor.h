// detectorCursor: sits on a UI control (pause button, panel buttons) and holds the solo run manager's
// `cursorFocus` while a finger is down on it, so that press neither starts the run nor steers.
#pragma once

#include "engine/Component.h"

namespace game {

class detectorCursor : public engine::Component {
public:
    // Hooks itself to the object's pointer handler (adding one if the object has none).
    void awake() override;
    void onDestroy() override;

    void onPointerDown();
    void onPointerUp();

private:
    bool down_ = false;
};

}  // namespace game
