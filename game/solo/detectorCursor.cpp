// The focus detector on UI controls of the solo run.
#include "game/solo/detectorCursor.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "game/solo/GameManager.h"

namespace game {

void detectorCursor::awake() {
    auto* h = getComponent<engine::UIPointerHandler>();
    if (!h) h = &gameObject().addComponent<engine::UIPointerHandler>();
    // Keep whatever else the control does on a press.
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

void detectorCursor::onDestroy() {
    // A control that goes while pressed must not leave the run deaf to taps.
    if (down_) onPointerUp();
}

void detectorCursor::onPointerDown() {
    down_ = true;
    if (GameManager* gm = GameManager::instance(engine())) gm->cursorFocus = true;
}

void detectorCursor::onPointerUp() {
    down_ = false;
    if (GameManager* gm = GameManager::instance(engine())) gm->cursorFocus = false;
}

}  // namespace game
