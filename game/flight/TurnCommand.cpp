/*
 * Turns the current input into one turn value, taking the first device in a fixed order that is in
 * use.
 */
#include "game/flight/TurnCommand.h"

#include "engine/Input.h"

namespace game::flight {

TurnCommand TurnCommand::read(const engine::Input& in, bool cursorFocus) {
    TurnCommand c;
    c.frozen = cursorFocus;
    // Kept in step with the window, which may be resized during a run.
    c.screnSize = static_cast<float>(in.screenWidth / 2);
    if ((in.getMouseButton(0) || in.touchCount > 0) && in.touchCount < 2) {
        // The mouse position wins while its button is down; the first touch is used only without
        // it.
        const float x =
            in.getMouseButton(0) || in.touches.empty() ? in.mousePosition.x : in.touches.front().x;
        // At a width of 1280 the middle is 640, so x = 700 turns right (-1) and x = 600 turns left
        // (+1).
        c.turn = x > c.screnSize ? -1 : (x < c.screnSize ? 1 : 0);
    } else if (in.getKey(engine::Key::Left) || in.getKey(engine::Key::Right)) {
        const bool left = in.getKey(engine::Key::Left), right = in.getKey(engine::Key::Right);
        // At least one arrow is down in this branch, so equal values mean both are held.
        c.turn = left == right ? 0 : (left ? 1 : -1);
    } else if (in.getPadButton(engine::PadButton::DpadLeft) ||
               in.getPadButton(engine::PadButton::DpadRight)) {
        const bool left = in.getPadButton(engine::PadButton::DpadLeft);
        const bool right = in.getPadButton(engine::PadButton::DpadRight);
        c.turn = left == right ? 0 : (left ? 1 : -1);
    } else if (in.padStick.x <= -kStickTurn || in.padStick.x >= kStickTurn) {
        c.turn = in.padStick.x < 0 ? 1 : -1;
    }
    return c;
}

}  // namespace game::flight
