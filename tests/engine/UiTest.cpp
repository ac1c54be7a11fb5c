// Layout, hit testing and pointer dispatch of the UI model.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Visual.h"

using namespace engine;

namespace {
// The counter is captured by reference, so it has to stay alive for as long as the button can be
// clicked.
GameObject& button(Engine& e, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, int& clicks) {
    auto& g = e.createObject(name, "", &parent);
    g.addComponent<UIRect>().setCentered(pos, size);
    g.addComponent<UIImage>();
    g.addComponent<UIButton>().onClick = [&clicks] { ++clicks; };
    return g;
}
}  // namespace

// The landscape reference is 1280x720, so a 2560x1440 window gives a scale of 2, and canvas units
// double on their way to screen pixels.
TEST(UiLayout, ScalesWithTheWindowAndAnchors) {
    Engine e;
    e.input().screenWidth = 2560;
    e.input().screenHeight = 1440;
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<UICanvas>();
    canvas.addComponent<UIRect>();
    auto& corner = e.createObject("corner", "", &canvas);
    auto& r = corner.addComponent<UIRect>();
    // With the pivot equal to the anchor, the element's own top right corner is what the offset
    // moves. The right edge lands at 2560 - 10 * 2 and the left one 100 * 2 further in, hence 2560
    // - 220. Y grows downwards, so +10 is 20 pixels below the top.
    r.anchorMin = r.anchorMax = r.pivot = {1, 0};  // top right
    r.anchoredPosition = {-10, 10};
    r.sizeDelta = {100, 50};
    auto s = r.screenRect();
    EXPECT_FLOAT_EQ(s.x, 2560 - 220);
    EXPECT_FLOAT_EQ(s.y, 20);
    EXPECT_FLOAT_EQ(s.w, 200);
    // A wider window keeps the corner in its corner.
    e.input().screenWidth = 3000;
    // The scale is the smaller of 3000 / 1280 = 2.34 and 1440 / 720 = 2, so it stays 2 and the
    // distance from the right edge is unchanged.
    EXPECT_FLOAT_EQ(r.screenRect().x, 3000 - 220);
}

TEST(UiDispatch, ClickHitsTheTopMostAndOnlyOnRelease) {
    Engine e;
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<UICanvas>();
    canvas.addComponent<UIRect>();
    int under = 0, over = 0;
    // Both buttons are centred on the same point, so the pointer at the middle is inside both. The
    // one created later lies on top and has to take the press alone.
    button(e, canvas, "under", {0, 0}, {200, 200}, under);
    auto& top = button(e, canvas, "over", {0, 0}, {100, 100}, over);
    e.input().mousePosition = {640, 360};
    e.input().setMouseButton(0, true);
    // Press and release each get a frame of their own: input is dispatched in the frame, and the
    // state between the two is what is checked here.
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
    // (10, 10) is outside both buttons, so the release lands on neither and the count stays at the
    // 1 of the first click.
    e.input().mousePosition = {10, 10};
    e.input().setMouseButton(0, false);
    e.frame(0.016f);
    EXPECT_EQ(over, 1);
    // Hidden elements neither hit nor click.
    top.setActive(false);
    EXPECT_FALSE(e.ui().click(top));
    // A direct click takes effect at once, with no frame in between, and reports whether the
    // element could take it.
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
    // The limit counts characters, not bytes: each Cyrillic letter takes two bytes in UTF-8, so
    // the four kept letters are eight bytes and only the exclamation mark is dropped. Backspace
    // likewise removes a whole letter.
    f.characterLimit = 4;
    std::string ended;
    f.onEndEdit = [&](const std::string& t) { ended = t; };
    // The click gives the field its focus, so it has to come before the text is queued.
    ASSERT_TRUE(e.ui().click(g));
    e.input().addText("Юрий!");
    e.frame(0.016f);
    EXPECT_EQ(f.text, "Юрий");
    e.input().setKey(Key::Backspace, true);
    e.frame(0.016f);
    EXPECT_EQ(f.text, "Юри");
    e.input().setKey(Key::Backspace, false);
    // Enter ends the edit: the callback receives the text as it stands and the field gives up the
    // focus.
    e.input().setKey(Key::Enter, true);
    e.frame(0.016f);
    EXPECT_EQ(ended, "Юри");
    EXPECT_FALSE(f.focused());
}

namespace {
struct Canvas {
    Engine e;
    GameObject* canvas = nullptr;
    Canvas(int w, int h) {
        e.input().screenWidth = w;
        e.input().screenHeight = h;
        canvas = &e.createObject("canvas");
        canvas->addComponent<UICanvas>();
        canvas->addComponent<UIRect>();
    }
    // One value serves as both anchors and the pivot, so {1, 1} pins the element's bottom right
    // corner to its parent's and {0.5, 0.5} pins centre to centre. Without a parent the element
    // goes directly on the canvas.
    UIRect& element(Vec2 anchor, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        auto& g = e.createObject("element", "", parent ? parent : canvas);
        auto& r = g.addComponent<UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return r;
    }
};
}  // namespace

