// Game controllers through SDL's game controller API, written into the engine's input as one
// controller: each opened as it is plugged in and closed as it goes, their buttons and left sticks
// merged (a button is held while any controller holds it; the stick is the one pushed furthest).
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>
#include <map>
#include <string>

#include "engine/Input.h"

namespace render {

class GamepadInput {
public:
    // Of the stick's travel, the part round the centre that counts as at rest (worn sticks drift).
    static constexpr float kDeadZone = 0.2f;

    GamepadInput() = default;
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Starts SDL's controller subsystem (controllers already plugged in arrive as events). False with
    // SDL's reason when it cannot; the game then runs without controllers.
    bool init(std::string& error);
    // Closes every controller and stops the subsystem.
    void shutdown();
    // Takes a controller event into `in`; false for any other event.
    bool handle(const SDL_Event& ev, engine::Input& in);
    int connected() const { return static_cast<int>(pads_.size()); }

    // The stick from SDL's two raw axes: a round dead zone taken out, the rest scaled back to [-1, 1].
    static engine::Vec2 stick(int x, int y);
    // SDL's button by position (the subsystem is told to lay out A, B, X, Y by place, not label).
    static bool buttonFor(int sdlButton, engine::PadButton& out);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<bool, static_cast<std::size_t>(engine::PadButton::Count)> held{};
        int x = 0, y = 0;
    };
    // Writes the merged state; `unplugged` lets go of what only a removed controller held, silently.
    void sync(engine::Input& in, bool unplugged) const;
    std::map<SDL_JoystickID, Pad> pads_;
    bool started_ = false;
};

}  // namespace render
