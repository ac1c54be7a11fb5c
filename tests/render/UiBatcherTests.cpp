// The UI tree as quads, without a window or fonts: placement and scaling, horizontal and radial
// fills, nine-slice corners, the pressed and disabled looks, drawing order, and what each quad samples.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Visual.h"
#include "render/SpriteArt.h"
#include "render/SpriteAtlas.h"
#include "render/UiBatcher.h"

namespace a = assets;
using render::BatchVertex;

namespace {

// The shoelace sum over corners taken in ring order, so v must point to four vertices of one quad.
// The corners (0,0), (10,0), (10,10), (0,10) give 0 + 100 + 100 + 0 = 200, halved to 100. The
// absolute value makes the result the same for either winding.
float quadArea(const BatchVertex* v) {
    float s = 0;
    for (int i = 0; i < 4; ++i) {
        const BatchVertex &p = v[i], &q = v[(i + 1) % 4];
        s += p.x * q.y - q.x * p.y;
    }
    return std::abs(s) * 0.5f;
}

// The atlas is static and shared by the suite, as packing depends on no test; gtest builds a new
// fixture for each test, so the engine and canvas start empty. At 1280 × 720 one canvas unit is
// one pixel, which lets the tests compare vertex positions with rect numbers directly.
class UiQuads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlas_ = new render::SpriteAtlas();
        ASSERT_TRUE(atlas_->pack(render::SpriteArt::buildAll(), 1024));
    }
    static void TearDownTestSuite() {
        delete atlas_;
        atlas_ = nullptr;
    }
    void SetUp() override {
        e_.input().screenWidth = 1280;
        e_.input().screenHeight = 720;
        canvas_ = &e_.createObject("Canvas");
        canvas_->addComponent<engine::UICanvas>();
    }
    // With anchors and pivot all at (0, 0), x and y are the offset of the top-left corner from the
    // parent's, y growing downward, and w and h are the full size. A null parent means the canvas.
    // Siblings draw in the order of these calls. The returned reference belongs to the engine's
    // object and ends with it.
    engine::UIImage& image(const std::string& sprite, float x, float y, float w, float h,
                           engine::GameObject* parent = nullptr) {
        auto& g = e_.createObject("img", "", parent ? parent : canvas_);
        auto& r = g.addComponent<engine::UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = engine::Vec2(0, 0);
        r.anchoredPosition = {x, y};
        r.sizeDelta = {w, h};
        auto& img = g.addComponent<engine::UIImage>();
        img.sprite = sprite;
        return img;
    }
    // A new batcher for every call, so nothing carries over from an earlier build. The check on
    // whole quads is what allows the tests to step through the vertices by four.
    std::vector<BatchVertex> build() {
        std::vector<BatchVertex> out;
        render::UiBatcher b(*atlas_, nullptr);
        b.build(e_, out);
        EXPECT_EQ(out.size() % 4, 0u);
        return out;
    }
    // Overlapping quads count twice, so the sum equals the covered area only where the pieces lie
    // side by side. An empty list gives 0.
    float totalArea(const std::vector<BatchVertex>& v) {
        float s = 0;
        for (std::size_t i = 0; i + 3 < v.size(); i += 4) s += quadArea(&v[i]);
        return s;
    }
    static render::SpriteAtlas* atlas_;
    engine::Engine e_;
    engine::GameObject* canvas_ = nullptr;
};
render::SpriteAtlas* UiQuads::atlas_ = nullptr;

}  // namespace

TEST_F(UiQuads, PlainImageCoversItsRectAndScalesWithTheWindow) {
    auto& img = image(a::kSpritePlain, 100, 50, 200, 40);
    img.color = {1, 0.5f, 0, 0.5f};
    auto v = build();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[0].y, 50);
    // Vertices 0 and 2 are opposite corners: 100 + 200 = 300 and 50 + 40 = 90.
    EXPECT_FLOAT_EQ(v[2].x, 300);
    EXPECT_FLOAT_EQ(v[2].y, 90);
    // Premultiplied: half-transparent orange.
    EXPECT_EQ(v[0].r, 128);
    // The colour is multiplied by alpha before rounding: 0.5 × 0.5 × 255 = 63.75 becomes 64, while
    // red and alpha are 127.5 and become 128.
    EXPECT_EQ(v[0].g, 64);
    EXPECT_EQ(v[0].b, 0);
    EXPECT_EQ(v[0].a, 128);
    // Both sides double, so the far corner moves from (300, 90) to (600, 180).
    e_.input().screenWidth = 2560;
    e_.input().screenHeight = 1440;
    auto big = build();
    EXPECT_FLOAT_EQ(big[2].x, 600);
    EXPECT_FLOAT_EQ(big[2].y, 180);
}