TEST(UiLayout, PortraitWindowsUseThePortraitReference) {
    // {width, height, scale, canvas width, canvas height}
    struct Case {
        int w, h;
        float scale, cw, ch;
    } cases[] = {
        {1280, 720, 1.0f, 1280, 720},     {2560, 1080, 1.5f, 1706.67f, 720}, {800, 600, 0.625f, 1280, 960},
        {720, 1280, 0.9f, 800, 1422.22f}, {768, 1024, 0.8f, 960, 1280},
    };
    // The scale is the smaller of the width and height ratios to the reference, 1280x720 or,
    // upright, 800x1280. For 768x1024 that is min(0.96, 0.8) = 0.8, and the canvas is the window
    // divided by it: 960x1280.
    for (const Case& c : cases) {
        Canvas cv(c.w, c.h);
        auto* canvas = cv.canvas->getComponent<UICanvas>();
        EXPECT_EQ(canvas->portrait(), c.h > c.w);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas->canvasSize().x, c.cw, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas->canvasSize().y, c.ch, 0.01f) << c.w << "x" << c.h;
    }
}

TEST(UiLayout, PortraitPlacementAppliesOnlyInAPortraitWindow) {
    Canvas cv(1280, 720);
    UIRect& r = cv.element({0.5f, 0.5f}, {-300, 0}, {200, 100});
    r.portrait = UIRect::Placement{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 80}};
    EXPECT_FLOAT_EQ(r.canvasRect().x, 640 - 300 - 100);
    // The rect is read again without a frame in between, so the placement has to follow the window
    // at the time of the read. The canvas is now 800 wide, which puts the 400 wide element at 400
    // - 200 = 200.
    cv.e.input().screenWidth = 720;
    cv.e.input().screenHeight = 1280;
    const auto p = r.canvasRect();
    EXPECT_NEAR(p.x, 200, 0.01f);
    EXPECT_NEAR(p.y + p.h, 1422.22f - 20, 0.01f);
    EXPECT_FLOAT_EQ(p.w, 400);
}

TEST(UiLayout, CanvasChildrenStayInTheSafeAreaUnlessTheyBleed) {
    Canvas cv(720, 1280);
    cv.e.input().safeArea = {18, 90, 18, 45};  // pixels: a notch on top, a bar at the bottom
    UIRect& corner = cv.element({0, 0}, {0, 0}, {100, 50});
    auto s = corner.screenRect();
    EXPECT_NEAR(s.x, 18, 0.01f);
    EXPECT_NEAR(s.y, 90, 0.01f);
    UIRect& bottom = cv.element({1, 1}, {0, 0}, {100, 50});
    s = bottom.screenRect();
    EXPECT_NEAR(s.x + s.w, 720 - 18, 0.01f);
    EXPECT_NEAR(s.y + s.h, 1280 - 45, 0.01f);
    // A child of an element follows its parent, not the safe area.
    UIRect& inner = cv.element({0, 0}, {0, 0}, {10, 10}, &corner.gameObject());
    // The parent already starts at 90; applying the inset a second time would give 180.
    EXPECT_NEAR(inner.screenRect().y, 90, 0.01f);
    UIRect& shade = cv.element({0.5f, 0.5f}, {0, 0}, {0, 0});
    shade.setStretch();
    shade.bleed = true;
    s = shade.screenRect();
    EXPECT_NEAR(s.x, 0, 0.01f);
    EXPECT_NEAR(s.y, 0, 0.01f);
    EXPECT_NEAR(s.w, 720, 0.01f);
    EXPECT_NEAR(s.h, 1280, 0.01f);
    // What stands on the shade still keeps to the safe area.
    UIRect& onShade = cv.element({0, 0}, {0, 0}, {10, 10}, &shade.gameObject());
    EXPECT_NEAR(onShade.screenRect().x, 18, 0.01f);
    EXPECT_NEAR(onShade.screenRect().y, 90, 0.01f);
}

