// Which UI element a game controller points at: the d-pad (or the stick) moves the focus to the
// nearest element in that direction among those a finger could press, the south button presses it.
// The focus shows only while the controller is the device in use; a mouse or finger hides it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/MathUtil.h"

namespace engine {

class GameObject;
class Input;
class Ui;

class UiFocus {
public:
    enum class Direction { Up, Down, Left, Right };
    // The stick counts as a d-pad press once pushed this far, and as let go below the second value.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.3f;
    // Held in a direction, the focus goes on moving: after a pause, then at a steady pace (seconds of
    // real time, so a paused game's panels repeat too).
    static constexpr float kRepeatDelay = 0.45f;
    static constexpr float kRepeatEvery = 0.15f;

    explicit UiFocus(Ui& ui) : ui_(ui) {}

    // The controller's part of this frame's UI dispatch (run before the pointer's).
    void processInput(const Input& in);

    // The element with the focus, or null; kept while it can still be pressed.
    GameObject* current() const;
    // Whether the focus is drawn: a controller is in use, nothing steers with it, and there is an element.
    bool shown() const;
    // While an owner holds it (a flight with no panel open), the d-pad and stick steer the satellite and
    // the south button taps: the focus neither moves, nor presses, nor shows. Null gives it back.
    void setSteering(const GameObject* owner) { steering_ = owner; }
    const GameObject* steering() const { return steering_; }

    // Elements that can take the focus: an interactable button or input field, visible, its centre on
    // the screen and not covered by another element (what a finger at the centre would press).
    std::vector<GameObject*> candidates() const;
    bool focusable(const GameObject& g) const;
    // The nearest candidate from `from` in a direction, or null: first those level with it (overlapping
    // across the direction), by the gap between them; then the rest, by distance with the sideways part
    // counted double; between equals, the one most in line.
    GameObject* neighbour(const GameObject& from, Direction d) const;
    // Focus an element (null clears it).
    void set(GameObject* g) { current_ = g; }
    void forget(const GameObject* g);

private:
    // Where the focus lands when it has none: among `among`, a button marked to take it first, else
    // the one nearest the screen's centre.
    GameObject* initial(const std::vector<GameObject*>& among) const;
    void move(Direction d);
    void repeat(const Input& in);
    Ui& ui_;
    GameObject* current_ = nullptr;
    GameObject* pressed_ = nullptr;
    const GameObject* steering_ = nullptr;
    bool padInUse_ = false;
    // Last frame's candidates, by instance id: what is new this frame came with a panel.
    std::vector<std::uint64_t> known_;
    bool stickOut_ = false;
    std::optional<Direction> held_;  // the direction held, for the repeat
    float heldFor_ = 0;
};

}  // namespace engine
