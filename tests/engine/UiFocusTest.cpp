// The controller's focus on the UI model: which elements can take it, where the d-pad moves it, and
// how it presses, hides and steps aside, driven through whole frames as the front end drives it.
#include <gtest/gtest.h>

#include <map>

#include "engine/Engine.h"

using namespace engine;

namespace {

// A menu at 1280x720: a title button, a row of three, a wide one under the row, and what cannot take
// the focus: hidden, disabled, off the screen, and one under an opaque panel.
struct Menu {
    Engine e;
    GameObject* canvas = nullptr;
    std::map<std::string, int> clicks;

    GameObject& button(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        auto& g = e.createObject(name, "", parent ? parent : canvas);
        g.addComponent<UIRect>().setCentered(pos, size);
        g.addComponent<UIImage>();
        g.addComponent<UIButton>().onClick = [this, name] { ++clicks[name]; };
        return g;
    }
    Menu() {
        canvas = &e.createObject("canvas");
        canvas->addComponent<UICanvas>();
        canvas->addComponent<UIRect>();
        button("title", {0, -200}, {200, 80});
        button("left", {-300, 0}, {160, 80});
        button("play", {0, 0}, {160, 80});
        button("right", {300, 0}, {160, 80});
        button("wide", {0, 150}, {760, 60});
        button("hidden", {0, 280}, {100, 50}).setActive(false);
        button("off", {900, 0}, {100, 50});
        button("disabled", {-300, 280}, {100, 50}).getComponent<UIButton>()->interactable = false;
        button("covered", {300, 280}, {100, 50});
        auto& shade = e.createObject("shade", "", canvas);
        shade.addComponent<UIRect>().setCentered({300, 280}, {200, 100});
        shade.addComponent<UIImage>();
        e.input().padConnected = true;
    }
    GameObject* at(const char* name) { return e.findIncludingInactive(name); }
    const char* focused() {
        return e.ui().focus().current() ? e.ui().focus().current()->name.c_str() : "none";
    }
    void tap(PadButton b) {
        e.input().setPadButton(b, true);
        e.frame(0.016f);
        e.input().setPadButton(b, false);
        e.frame(0.016f);
    }
};

TEST(UiFocus, TakesOnlyWhatAFingerCouldPress) {
    Menu m;
    std::vector<std::string> names;
    for (GameObject* g : m.e.ui().focus().candidates()) names.push_back(g->name);
    EXPECT_EQ(names, (std::vector<std::string>{"title", "left", "play", "right", "wide"}));
    // A panel over everything leaves only its own buttons.
    auto& panel = m.e.createObject("panel", "", m.canvas);
    panel.addComponent<UIRect>().setStretch();
    panel.addComponent<UIImage>();
    m.button("ok", {0, 0}, {200, 80}, &panel);
    names.clear();
    for (GameObject* g : m.e.ui().focus().candidates()) names.push_back(g->name);
    EXPECT_EQ(names, std::vector<std::string>{"ok"});
}

TEST(UiFocus, TheDpadMovesToTheNearestInThatDirection) {
    Menu m;
    using D = UiFocus::Direction;
    struct Case {
        const char* from;
        D d;
        const char* to;
    };
    const Case cases[] = {
        {"play", D::Left, "left"},  {"play", D::Right, "right"}, {"play", D::Up, "title"},
        {"play", D::Down, "wide"},  {"left", D::Right, "play"},  {"left", D::Up, "title"},
        {"left", D::Left, nullptr}, {"wide", D::Up, "play"},     {"wide", D::Down, nullptr},
        {"title", D::Down, "play"}, {"right", D::Down, "wide"},  {"right", D::Right, nullptr},
    };
    for (const Case& c : cases) {
        GameObject* to = m.e.ui().focus().neighbour(*m.at(c.from), c.d);
        EXPECT_EQ(to ? to->name : std::string("none"), c.to ? c.to : "none")
            << c.from << " " << static_cast<int>(c.d);
    }
}

TEST(UiFocus, ShowsOnceTheControllerIsUsedAndPressesWithSouth) {
    Menu m;
    UiFocus& f = m.e.ui().focus();
    m.e.frame(0.016f);
    EXPECT_FALSE(f.shown());
    // The first press only shows the focus, on the element nearest the centre.
    m.tap(PadButton::DpadRight);
    EXPECT_TRUE(f.shown());
    EXPECT_STREQ(m.focused(), "play");
    m.tap(PadButton::DpadRight);
    EXPECT_STREQ(m.focused(), "right");
    // South presses on the way down and clicks on the way up.
    m.e.input().setPadButton(PadButton::South, true);
    m.e.frame(0.016f);
    EXPECT_TRUE(m.at("right")->getComponent<UIButton>()->pressed());
    EXPECT_EQ(m.clicks["right"], 0);
    m.e.input().setPadButton(PadButton::South, false);
    m.e.frame(0.016f);
    EXPECT_EQ(m.clicks["right"], 1);
    // The stick moves once per push: held out it stays, let back it may push again.
    m.e.input().padStick = {-0.9f, 0.1f};
    m.e.frame(0.016f);
    m.e.frame(0.016f);
    EXPECT_STREQ(m.focused(), "play");
    m.e.input().padStick = {-0.4f, 0};  // still past the release point
    m.e.frame(0.016f);
    m.e.input().padStick = {-0.9f, 0};
    m.e.frame(0.016f);
    EXPECT_STREQ(m.focused(), "play");
    m.e.input().padStick = {0, 0};
    m.e.frame(0.016f);
    m.e.input().padStick = {0, 0.7f};
    m.e.frame(0.016f);
    EXPECT_STREQ(m.focused(), "wide");
    // The mouse takes over: the focus hides, and the next press only shows it again.
    m.e.input().setPointer({10, 10}, true);
    m.e.frame(0.016f);
    m.e.input().setPointer({10, 10}, false);
    EXPECT_FALSE(f.shown());
    m.tap(PadButton::DpadUp);
    EXPECT_TRUE(f.shown());
    EXPECT_STREQ(m.focused(), "wide");
}

TEST(UiFocus, AHeldDirectionRepeatsAfterAPause) {
    Menu m;
    m.tap(PadButton::DpadLeft);  // shows the focus on play
    auto hold = [&m](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) m.e.frame(0.05f);
    };
    m.e.input().setPadButton(PadButton::DpadUp, true);
    hold(0.05f);
    EXPECT_STREQ(m.focused(), "title");
    // Held on down from the title: play at once, wide after the pause, then it stays (nothing below).
    m.e.input().setPadButton(PadButton::DpadUp, false);
    m.e.input().setPadButton(PadButton::DpadDown, true);
    hold(0.05f);
    EXPECT_STREQ(m.focused(), "play");
    hold(UiFocus::kRepeatDelay - 0.1f);
    EXPECT_STREQ(m.focused(), "play");
    hold(0.15f);
    EXPECT_STREQ(m.focused(), "wide");
    hold(1.0f);
    EXPECT_STREQ(m.focused(), "wide");
    // The stick held out repeats the same way, in game time stopped or not.
    m.e.input().setPadButton(PadButton::DpadDown, false);
    m.e.time().timeScale = 0;
    m.e.input().padStick = {0, -1};
    hold(0.05f);
    EXPECT_STREQ(m.focused(), "play");
    hold(UiFocus::kRepeatDelay + 0.05f);
    EXPECT_STREQ(m.focused(), "title");
}