TEST_F(UiQuads, FillsCoverTheirShareOfTheRect) {
    // Measures one image alone on the canvas and returns its drawn area as a share of 100 × 60 =
    // 6000.
    auto areaOf = [&](engine::UIImage::Fill method, float fill) {
        auto& img = image(a::kSpriteCircle, 10, 10, 100, 60);
        img.fillMethod = method;
        img.fillAmount = fill;
        float share = totalArea(build()) / 6000.0f;
        // The image goes, with a frame run after it, before the next measurement; one left behind
        // would add its area to the next share. The reference img must not be used after this.
        e_.destroy(img.gameObject());
        e_.frame(0);
        return share;
    };
    // Horizontal: a share of the width. Radial: a share of the turn, which at every eighth (the
    // corners and edge middles of the rect) is the same share of the area.
    for (float fill : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f, 1.5f})
        EXPECT_NEAR(areaOf(engine::UIImage::Fill::Horizontal, fill), std::min(fill, 1.0f), 1e-4f) << fill;
    // An eighth ends at the top-right corner: a triangle 50 wide and 30 high, 750 of 6000, which
    // is 0.125.
    for (float fill : {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.875f, 1.0f})
        EXPECT_NEAR(areaOf(engine::UIImage::Fill::Radial360, fill), fill, 1e-4f) << fill;
    // Between the eighths of a rect that is not square, share of turn and share of area differ, so
    // only steady growth is asked for here.
    float previous = 0;
    for (float fill = 0.05f; fill <= 1.0f; fill += 0.05f) {
        float share = areaOf(engine::UIImage::Fill::Radial360, fill);
        EXPECT_GT(share, previous) << fill;
        previous = share;
    }
}

TEST_F(UiQuads, RadialFillStartsAtTwelveAndTurnsClockwise) {
    auto& img = image(a::kSpriteCircle, 0, 0, 100, 100);
    img.fillMethod = engine::UIImage::Fill::Radial360;
    img.fillAmount = 0.25f;
    auto v = build();
    // A quarter: the top-right quadrant of the rect only.
    for (const auto& p : v) {
        // The centre is (50, 50) and y grows downward, so top right means x from 50 up and y up to
        // 50. Another starting side or an anticlockwise turn would put a vertex outside.
        EXPECT_GE(p.x, 50.0f - 1e-3f);
        EXPECT_LE(p.y, 50.0f + 1e-3f);
    }
}

TEST_F(UiQuads, RoundedPanelsKeepTheirCornersAndCoverTheRect) {
    auto& img = image(a::kSpriteRounded, 0, 0, 300, 100);
    img.cornerRadius = 20;
    auto v = build();
    // Columns of 20, 260 and 20 by rows of 20, 60 and 20 make nine quads. A gap or an overlap
    // between them would move the total away from 300 × 100.
    ASSERT_EQ(v.size(), 9u * 4u);
    EXPECT_NEAR(totalArea(v), 30000.0f, 1.0f);
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, 20.0f);  // the first corner is 20 × 20
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, 20.0f);
}

TEST_F(UiQuads, PressedButtonsDarkenDisabledOnesFadeHiddenOnesVanish) {
    auto& img = image(a::kSpritePlain, 0, 0, 50, 50);
    img.raycastTarget = true;
    auto& button = img.gameObject().addComponent<engine::UIButton>();
    // Rebuilds on each call, so it shows the button's state at that moment; at(0) throws if
    // nothing was drawn.
    auto colourOf = [&]() { return build().at(0); };
    EXPECT_EQ(colourOf().r, 255);
    // Press it through the engine's pointer handling.
    e_.input().mousePosition = {25, 25};
    e_.input().setMouseButton(0, true);
    // No frame runs in this test, so the pointer is handed to the UI by hand, after its position
    // and button are set.
    e_.ui().processInput();
    ASSERT_TRUE(button.pressed());
    EXPECT_NEAR(colourOf().r, 255 * render::UiBatcher::kPressedShade, 1.0);
    e_.input().setMouseButton(0, false);
    e_.input().endFrame();
    // The release is handled before the button is disabled, so the fade is not measured on a
    // button still held down.
    e_.ui().processInput();
    button.interactable = false;
    auto faded = colourOf();
    EXPECT_NEAR(faded.a, 255 * render::UiBatcher::kDisabledAlpha, 1.0);
    img.gameObject().setActive(false);
    EXPECT_TRUE(build().empty());
}