TEST(UiLayout, RowClosesUpWhenAChildIsHidden) {
    Canvas cv(1280, 720);
    UIRect& row = cv.element({0.5f, 0.5f}, {0, 100}, {800, 80});
    // The row sets its children's x itself, so the -999 of the first is ignored, while their y
    // offsets still count, as the 5 of the last one shows.
    row.gameObject().addComponent<UIRowLayout>().spacing = 20;
    UIRect& a = cv.element({0.5f, 0.5f}, {-999, 0}, {200, 80}, &row.gameObject());
    UIRect& b = cv.element({0.5f, 0.5f}, {0, 0}, {100, 80}, &row.gameObject());
    UIRect& c = cv.element({0.5f, 0.5f}, {0, 5}, {200, 80}, &row.gameObject());
    // 200 + 20 + 100 + 20 + 200 = 540 wide, centred on 640.
    EXPECT_FLOAT_EQ(a.canvasRect().x, 640 - 270);
    EXPECT_FLOAT_EQ(b.canvasRect().x, 640 - 270 + 220);
    EXPECT_FLOAT_EQ(c.canvasRect().x, 640 + 70);
    EXPECT_FLOAT_EQ(c.canvasRect().y, 360 + 100 - 40 + 5);
    // What is left is 100 + 20 + 200 = 320 wide, so the row now starts 160 left of the centre.
    a.gameObject().setActive(false);
    EXPECT_FLOAT_EQ(b.canvasRect().x, 640 - 160);
    EXPECT_FLOAT_EQ(c.canvasRect().x, 640 - 160 + 120);
}

TEST(CameraLens, WidensVerticallyToKeepTheFittedWidth) {
    Camera cam;
    cam.fieldOfView = 34;
    EXPECT_FLOAT_EQ(cam.verticalFov(4.0f / 3.0f), 34);  // no fit asked
    cam.fitAspect = 16.0f / 9.0f;
    cam.fitAspectUpright = 1.0f;
    EXPECT_FLOAT_EQ(cam.verticalFov(16.0f / 9.0f), 34);
    EXPECT_FLOAT_EQ(cam.verticalFov(21.0f / 9.0f), 34);
    // Narrower: the horizontal half-angle stays the fitted one, landscape and upright each their own.
    for (auto [aspect, fit] : {std::pair{4.0f / 3.0f, 16.0f / 9.0f}, std::pair{1.0f, 16.0f / 9.0f},
                               std::pair{9.0f / 16.0f, 1.0f}}) {
        // At 4:3 the half-angle's tangent grows from 0.306 to 0.306 * (16/9) / (4/3) = 0.408, a
        // field of about 44 degrees instead of 34. A square window still uses the landscape fit.
        const float v = glm::radians(cam.verticalFov(aspect)) / 2;
        EXPECT_NEAR(std::tan(v) * aspect, std::tan(glm::radians(17.0f)) * fit, 1e-4f) << aspect;
    }
    // Zero switches the fit off for upright windows, which then get the plain field of view.
    cam.fitAspectUpright = 0;
    EXPECT_FLOAT_EQ(cam.verticalFov(9.0f / 16.0f), 34);
}

TEST(CameraLens, AnUprightFrameSlidesDownAndNarrowsOnlyUpright) {
    Camera cam;
    cam.fieldOfView = 30;
    cam.fitAspect = 16.0f / 9.0f;
    cam.fitAspectUpright = 1.0f;
    // Frame edges are tangents, that is heights at distance 1 from the camera; t is about 0.268.
    const float t = std::tan(glm::radians(15.0f));
    // Without a frame asked, and on its side with one: symmetric about the look, as the field says.
    EXPECT_FLOAT_EQ(cam.frame(9.0f / 16.0f).top, t * 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(cam.frame(9.0f / 16.0f).bottom, -t * 16.0f / 9.0f);
    cam.uprightHalf = 0.36f;
    cam.uprightTop = 0.22f;
    EXPECT_FLOAT_EQ(cam.frame(16.0f / 9.0f).top, t);
    EXPECT_FLOAT_EQ(cam.frame(16.0f / 9.0f).bottom, -t);
    // Tall phones: the top edge held, the height capped; the look falls above the middle.
    for (float aspect : {9.0f / 16.0f, 1080.0f / 2340.0f}) {
        const Camera::Frame f = cam.frame(aspect);
        // At 9:16 the fitted half height would be 0.268 * 16/9 = 0.476, so the cap of 0.36
        // applies. With the top at 0.22 the bottom falls to 0.22 - 0.72 = -0.5.
        EXPECT_FLOAT_EQ(f.top, 0.22f) << aspect;
        EXPECT_FLOAT_EQ(f.half(), 0.36f) << aspect;
    }
    // Nearly square: the square view is already shorter than the cap; only its top is held down.
    const Camera::Frame square = cam.frame(0.95f);
    // 0.268 / 0.95 = 0.282 is under the cap of 0.36, so the height is kept, but it is over 0.22,
    // so the frame still slides down.
    EXPECT_FLOAT_EQ(square.half(), t / 0.95f);
    EXPECT_FLOAT_EQ(square.top, 0.22f);
}
