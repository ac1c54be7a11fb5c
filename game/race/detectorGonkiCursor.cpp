// The race HUD's touch guard.
#include "game/race/detectorGonkiCursor.h"

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/race/RaceManagerHooks.h"

namespace game {

void detectorGonkiCursor::awake() {
    auto* h = getComponent<engine::UIPointerHandler>();
    if (!h) h = &gameObject().addComponent<engine::UIPointerHandler>();
    // Keep whatever else the area does on a press.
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

void detectorGonkiCursor::onDestroy() {
    // An area that goes while pressed must not leave the race deaf to taps.
    if (down_) onPointerUp();
}

void detectorGonkiCursor::onPointerDown() {
    down_ = true;
    tell(true);
}

void detectorGonkiCursor::onPointerUp() {
    down_ = false;
    tell(false);
}

void detectorGonkiCursor::tell(bool focus) {
    RaceManagerHooks* hooks = engine().service<RaceManagerHooks>();
    if (hooks && hooks->setCursorFocus) hooks->setCursorFocus(focus);
}

}  // namespace game