// After the destruction the HUD fades out; a panel on its full-screen shade keeps its strength.
TEST_F(UiQuads, TheHudFadesAndAPanelOnItsShadeDoesNot) {
    image(a::kSpritePlain, 0, 0, 50, 50);
    auto& shade = image(a::kSpritePlain, 0, 0, 1280, 720);
    shade.gameObject().getComponent<engine::UIRect>()->bleed = true;
    image(a::kSpritePlain, 100, 100, 200, 100, &shade.gameObject());
    // Uses its own batcher because build() sets no fade. It returns one alpha per quad in drawing
    // order: the HUD image, the shade, then the panel on it.
    const auto alphas = [&](float fade) {
        std::vector<BatchVertex> out;
        render::UiBatcher b(*atlas_, nullptr);
        b.setHudFade(fade);
        b.build(e_, out);
        std::vector<int> a;
        for (std::size_t i = 0; i < out.size(); i += 4) a.push_back(out[i].a);
        return a;
    };
    EXPECT_EQ(alphas(1), (std::vector<int>{255, 255, 255}));
    const auto half = alphas(0.5f);
    ASSERT_EQ(half.size(), 3u);
    EXPECT_NEAR(half[0], 128, 1);
    EXPECT_EQ(half[1], 255);
    EXPECT_EQ(half[2], 255);
    // Two entries instead of three: at zero fade the HUD quad is left out of the list, not added
    // with alpha 0.
    EXPECT_EQ(alphas(0), (std::vector<int>{255, 255})) << "a faded HUD draws nothing";
}

TEST_F(UiQuads, ChildrenDrawAfterTheirParents) {
    auto& parent = image(a::kSpritePlain, 0, 0, 400, 400);
    parent.color = {0, 0, 1, 1};
    auto& child = image(a::kSpritePlain, 10, 10, 20, 20, &parent.gameObject());
    child.color = {1, 0, 0, 1};
    auto v = build();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].b, 255);
    // Vertices 4 to 7 are the child's. If they came first, the parent's 400 × 400 face would cover
    // them.
    EXPECT_EQ(v[4].r, 255);
    EXPECT_FLOAT_EQ(v[4].x, 10);  // placed inside the parent
}

TEST_F(UiQuads, EachQuadSaysWhatItSamples) {
    // Plain colour needs no texture; pictures the sprite atlas; a rounded panel's middle is plain.
    image(a::kSpritePlain, 0, 0, 1280, 720).color = {0, 0, 0, 0.6f};
    image(a::kSpriteCircle, 10, 10, 50, 50);
    auto& panel = image(a::kSpriteRounded, 100, 100, 400, 300);
    panel.cornerRadius = 24;
    auto v = build();
    ASSERT_EQ(v.size(), (1u + 1u + 9u) * 4u);
    EXPECT_EQ(v[0].texture, render::QuadBatch::kSolid);
    EXPECT_EQ(v[4].texture, render::QuadBatch::kSprite);
    // The panel's pieces start at vertex 8, after the two single quads; piece 4 is the middle of
    // the three by three.
    for (int piece = 0; piece < 9; ++piece)
        EXPECT_EQ(v[static_cast<std::size_t>(8 + piece * 4)].texture,
                  piece == 4 ? render::QuadBatch::kSolid : render::QuadBatch::kSprite)
            << piece;
    for (std::size_t i = 0; i < v.size(); i += 4)
        for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(v[i + k].texture, v[i].texture);
}

TEST_F(UiQuads, TheControllerFocusIsARingOnTopOnlyForControllerPlayers) {
    auto& img = image(a::kSpritePlain, 500, 300, 200, 80);
    img.gameObject().addComponent<engine::UIButton>();
    image(a::kSpritePlain, 0, 0, 100, 100);  // drawn after the button
    // A count of vertices, which later serves as the index where the ring begins, since the ring
    // is appended last.
    const std::size_t plain = build().size();
    // The mouse player: no ring.
    e_.input().setPointer({10, 10}, true);
    e_.frame(0.016f);
    EXPECT_EQ(build().size(), plain);
    // A controller pressed: the ring comes last, all round the button and clear of its face.
    e_.input().setPointer({10, 10}, false);
    e_.input().padConnected = true;
    e_.input().setPadButton(engine::PadButton::DpadDown, true);
    e_.frame(0.016f);
    ASSERT_TRUE(e_.ui().focus().shown());
    const auto v = build();
    ASSERT_GT(v.size(), plain);
    // The box starts inside out, so the first ring vertex sets all four sides.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t i = plain; i < v.size(); ++i) {
        x0 = std::min(x0, v[i].x);
        y0 = std::min(y0, v[i].y);
        x1 = std::max(x1, v[i].x);
        y1 = std::max(y1, v[i].y);
    }
    EXPECT_LT(x0, 500);
    EXPECT_LT(y0, 300);
    EXPECT_GT(x1, 700);
    EXPECT_GT(y1, 380);
    for (std::size_t i = plain; i < v.size(); i += 4) {
        // Corners 0 and 2 are opposite, so their mean is the quad's centre. The outer box alone
        // would also pass for a filled rectangle laid over the button; this test rules that out.
        const float cx = (v[i].x + v[i + 2].x) * 0.5f, cy = (v[i].y + v[i + 2].y) * 0.5f;
        EXPECT_FALSE(cx > 500 && cx < 700 && cy > 300 && cy < 380) << "a ring piece over the button's face";
    }
}

