// The flight's feedback: events are taken once and play out over their life, a new world starts
// afresh, the shake dies away, warnings sit on the window's edge on the rocket's side (above the room's
// ranking strip), the tally lands on its number, and the Earth's picture is settled toward its poles.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "render/EarthTexture.h"
#include "render/FeedbackLayer.h"

using render::EarthTexture;
using render::FeedbackLayer;
using Kind = engine::FeedbackEvent::Kind;

namespace {

// Only the kind differs between the events made here; place, amount and multiplier stay fixed, so
// what a test sees comes from the kind and the times it passes in.
engine::FeedbackEvent event(Kind k) {
    engine::FeedbackEvent e;
    e.kind = k;
    e.position = {0, 21, 0};
    e.amount = 3;
    e.multiplier = 3;
    return e;
}

}  // namespace

TEST(FeedbackLayer, TakesEachEventOnceAndDropsItWhenPlayedOut) {
    engine::Feedback f;
    FeedbackLayer layer;
    f.post(event(Kind::Collected), 1.0);
    f.post(event(Kind::Hit), 1.0);
    // The layer counts an event's life from the update that takes it: both are taken at 100.0 and
    // expire relative to that, whatever value was handed to post.
    layer.update(f, 100.0);
    ASSERT_EQ(layer.active().size(), 2u);
    layer.update(f, 100.1);
    EXPECT_EQ(layer.active().size(), 2u) << "seen events are not taken again";
    std::vector<render::Particle> ps;
    layer.particles(100.2, ps);
    EXPECT_FALSE(ps.empty());
    // Update is also what drops events that have played out. This step needs kHitLife + 0.01 to
    // stay below kCollectLife, so that the hit is gone while the pick-up still plays; changing
    // either constant must keep that order.
    layer.update(f, 100.0 + FeedbackLayer::kHitLife + 0.01);
    ASSERT_EQ(layer.active().size(), 1u);
    EXPECT_EQ(layer.active()[0].event.kind, Kind::Collected);
    layer.update(f, 100.0 + FeedbackLayer::kCollectLife + 0.01);
    EXPECT_TRUE(layer.active().empty());
    // Emptied first, so that the check below speaks only of what this call adds.
    ps.clear();
    layer.particles(102.0, ps);
    EXPECT_TRUE(ps.empty());
}

TEST(FeedbackLayer, ANewWorldStartsAfresh) {
    engine::Feedback first;
    // Five posts carry the first world's serials past anything the second one holds, so a layer
    // that only looked for serials above the last one seen would miss the new event.
    for (int i = 0; i < 5; ++i) first.post(event(Kind::Hit), 0);
    FeedbackLayer layer;
    layer.update(first, 10.0);
    engine::Feedback second;  // a scene's new engine: serials start over
    second.post(event(Kind::Destroyed), 0);
    // Only 0.1 has passed, and a hit lives longer than that, so the old hits have to be dropped
    // because the source changed and not because they ran out.
    layer.update(second, 10.1);
    ASSERT_EQ(layer.active().size(), 1u);
    EXPECT_EQ(layer.active()[0].event.kind, Kind::Destroyed);
}

TEST(FeedbackLayer, ShakesOnHitsOnlyAndSettles) {
    // The argument is the age of the hit: full strength at 0, falling with age, and zero both at
    // the end of the life and for a negative age.
    EXPECT_FLOAT_EQ(FeedbackLayer::shakeAmplitude(0), 1.0f);
    EXPECT_GT(FeedbackLayer::shakeAmplitude(0.1), FeedbackLayer::shakeAmplitude(0.2));
    EXPECT_FLOAT_EQ(FeedbackLayer::shakeAmplitude(FeedbackLayer::kShakeLife), 0.0f);
    EXPECT_FLOAT_EQ(FeedbackLayer::shakeAmplitude(-0.1), 0.0f);

    engine::Feedback f;
    FeedbackLayer layer;
    f.post(event(Kind::Collected), 0);
    layer.update(f, 5.0);
    EXPECT_EQ(layer.shake(5.05), glm::vec2(0)) << "a pick-up does not shake";
    f.post(event(Kind::Hit), 0);
    // The hit is taken at 5.1, so the sample at 5.13 has an age of 0.03, well inside the shake.
    layer.update(f, 5.1);
    EXPECT_GT(glm::length(layer.shake(5.13)), 0.0f);
    EXPECT_EQ(layer.shake(5.1 + FeedbackLayer::kShakeLife), glm::vec2(0));
}

TEST(FeedbackLayer, WarningsSitOnTheEdgeOnTheRocketsSide) {
    // The inset leaves an inner rectangle from 40 to 1240 across and 40 to 680 down, and every
    // expected point lies on its border.
    const float w = 1280, h = 720, inset = 40;
    struct Case {
        glm::vec2 from, dir, expected;
    };
    // Y grows downward. The first side reached along the direction decides: for {1, 1} the right
    // side is 600 away and the bottom 320, so 320 is added to both coordinates, giving {960, 680}.
    const Case cases[] = {
        {{640, 360}, {1, 0}, {1240, 360}},   // right
        {{640, 360}, {-1, 0}, {40, 360}},    // left
        {{640, 360}, {0, -1}, {640, 40}},    // up
        {{640, 360}, {0, 5}, {640, 680}},    // down, any length
        {{640, 360}, {1, 1}, {960, 680}},    // down and right: the bottom comes first
        {{2000, 360}, {1, 0}, {1240, 360}},  // from off the window: pulled in first
        {{640, 360}, {0, 0}, {640, 40}},     // no direction: the top
    };
    for (const Case& c : cases) {
        const glm::vec2 p = FeedbackLayer::edgePoint(c.from, c.dir, w, h, inset);
        EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.dir.x << "," << c.dir.y;
        EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.dir.x << "," << c.dir.y;
    }
}

