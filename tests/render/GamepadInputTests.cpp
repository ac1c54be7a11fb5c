// Game controllers through SDL's own virtual controller: plugged in, pressed, pushed, a second one
// beside the first, and pulled out again, as the front end writes them into the engine's input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "render/GamepadInput.h"

using engine::PadButton;
using render::GamepadInput;

namespace {

class VirtualPads : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(pads.init(error)) << error;
    }
    void TearDown() override {
        for (SDL_Joystick* j : sticks) SDL_JoystickClose(j);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        pump();
        pads.shutdown();
    }
    // A controller of SDL's standard layout, every button and axis present; returns its handle for
    // setting its state.
    SDL_Joystick* plug() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Zorvex test pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        sticks.push_back(j);
        pump();
        return j;
    }
    void unplug(SDL_Joystick* j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        std::erase(sticks, j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        pump();
    }
    // A new frame: last frame's presses and releases cleared, then what SDL has to say.
    void pump() {
        in.endFrame();
        SDL_JoystickUpdate();
        for (SDL_Event ev; SDL_PollEvent(&ev);) pads.handle(ev, in);
    }
    void button(SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0), 0) << SDL_GetError();
        pump();
    }
    void axis(SDL_Joystick* j, SDL_GameControllerAxis a, Sint16 v) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, a, v), 0) << SDL_GetError();
        pump();
    }

    GamepadInput pads;
    engine::Input in;
    std::vector<SDL_Joystick*> sticks;
};

TEST(GamepadStick, TheDeadZoneIsTakenOutAndTheRestScaled) {
    struct Case {
        int x, y;
        float wantX, wantY;
    };
    const float half = (0.5f - GamepadInput::kDeadZone) / (1 - GamepadInput::kDeadZone);
    const Case cases[] = {
        {0, 0, 0, 0},         // at rest
        {5000, -3000, 0, 0},  // inside the dead zone
        {32767, 0, 1, 0},     // all the way
        {-32768, 0, -1, 0},   // SDL's one step further to the left
        {0, 32767, 0, 1},     // down
        {16384, 0, half, 0},  // half way, less the dead zone
    };
    for (const Case& c : cases) {
        const engine::Vec2 v = GamepadInput::stick(c.x, c.y);
        EXPECT_NEAR(v.x, c.wantX, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(v.y, c.wantY, 1e-3f) << c.x << "," << c.y;
    }
    // Pushed into a corner the stick stays within the circle.
    const engine::Vec2 corner = GamepadInput::stick(32767, 32767);
    EXPECT_LE(std::hypot(corner.x, corner.y), 1.0f + 1e-5f);
    EXPECT_NEAR(corner.x, corner.y, 1e-6f);
}

TEST_F(VirtualPads, ButtonsByPlaceAndTheStickReachTheInput) {
    EXPECT_FALSE(in.padConnected);
    SDL_Joystick* j = plug();
    EXPECT_TRUE(in.padConnected);
    EXPECT_EQ(pads.connected(), 1);
    const struct {
        SDL_GameControllerButton sdl;
        PadButton pad;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::South},
        {SDL_CONTROLLER_BUTTON_B, PadButton::East},
        {SDL_CONTROLLER_BUTTON_X, PadButton::West},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(static_cast<int>(b.pad));
        button(j, b.sdl, true);
        EXPECT_TRUE(in.getPadButton(b.pad));
        EXPECT_TRUE(in.getPadButtonDown(b.pad));
        pump();
        EXPECT_TRUE(in.getPadButton(b.pad));
        EXPECT_FALSE(in.getPadButtonDown(b.pad));
        button(j, b.sdl, false);
        EXPECT_FALSE(in.getPadButton(b.pad));
        EXPECT_TRUE(in.getPadButtonUp(b.pad));
    }
    axis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    axis(j, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_FLOAT_EQ(in.padStick.x, -1);
    EXPECT_FLOAT_EQ(in.padStick.y, 0);
    // The right stick and the triggers are not the steering stick.
    axis(j, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    axis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_FLOAT_EQ(in.padStick.x, -1);
    axis(j, SDL_CONTROLLER_AXIS_LEFTX, 2000);
    EXPECT_EQ(in.padStick, engine::Vec2(0, 0));
}

TEST_F(VirtualPads, HotPlugMergesTwoAndAPulledOneLetsGoSilently) {
    SDL_Joystick* first = plug();
    SDL_Joystick* second = plug();
    EXPECT_EQ(pads.connected(), 2);
    // South held on both: let go on one, still held.
    button(first, SDL_CONTROLLER_BUTTON_A, true);
    button(second, SDL_CONTROLLER_BUTTON_A, true);
    button(first, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(in.getPadButton(PadButton::South));
    EXPECT_FALSE(in.getPadButtonUp(PadButton::South));
    // The stick pushed furthest wins: a resting one does not cancel a pushed one.
    axis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    axis(first, SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FLOAT_EQ(in.padStick.x, 1);
    // The controller holding south and the stick is pulled out: nothing held, and no release seen
    // (no click, no back); the other stays.
    button(second, SDL_CONTROLLER_BUTTON_B, true);
    unplug(second);
    EXPECT_EQ(pads.connected(), 1);
    EXPECT_TRUE(in.padConnected);
    EXPECT_FALSE(in.getPadButton(PadButton::South));
    EXPECT_FALSE(in.getPadButtonUp(PadButton::South));
    EXPECT_FALSE(in.getPadButtonUp(PadButton::East));
    EXPECT_EQ(in.padStick, engine::Vec2(0, 0));
    unplug(first);
    EXPECT_FALSE(in.padConnected);
    EXPECT_EQ(pads.connected(), 0);
    // Plugged in again, it works as before.
    SDL_Joystick* again = plug();
    EXPECT_TRUE(in.padConnected);
    button(again, SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(in.getPadButtonDown(PadButton::Start));
}

}  // namespace
