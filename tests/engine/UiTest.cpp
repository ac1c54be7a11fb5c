// Layout, hit testing and pointer dispatch of the UI model.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {
GameObject& button(Engine& e, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, int& clicks) {
    auto& g = e.createObject(name, "", &parent);
    g.addComponent<UIRect>().setCentered(pos, size);
    g.addComponent<UIImage>();
    g.addComponent<UIButton>().onClick = [&clicks] { ++clicks; };
    return g;
}
}  // namespace

TEST(UiLayout, ScalesWithTheWindowAndAnchors) {
    Engine e;
    e.input().screenWidth = 2560;
    e.input().screenHeight = 1440;
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<UICanvas>();
    canvas.addComponent<UIRect>();
    auto& corner = e.createObject("corner", "", &canvas);
    auto& r = corner.addComponent<UIRect>();
    r.anchorMin = r.anchorMax = r.pivot = {1, 0};  // top right
    r.anchoredPosition = {-10, 10};
    r.sizeDelta = {100, 50};
    auto s = r.screenRect();
    EXPECT_FLOAT_EQ(s.x, 2560 - 220);
    EXPECT_FLOAT_EQ(s.y, 20);
    EXPECT_FLOAT_EQ(s.w, 200);
    // A wider window keeps the corner in its corner.
    e.input().screenWidth = 3000;
    EXPECT_FLOAT_EQ(r.screenRect().x, 3000 - 220);
}

TEST(UiDispatch, ClickHitsTheTopMostAndOnlyOnRelease) {
    Engine e;
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<UICanvas>();
    canvas.addComponent<UIRect>();
    int under = 0, over = 0;
    button(e, canvas, "under", {0, 0}, {200, 200}, under);
    auto& top = button(e, canvas, "over", {0, 0}, {100, 100}, over);
    e.input().mousePosition = {640, 360};
    e.input().setMouseButton(0, true);
    e.frame(0.016f);
    EXPECT_TRUE(top.getComponent<UIButton>()->pressed());
    EXPECT_EQ(over, 0);
    e.input().setMouseButton(0, false);
    e.frame(0.016f);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // Released elsewhere: no click.
    e.input().setMouseButton(0, true);
    e.frame(0.016f);
    e.input().mousePosition = {10, 10};
    e.input().setMouseButton(0, false);
    e.frame(0.016f);
    EXPECT_EQ(over, 1);
    // Hidden elements neither hit nor click.
    top.setActive(false);
    EXPECT_FALSE(e.ui().click(top));
    EXPECT_TRUE(e.ui().click(*e.find("under")));
    EXPECT_EQ(under, 1);
}

TEST(UiInput, FieldTakesTypedTextWithinItsLimit) {
    Engine e;
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<UICanvas>();
    canvas.addComponent<UIRect>();
    auto& g = e.createObject("name", "", &canvas);
    g.addComponent<UIRect>().setCentered({0, 0}, {300, 60});
    auto& f = g.addComponent<UIInputField>();
    f.characterLimit = 4;
    std::string ended;
    f.onEndEdit = [&](const std::string& t) { ended = t; };
    ASSERT_TRUE(e.ui().click(g));
    e.input().addText("Юрий!");
    e.frame(0.016f);
    EXPECT_EQ(f.text, "Юрий");
    e.input().setKey(Key::Backspace, true);
    e.frame(0.016f);
    EXPECT_EQ(f.text, "Юри");
    e.input().setKey(Key::Backspace, false);
    e.input().setKey(Key::Enter, true);
    e.frame(0.016f);
    EXPECT_EQ(ended, "Юри");
    EXPECT_FALSE(f.focused());
}
