/*
 * Keeps a record of every open controller, keyed by SDL's instance id, and merges them into one
 * pad for the engine. Events enter through handle, which updates the record of the controller
 * concerned and then has sync recompute the merged buttons and stick from scratch. Because sync
 * reads only those records, they must be up to date before it runs. init has to succeed before SDL
 * sends controller events, and shutdown undoes it.
 */
#include "render/GamepadInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace render {

GamepadInput::~GamepadInput() {
    shutdown();
}

bool GamepadInput::init(std::string& error) {
    if (started_) return true;
    // South is the bottom button on every brand, whatever letter it bears.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // On failure started_ stays false, so shutdown won't quit a subsystem that never started and
    // init can be tried again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no game controllers: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    return true;
}

// Controllers are closed while the subsystem still runs. A second call finds no pads and started_
// false, so the destructor may follow an explicit shutdown.
void GamepadInput::shutdown() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

// Rescaling starts at the dead zone's edge, so the output grows from 0 without a jump. A raw x of
// about 16384 is 0.5, which gives (0.5 - 0.2) / 0.8 = 0.375. Both axes at full give a length of
// 1.41, cut to 1, so a diagonal comes out as about (0.71, 0.71).
engine::Vec2 GamepadInput::stick(int x, int y) {
    // The raw range reaches -32768, just past -1 after the division, hence the clamp.
    engine::Vec2 v(std::clamp(static_cast<float>(x) / 32767.0f, -1.0f, 1.0f),
                   std::clamp(static_cast<float>(y) / 32767.0f, -1.0f, 1.0f));
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    // This also keeps a zero length out of the division below.
    if (m <= kDeadZone) return {0, 0};
    const float scaled = std::min((m - kDeadZone) / (1.0f - kDeadZone), 1.0f);
    return v * (scaled / m);
}

// Leaves `out` untouched when it returns false, so callers must check the result before reading
// it.
bool GamepadInput::buttonFor(int sdlButton, engine::PadButton& out) {
    using engine::PadButton;
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

void GamepadInput::sync(engine::Input& in, bool unplugged) const {
    // With no controller left there is nothing to merge; unplugPad replaces all the writes below.
    if (unplugged && pads_.empty()) {
        in.unplugPad();
        return;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(engine::PadButton::Count); ++i) {
        const auto b = static_cast<engine::PadButton>(i);
        const bool held =
            std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p.second.held[i]; });
        // A button that only the removed controller held goes up without a release being reported,
        // while a press already flagged is kept. If another controller still holds it, `held` is
        // true and it simply stays down.
        if (unplugged && !held && in.getPadButton(b))
            in.restorePadButton(b, false, in.getPadButtonDown(b), false);
        else
            in.setPadButton(b, held);
    }
    engine::Vec2 best(0, 0);
    for (const auto& [id, pad] : pads_) {
        const engine::Vec2 s = stick(pad.x, pad.y);
        // Squared lengths order the same as lengths. On a tie the lower instance id wins.
        if (s.x * s.x + s.y * s.y > best.x * best.x + best.y * best.y) best = s;
    }
    in.padStick = best;
    in.padConnected = !pads_.empty();
}

bool GamepadInput::handle(const SDL_Event& ev, engine::Input& in) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // SDL announces the controllers present at start-up too, and may announce one twice.
            SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
            if (!c) return true;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (pads_.count(id)) {
                SDL_GameControllerClose(c);  // opened twice: drop the second reference
                return true;
            }
            pads_[id].controller = c;
            sync(in, false);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(ev.cdevice.which);
            if (it == pads_.end()) return true;
            SDL_GameControllerClose(it->second.controller);
            // Erased before sync, so its buttons and stick no longer count and an empty map is
            // noticed.
            pads_.erase(it);
            sync(in, true);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(ev.cbutton.which);
            engine::PadButton b;
            // Buttons without an engine counterpart are consumed with no effect.
            if (it == pads_.end() || !buttonFor(ev.cbutton.button, b)) return true;
            it->second.held[static_cast<std::size_t>(b)] = ev.type == SDL_CONTROLLERBUTTONDOWN;
            // SDL lets go of a removed controller's buttons before it says the controller went;
            // those are no releases of the player's.
            sync(in, !SDL_GameControllerGetAttached(it->second.controller));
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(ev.caxis.which);
            if (it == pads_.end()) return true;
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.x = ev.caxis.value;
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.y = ev.caxis.value;
            sync(in, false);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

}  // namespace render