TEST(UiFocus, FollowsPanelsAndStepsAsideForSteering) {
    Menu m;
    UiFocus& f = m.e.ui().focus();
    m.tap(PadButton::DpadDown);
    m.tap(PadButton::DpadDown);
    EXPECT_STREQ(m.focused(), "wide");
    // A panel opens: the focus moves into it; it closes: back to the menu's centre.
    auto& panel = m.e.createObject("panel", "", m.canvas);
    panel.addComponent<UIRect>().setStretch();
    panel.addComponent<UIImage>();
    m.button("ok", {0, 100}, {200, 80}, &panel);
    m.e.frame(0.016f);
    EXPECT_STREQ(m.focused(), "ok");
    panel.setActive(false);
    m.e.frame(0.016f);
    EXPECT_STREQ(m.focused(), "play");

    // While the flight steers, the d-pad and south are the satellite's.
    GameObject& flight = m.e.createObject("flight");
    f.setSteering(&flight);
    m.tap(PadButton::DpadLeft);
    m.tap(PadButton::South);
    EXPECT_FALSE(f.shown());
    EXPECT_STREQ(m.focused(), "play");
    EXPECT_EQ(m.clicks["play"], 0);
    // The steering's owner gone, the focus is back where it was.
    m.e.destroy(flight);
    m.e.frame(0.016f);
    EXPECT_EQ(f.steering(), nullptr);
    EXPECT_TRUE(f.shown());
}

TEST(UiFocus, WithNothingToFocusSouthTapsTheMiddle) {
    Menu m;
    // A first-run tip: a shade over everything that goes on at a tap anywhere.
    auto& shade = m.e.createObject("tip", "", m.canvas);
    shade.addComponent<UIRect>().setStretch();
    shade.addComponent<UIImage>();
    int taps = 0;
    shade.addComponent<UIPointerHandler>().onPointerUp = [&taps] { ++taps; };
    m.tap(PadButton::South);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(m.e.ui().focus().shown());
    // Gone, the menu under it takes the focus and south presses as ever.
    shade.setActive(false);
    m.tap(PadButton::South);
    EXPECT_EQ(taps, 1);
    EXPECT_STREQ(m.focused(), "play");
    EXPECT_EQ(m.clicks["play"], 0);  // the first press shows the focus
    m.tap(PadButton::South);
    EXPECT_EQ(m.clicks["play"], 1);
}

TEST(UiFocus, APulledControllerNeverClicks) {
    Menu m;
    m.tap(PadButton::DpadUp);
    m.e.input().setPadButton(PadButton::South, true);
    m.e.frame(0.016f);
    EXPECT_TRUE(m.at("play")->getComponent<UIButton>()->pressed());
    m.e.input().unplugPad();
    m.e.frame(0.016f);
    EXPECT_FALSE(m.at("play")->getComponent<UIButton>()->pressed());
    EXPECT_FALSE(m.e.ui().focus().shown());
    EXPECT_EQ(m.clicks["play"], 0);
    // The press released elsewhere (the focus moved off) is no click either.
    m.e.input().padConnected = true;
    m.tap(PadButton::DpadUp);
    m.e.input().setPadButton(PadButton::South, true);
    m.e.frame(0.016f);
    m.e.input().setPadButton(PadButton::DpadLeft, true);
    m.e.input().setPadButton(PadButton::South, false);
    m.e.frame(0.016f);
    EXPECT_STREQ(m.focused(), "left");
    EXPECT_EQ(m.clicks["play"], 0);
}

}  // namespace
