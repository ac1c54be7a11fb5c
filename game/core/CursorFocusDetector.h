// What the focus detectors of the run scenes share: a component on a UI control or screen area that
// tells its run manager while a finger is down on it, so that the press neither starts the run nor
// steers. Each mode says in setFocus() whose `cursorFocus` that is.
#pragma once

#include "engine/Component.h"

namespace game {

class CursorFocusDetector : public engine::Component {
public:
    // Hooks itself to the object's pointer handler (adding one if the object has none), keeping
    // whatever else the control does on a press.
    void awake() override;
    // A control that goes while pressed must not leave the run deaf to taps.
    void onDestroy() override;

    void onPointerDown();
    void onPointerUp();

protected:
    virtual void setFocus(bool focus) = 0;

private:
    bool down_ = false;
};

}  // namespace game
