// Feeds the front end synthetic SDL events in a real window (under Xvfb) and checks what reaches the
// engine: keys (Escape as back), text into a focused field, mouse, fingers driving the pointer like a
// phone, focus and minimising as application pauses, the window's size, a game controller plugged in,
// used and pulled out, and quitting.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "render/FrontEnd.h"

namespace {

int failures = 0;
// Records a failure and carries on, so one run reports every broken check; main turns the count
// into the exit code.
void expect(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "input_check: FAILED %s\n", what.c_str());
    }
}

// SDL copies the event into its queue, so a local one can be pushed and then changed. Nothing
// reaches the engine until the next fe.step().
void push(SDL_Event ev) {
    SDL_PushEvent(&ev);
}
SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.sym = k;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return ev;
}
// Positions are shares of the window from 0 to 1, as SDL gives them for touches, and not pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    return ev;
}
SDL_Event window(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    return ev;
}

}  // namespace

int main() {
    engine::Engine e;
    engine::GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::UICanvas>();
    engine::GameObject& fieldObj = e.createObject("field", "", &canvas);
    fieldObj.addComponent<engine::UIRect>().setCentered({0, 0}, {300, 60});
    auto& field = fieldObj.addComponent<engine::UIInputField>();

    render::FrontEndOptions o;
    o.width = 640;
    o.height = 360;
    o.vsync = false;
    o.msaa = 0;
    // Declared after the engine it works on, so it is destroyed first.
    render::FrontEnd fe(e, o);
    std::string error;
    if (!fe.init(error)) {
        std::fprintf(stderr, "input_check: no window: %s\n", error.c_str());
        // A separate exit code tells a missing display from a failed check, which gives 1.
        return 2;
    }
    engine::Input& in = e.input();
    fe.step();
    expect(in.screenWidth == 640 && in.screenHeight == 360, "screen size follows the window");

    // Keys: each press is seen as down in its frame and held until released.
    const struct {
        SDL_Keycode sdl;
        engine::Key key;
        const char* name;
    } keys[] = {{SDLK_ESCAPE, engine::Key::Back, "Escape as back"},
                {SDLK_LEFT, engine::Key::Left, "left"},
                {SDLK_RIGHT, engine::Key::Right, "right"},
                {SDLK_UP, engine::Key::Up, "up"},
                {SDLK_DOWN, engine::Key::Down, "down"},
                {SDLK_RETURN, engine::Key::Enter, "enter"}};
    // Each key takes three frames: pressed, still held with no new event, and released. The second
    // one shows that down lasts a single frame while the key itself stays held.
    for (const auto& k : keys) {
        bool down = false, held = false, up = false;
        push(key(SDL_KEYDOWN, k.sdl));
        // The state is read inside the callback, during the frame, because a down or up mark
        // belongs to that frame alone.
        fe.step([&](float&) {
            down = in.getKeyDown(k.key);
            return true;
        });
        fe.step([&](float&) {
            held = in.getKey(k.key) && !in.getKeyDown(k.key);
            return true;
        });
        push(key(SDL_KEYUP, k.sdl));
        fe.step([&](float&) {
            up = in.getKeyUp(k.key) && !in.getKey(k.key);
            return true;
        });
        expect(down && held && up, std::string("key ") + k.name);
    }

    // Typing into a focused field, then backspace removing one character (not one byte).
    e.ui().click(fieldObj);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Three Cyrillic letters take six bytes in UTF-8, which with the closing zero fits the event's
    // 32-byte buffer.
    std::strcpy(text.text.text, "Жук");
    push(text);
    fe.step();
    expect(field.text == "Жук", "typed text reaches the focused field (got '" + field.text + "')");
    // Has to take off the two bytes of the last letter together, leaving four; removing one would
    // leave a broken character.
    push(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    fe.step();
    push(key(SDL_KEYUP, SDLK_BACKSPACE));
    fe.step();
    expect(field.text == "Жу", "backspace removes the last character (got '" + field.text + "')");

    // Mouse.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    push(motion);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 120;
    press.button.y = 60;
    push(press);
    bool pressed = false;
    fe.step([&](float&) {
        pressed = in.getMouseButtonDown(0);
        return true;
    });
    // The down mark was caught during the frame, while the held state is still readable after it.
    expect(pressed && in.getMouseButton(0), "mouse button 0 goes down");
    expect(in.mousePosition == engine::Vec2(120, 60), "mouse position in window pixels");
    // The same event is reused with only its type changed, so button and place stay as they were.
    press.type = SDL_MOUSEBUTTONUP;
    push(press);
    fe.step();
    expect(!in.getMouseButton(0), "mouse button 0 comes up");

    // Fingers: count and places, and the first one acts as the pointer.
    push(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    fe.step();
    expect(in.touchCount == 1 && in.touches.size() == 1 && in.touches[0] == engine::Vec2(160, 180),
           "one finger down");
    expect(in.getMouseButton(0) && in.mousePosition == engine::Vec2(160, 180), "a finger drives the pointer");
    // Finger 8 lands at 0.75 of the width, or 480, and finger 7 moves to 0.3, or 192. Both happen
    // in one step, and the pointer must stay with finger 7.
    push(finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f));
    push(finger(SDL_FINGERMOTION, 7, 0.3f, 0.5f));
    fe.step();
    expect(in.touchCount == 2 && in.touches[1] == engine::Vec2(480, 180), "a second finger");
    expect(in.mousePosition == engine::Vec2(192, 180), "the pointer follows the first finger");
    // The finger that drove the pointer goes first, and the button must stay down while the other
    // remains.
    push(finger(SDL_FINGERUP, 7, 0.3f, 0.5f));
    fe.step();
    expect(in.touchCount == 1 && in.getMouseButton(0), "one finger lifted, one still down");
    push(finger(SDL_FINGERUP, 8, 0.75f, 0.5f));
    fe.step();
    expect(in.touchCount == 0 && !in.getMouseButton(0), "all fingers lifted");

    // Focus and minimising pause the game.
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    fe.step();
    expect(e.applicationPaused(), "losing focus pauses");
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    fe.step();
    expect(!e.applicationPaused(), "regaining focus resumes");
    // Sent without a loss of focus, so minimising has to pause by itself.
    push(window(SDL_WINDOWEVENT_MINIMIZED));
    fe.step();
    expect(e.applicationPaused(), "minimising pauses");
    push(window(SDL_WINDOWEVENT_RESTORED));
    fe.step();
    expect(!e.applicationPaused(), "restoring resumes");

    // A game controller (SDL's virtual one) plugged into the running game: the d-pad walks the focus
    // from the field to the button beside it, south presses it; pulled out and plugged in again.
    int clicks = 0;
    engine::GameObject& buttonObj = e.createObject("button", "", &canvas);
    // The field reaches 150 to the right of the centre and the button starts at 320, so they lie
    // side by side with a gap for the d-pad to cross.
    buttonObj.addComponent<engine::UIRect>().setCentered({400, 0}, {160, 60});
    buttonObj.addComponent<engine::UIImage>();
    buttonObj.addComponent<engine::UIButton>().onClick = [&clicks] { ++clicks; };
    // Returns null when attaching or opening fails. The open handle is what the virtual buttons
    // and axes are set through.
    const auto plugPad = [] {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "input_check pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        return index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    };
    const auto pullPad = [](SDL_Joystick* j) {
        // The ID is read while the joystick is open. Detaching needs a device index, which can
        // change as devices come and go, so the loop looks the index up from the ID.
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    };
    // Steps once after pressing and once after releasing, so the game sees both in separate frames
    // and the next tap counts as a new press.
    const auto padTap = [&fe](SDL_Joystick* j, SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(j, b, 1);
        fe.step();
        SDL_JoystickSetVirtualButton(j, b, 0);
        fe.step();
    };
    SDL_Joystick* pad = plugPad();
    expect(pad != nullptr, std::string("a virtual controller: ") + SDL_GetError());
    if (pad) {
        // Plugging in is noticed through an SDL event, so a step is needed before the engine knows
        // of it.
        fe.step();
        expect(in.padConnected, "the controller plugged in reaches the game");
        expect(!e.ui().focus().shown(), "no focus before the controller is used");
        // The first press only brings the focus up, on the field; it does not move or press
        // anything.
        padTap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        expect(e.ui().focus().shown() && e.ui().focus().current() == &fieldObj,
               "the first press shows the focus on the field");
        padTap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        expect(e.ui().focus().current() == &buttonObj, "the d-pad moves the focus to the button");
        padTap(pad, SDL_CONTROLLER_BUTTON_A);
        expect(clicks == 1, "south presses the focused button");
        // The lowest value of a signed 16-bit axis must arrive as exactly -1. Divided by 32767 it
        // would come out slightly beyond that.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
        fe.step();
        expect(in.padStick.x == -1.0f, "the left stick reaches the game");
        pullPad(pad);
        fe.step();
        // The stick was left at its far end, so this also checks that it returns to the centre
        // when the controller goes.
        expect(!in.padConnected && in.padStick == engine::Vec2(0, 0), "pulled out, the controller is gone");
        expect(!e.ui().focus().shown(), "and so is the focus");
        pad = plugPad();
        fe.step();
        expect(pad && in.padConnected, "plugged in again, it is back");
        if (pad) {
            // The focus was hidden when the pad was pulled out, so one press is spent on showing
            // it before the d-pad can move it to the button.
            padTap(pad, SDL_CONTROLLER_BUTTON_START);  // shows the focus again
            padTap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            padTap(pad, SDL_CONTROLLER_BUTTON_A);
            // The count runs on from the first controller's press, so 2 means exactly one more
            // click.
            expect(clicks == 2, "and presses as before");
            pullPad(pad);
        }
    }

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // A false result from step() is the signal to stop.
    expect(!fe.step(), "closing the window stops the loop");
    if (failures == 0) std::printf("input_check: ok\n");
    return failures == 0 ? 0 : 1;
}
