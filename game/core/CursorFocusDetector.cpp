// The pointer hooks of the run scenes' focus detectors.
#include "game/core/CursorFocusDetector.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace game {

void CursorFocusDetector::awake() {
    auto* h = getComponent<engine::UIPointerHandler>();
    if (!h) h = &gameObject().addComponent<engine::UIPointerHandler>();
    // The earlier callbacks are copied before being replaced; each new one calls its copy first,
    // then updates the focus.
    auto prevDown = h->onPointerDown;
    auto prevUp = h->onPointerUp;
    h->onPointerDown = [this, prevDown] {
        if (prevDown) prevDown();
        onPointerDown();
    };
    h->onPointerUp = [this, prevUp] {
        if (prevUp) prevUp();
        onPointerUp();
    };
}

void CursorFocusDetector::onDestroy() {
    // Only a press still held is released here, so destroying an idle detector does not clear a
    // focus that another one has set.
    if (down_) onPointerUp();
}

void CursorFocusDetector::onPointerDown() {
    down_ = true;
    setFocus(true);
}

void CursorFocusDetector::onPointerUp() {
    down_ = false;
    setFocus(false);
}

}  // namespace game
