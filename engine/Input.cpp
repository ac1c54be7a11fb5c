/*
 * Turns reported held states into press and release flags by comparing each report with the state
 * before it. The flags gather until endFrame() clears them, while held states persist. The restore
 * methods skip the comparison and write all three values directly.
 */
#include "engine/Input.h"

namespace engine {

void Input::setMouseButton(int button, bool held) {
    if (button < 0 || button >= 3) return;
    auto b = static_cast<std::size_t>(button);
    // Only a change sets a flag, so reporting held twice gives one press. A press and a release
    // within one frame leave both flags set and held false.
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
    // Key::Count or a number beyond it has no slot and is ignored.
    if (i >= held_.size()) return;
    held_[i] = held;
    down_[i] = down;
    up_[i] = up;
}

void Input::setPadButton(PadButton b, bool held) {
    const auto i = padIdx(b);
    if (i >= padHeld_.size()) return;
    if (held && !padHeld_[i]) padDown_[i] = true;
    if (!held && padHeld_[i]) padUp_[i] = true;
    padHeld_[i] = held;
}

void Input::restorePadButton(PadButton b, bool held, bool down, bool up) {
    const auto i = padIdx(b);
    if (i >= padHeld_.size()) return;
    padHeld_[i] = held;
    padDown_[i] = down;
    padUp_[i] = up;
}

void Input::unplugPad() {
    padHeld_ = {};
    padDown_ = {};
    padUp_ = {};
    padStick = {0, 0};
    padConnected = false;
}

void Input::endFrame() {
    // Held states, pointer and touches stay, so a button kept down is still held next frame
    // without a new press.
    mouseDown_ = {};
    mouseUp_ = {};
    down_ = {};
    up_ = {};
    padDown_ = {};
    padUp_ = {};
    text_.clear();
}

}  // namespace engine
