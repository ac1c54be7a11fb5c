#include "engine/Input.h"

namespace engine {

void Input::setMouseButton(int button, bool held) {
    if (button < 0 || button >= 3) return;
    auto b = static_cast<std::size_t>(button);
    if (held && !mouseHeld_[b]) mouseDown_[b] = true;
    if (!held && mouseHeld_[b]) mouseUp_[b] = true;
    mouseHeld_[b] = held;
}

void Input::setPointer(Vec2 pos, bool held) {
    mousePosition = pos;
    setMouseButton(0, held);
    touchCount = held ? 1 : 0;
    touches.clear();
    if (held) touches.push_back(pos);
}

void Input::setKey(Key k, bool held) {
    auto i = idx(k);
    if (held && !held_[i]) down_[i] = true;
    if (!held && held_[i]) up_[i] = true;
    held_[i] = held;
}

void Input::endFrame() {
    mouseDown_ = {};
    mouseUp_ = {};
    down_ = {};
    up_ = {};
    text_.clear();
}

}  // namespace engine
