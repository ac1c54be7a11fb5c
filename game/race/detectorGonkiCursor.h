// detectorGonkiCursor: sits on a screen area of the race HUD and holds the race manager's
// `cursorFocus` while a finger is down on it, so that touch neither steers nor starts the countdown.
#pragma once

#include "engine/Component.h"

namespace game {

class detectorGonkiCursor : public engine::Component {
public:
    // Hooks itself to the object's pointer handler (adding one if the object has none).
    void awake() override;
    void onDestroy() override;

    void onPointerDown();
    void onPointerUp();

private:
    void tell(bool focus);
    bool down_ = false;
};

}  // namespace game