TEST(FeedbackLayer, WarningsKeepAboveTheRoomsRankingStrip) {
    engine::Engine e;
    e.input().screenWidth = 1280;
    e.input().screenHeight = 720;
    EXPECT_EQ(FeedbackLayer::footBand(e, 720), 0.0f);  // no strip: the whole edge
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<engine::UICanvas>();
    canvas.addComponent<engine::UIRect>();
    // footBand receives only the engine and the window height, so it has to find the strip among
    // the engine's objects by itself.
    auto& strip = e.createObject("rankStrip", "", &canvas);
    auto& r = strip.addComponent<engine::UIRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 1};  // along the foot, 8 above it, 162 high
    // With anchor and pivot both on the lower edge, the strip's foot is 8 above the window's and
    // its top 8 + 162 = 170 above it, which is the band expected.
    r.anchoredPosition = {0, -8};
    r.sizeDelta = {648, 162};
    EXPECT_NEAR(FeedbackLayer::footBand(e, 720), 170.0f, 0.01f);
    // Width and height are doubled together, so the scale is 2 by either measure and the band
    // becomes 340.
    e.input().screenHeight = 1440;  // the canvas scales with the window
    e.input().screenWidth = 2560;
    EXPECT_NEAR(FeedbackLayer::footBand(e, 1440), 340.0f, 0.01f);
    strip.setActive(false);
    EXPECT_EQ(FeedbackLayer::footBand(e, 1440), 0.0f);
}

TEST(FeedbackLayer, TallyCountsUpAndLandsOnItsNumber) {
    EXPECT_EQ(FeedbackLayer::tally(250, 0, 1), 0);
    EXPECT_EQ(FeedbackLayer::tally(250, 1, 1), 250);
    EXPECT_EQ(FeedbackLayer::tally(250, 7, 1), 250);
    // A zero duration must give the full number without dividing by it.
    EXPECT_EQ(FeedbackLayer::tally(250, 0.5, 0), 250) << "no count-up: shown at once";
    long long last = 0;
    for (double t = 0.05; t < 1; t += 0.05) {
        const long long v = FeedbackLayer::tally(250, t, 1);
        EXPECT_GE(v, last);
        // Strictly below: the full number may not show before the time is up, so a value that
        // rounds up to 250 early fails here.
        EXPECT_LT(v, 250);
        last = v;
    }
    EXPECT_GT(FeedbackLayer::tally(250, 0.5, 1), 125) << "eases out: most of it early";
    // Too large for 32 bits, and a float could not hold it exactly, so the end value must come
    // through unrounded.
    EXPECT_EQ(FeedbackLayer::tally(999999999999LL, 2, 1), 999999999999LL);
}

TEST(EarthPoles, RowsNearThePolesAreEvenedAndTheEquatorKeepsItsDetail) {
    render::Image img(256, 128);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.at(x, y);
            // Stripes one texel wide: the streaks that would fan out round a pole.
            p[0] = p[1] = p[2] = (x % 2) ? 150 : 50;
            // The fourth channel holds the night lights; one constant value makes any smoothing or
            // overwriting of it show up.
            p[3] = 77;
        }
    EarthTexture::settlePoles(img);
    auto spread = [&](int y) {
        int lo = 255, hi = 0;
        for (int x = 0; x < img.width; ++x) {
            lo = std::min<int>(lo, img.at(x, y)[0]);
            hi = std::max<int>(hi, img.at(x, y)[0]);
        }
        return hi - lo;
    };
    // Equal numbers of 50 and 150 average to 100, so a fully evened row has almost no spread and
    // sits at 100, give or take rounding.
    EXPECT_LE(spread(0), 2) << "the top row is all but one colour";
    EXPECT_LE(spread(img.height - 1), 2) << "so is the bottom row";
    EXPECT_NEAR(img.at(3, 0)[0], 100, 1);
    EXPECT_EQ(spread(img.height / 2), 100) << "the equator is untouched";
    EXPECT_EQ(img.at(5, 0)[3], 77) << "the night lights stay";
}

TEST(EarthPoles, TheBrightestColoursAreEasedDownInOrder) {
    EXPECT_EQ(EarthTexture::shoulder(0), 0);
    EXPECT_EQ(EarthTexture::shoulder(120), 120);
    EXPECT_LT(EarthTexture::shoulder(255), 230);
    // The counter is an int because an eight-bit one would wrap at 255 and never end the loop.
    // Neighbours may come out equal, but a brighter input may never turn darker than the one
    // before it.
    for (int v = 1; v < 256; ++v)
        EXPECT_GE(EarthTexture::shoulder(static_cast<std::uint8_t>(v)),
                  EarthTexture::shoulder(static_cast<std::uint8_t>(v - 1)));
}