TEST_F(UiQuads, APoppingTextGrowsAwayFromTheEdgeItIsAlignedTo) {
    // The coin balance pops when coins come in; it must not slide into the icon on its left.
    struct Case {
        engine::UIText::Align align;
        float left, right;  // where the popped rect may reach
    };
    // The rect at rest spans x from 100 to 300. Left-aligned text may not pass 100, right-aligned
    // may not pass 300, and 1e9 leaves a side open; centred text is held by its middle, 200,
    // below.
    const Case cases[] = {{engine::UIText::Align::Left, 100, 1e9f},
                          {engine::UIText::Align::Right, -1e9f, 300},
                          {engine::UIText::Align::Center, -1e9f, 1e9f}};
    for (const Case& c : cases) {
        engine::Engine e;
        e.input().screenWidth = 1280;
        e.input().screenHeight = 720;
        auto& canvas = e.createObject("Canvas");
        canvas.addComponent<engine::UICanvas>();
        auto& g = e.createObject("textCoins", "", &canvas);
        auto& r = g.addComponent<engine::UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = engine::Vec2(0, 0);
        r.anchoredPosition = {100, 50};
        r.sizeDelta = {200, 40};
        g.addComponent<engine::UIImage>().sprite = a::kSpritePlain;
        g.addComponent<engine::UIText>().align = c.align;
        // The clock is set by hand around play(), so the build sees the animation 0.1 seconds in
        // without any frame being run.
        e.time().time = 10.0;
        g.addComponent<engine::Animator>().play("AnimTextCoins");
        e.time().time = 10.1;  // part way into the pop
        std::vector<BatchVertex> v;
        render::UiBatcher(*atlas_, nullptr).build(e, v);
        ASSERT_EQ(v.size(), 4u);
        const float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
        EXPECT_GT(x1 - x0, 200.0f) << "it pops";
        EXPECT_GE(x0, c.left - 1e-3f);
        EXPECT_LE(x1, c.right + 1e-3f);
        if (c.align == engine::UIText::Align::Center) {
            EXPECT_NEAR((x0 + x1) * 0.5f, 200.0f, 1e-3f);
        }
    }
}

// A balance (a count-up that counts changes): shown as it stands when it comes into view; a rise while
// in view sends coins into it and counts from the old sum; a fall counts down with no coins; a plain
// count-up is not a balance and sends none.
TEST_F(UiQuads, ABalanceRisesWithCoinsFlyingIntoItAndFallsWithout) {
    const render::SpriteRegion* coin = atlas_->find(a::kSpriteCoin);
    ASSERT_NE(coin, nullptr);
    auto& g = e_.createObject("balance", "", canvas_);
    g.addComponent<engine::UIRect>().setCentered(engine::Vec2(-400, -300), engine::Vec2(220, 56));
    auto& t = g.addComponent<engine::UIText>();
    t.align = engine::UIText::Align::Left;
    t.countUp = 1.0f;
    t.countChanges = true;
    t.text = "100";
    // One batcher serves all the builds of this test, unlike build(), because the change of sum
    // and the coins' flight span several of them.
    render::UiBatcher b(*atlas_, nullptr);
    const auto coinsDrawn = [&] {
        std::vector<BatchVertex> out;
        b.build(e_, out);
        int n = 0;
        // A coin is recognised by its first vertex carrying exactly the top-left texture
        // coordinates of the coin's atlas region.
        for (std::size_t i = 0; i + 3 < out.size(); i += 4)
            if (out[i].u == coin->u0 && out[i].v == coin->v0) ++n;
        return n;
    };
    EXPECT_EQ(coinsDrawn(), 0) << "first seen: no reward";
    t.text = "300";
    EXPECT_EQ(coinsDrawn(), 1) << "the first coin leaves at once";
    // 0.6 seconds pass without a build, so the coins must follow the engine's clock, not the
    // number of builds. The 60 frames after that add 3 seconds.
    for (int i = 0; i < 12; ++i) e_.frame(0.05f);
    EXPECT_GT(coinsDrawn(), 1) << "the others follow";
    for (int i = 0; i < 60; ++i) e_.frame(0.05f);
    EXPECT_EQ(coinsDrawn(), 0) << "all landed";

    t.text = "50";
    EXPECT_EQ(coinsDrawn(), 0) << "spending sends no coins";
    // From 50 to 900 is a rise, so only the switched-off countChanges can hold the coins back.
    t.countChanges = false;
    t.text = "900";
    EXPECT_EQ(coinsDrawn(), 0) << "a plain count-up is no balance";
}
