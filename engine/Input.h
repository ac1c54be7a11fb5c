// Input state for one frame: pointer, touches, keys, typed text and a game controller. Written by the
// front end, by tests or by the script runner; read by the game.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/MathUtil.h"

namespace engine {

enum class Key { Left, Right, Up, Down, Back, Enter, Backspace, Space, Count };

// A game controller's buttons by where they sit (south is A on an Xbox pad, cross on a PlayStation
// one), so the game's rules need no per-brand table. New buttons go before Count: recordings number
// them.
enum class PadButton {
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

class Input {
public:
    // Pointer position in window pixels, origin at the top left.
    Vec2 mousePosition{0, 0};
    int touchCount = 0;
    std::vector<Vec2> touches;
    int screenWidth = 1280;
    int screenHeight = 720;
    // The part of the window the UI may use, as insets in pixels from each edge: a phone's notch,
    // rounded corners or system bars. The front end sets them; zero on a desktop window.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    Insets safeArea;

    bool getMouseButton(int button = 0) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
    bool getMouseButtonDown(int button = 0) const { return button >= 0 && button < 3 && mouseDown_[button]; }
    bool getMouseButtonUp(int button = 0) const { return button >= 0 && button < 3 && mouseUp_[button]; }
    bool getKey(Key k) const { return held_[idx(k)]; }
    bool getKeyDown(Key k) const { return down_[idx(k)]; }
    bool getKeyUp(Key k) const { return up_[idx(k)]; }
    const std::string& inputString() const { return text_; }

    // The game controller: whether one is plugged in, its left stick (each axis in [-1, 1], x to the
    // right, y down, dead zone already taken out) and its buttons.
    bool padConnected = false;
    Vec2 padStick{0, 0};
    bool getPadButton(PadButton b) const { return padHeld_[padIdx(b)]; }
    bool getPadButtonDown(PadButton b) const { return padDown_[padIdx(b)]; }
    bool getPadButtonUp(PadButton b) const { return padUp_[padIdx(b)]; }
    // The platform's back: the back key (Escape on the desktop) or the controller's east button,
    // released this frame.
    bool getBackUp() const { return getKeyUp(Key::Back) || getPadButtonUp(PadButton::East); }

    void setMouseButton(int button, bool held);
    // The single finger of a phone (or the mouse): at `pos`, down or lifted. Scripts, the autopilot and
    // tests press the screen this way.
    void setPointer(Vec2 pos, bool held);
    void setKey(Key k, bool held);
    // Puts a button or key in an exact state, this frame's press and release included (replays).
    void restoreMouseButton(int button, bool held, bool down, bool up);
    void restoreKey(Key k, bool held, bool down, bool up);
    void addText(const std::string& utf8) { text_ += utf8; }
    void setPadButton(PadButton b, bool held);
    void restorePadButton(PadButton b, bool held, bool down, bool up);
    // The controller went away: what it held is let go without a release, so a pulled cable neither
    // confirms nor goes back.
    void unplugPad();

    // Clears what lasts one frame only (called by the engine at the end of each frame).
    void endFrame();

private:
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t padIdx(PadButton b) { return static_cast<std::size_t>(b); }
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> padHeld_{}, padDown_{}, padUp_{};
    std::string text_;
};

}  // namespace engine
