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

void Input::restoreMouseButton(int button, bool held, bool down, bool up) {
    if (button < 0 || button >= 3) return;
    const auto b = static_cast<std::size_t>(button);
    mouseHeld_[b] = held;
    mouseDown_[b] = down;
    mouseUp_[b] = up;
}

void Input::restoreKey(Key k, bool held, bool down, bool up) {
    const auto i = idx(k);
    if (i >= held_.size()) return;
    held_[i] = held;
    down_[i] = down;
    up_[i] = up;
}

void Input::endFrame() {
    mouseDown_ = {};
    mouseUp_ = {};
    down_ = {};
    up_ = {};
    text_.clear();
}

}  // namespace engine
