// The turn a player asks for in one physics step, and the one place where device state becomes it:
// a finger or the mouse on the left or right half of the screen, else the arrow keys, else a game
// controller's d-pad or stick.
#pragma once

namespace engine {
class Input;
}

namespace game::flight {

struct TurnCommand {
    int turn = 0;  // +1 left, -1 right, 0 straight on
    // A finger on a UI control: the satellite keeps the command it had.
    bool frozen = false;
    float screnSize = 640.0f;  // half the screen width the halves were told by
    // The stick turns once pushed this far to a side: a thumb resting on it flies straight.
    static constexpr float kStickTurn = 0.3f;

    // The pointer's half of the screen while one finger (or the mouse) is down, else the arrows (none
    // or both held: straight on), else the controller: its d-pad (both sides: straight on), else its
    // stick. A second finger hands steering to the keys and the controller, which stops a turn on a
    // phone. Exactly on the middle line the satellite flies straight.
    static TurnCommand read(const engine::Input& in, bool cursorFocus);
};

}  // namespace game::flight
