// The procedural sprites: every id of the assets is painted and packed, the nine power-up icons
// are told apart at a glance, and the pointer points up its +y.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "assets/Assets.h"
#include "render/SpriteArt.h"
#include "render/SpriteAtlas.h"

namespace a = assets;
using render::SpriteArt;
using render::SpriteAtlas;

namespace {

// The result refers into the given list and lives no longer than it does. An unknown id yields a
// shared empty artwork, so callers can test for an empty image.
const render::SpriteArtwork& find(const std::vector<render::SpriteArtwork>& all, const std::string& id) {
    for (const auto& s : all)
        if (s.id == id) return s;
    static render::SpriteArtwork none;
    return none;
}

// Mean colour difference of two same-size pictures, 0..255.
double difference(const render::Image& x, const render::Image& y) {
    // Averages over every byte, alpha included, so a change of shape counts as well as one of
    // colour. The loop runs over the first picture's bytes, so both must have the same size.
    double d = 0;
    for (std::size_t i = 0; i < x.pixels.size(); ++i)
        d += std::abs(static_cast<int>(x.pixels[i]) - static_cast<int>(y.pixels[i]));
    return d / static_cast<double>(x.pixels.size());
}

}  // namespace

// Painting all the sprites is done once for the whole suite, and the tests share the result
// through a static pointer. They only read it, so their order does not matter.
class Sprites : public ::testing::Test {
protected:
    static void SetUpTestSuite() { all_ = new std::vector<render::SpriteArtwork>(SpriteArt::buildAll()); }
    static void TearDownTestSuite() {
        delete all_;
        all_ = nullptr;
    }
    static std::vector<render::SpriteArtwork>* all_;
};
std::vector<render::SpriteArtwork>* Sprites::all_ = nullptr;

TEST_F(Sprites, EveryAssetSpriteIsPaintedAndPackedWithoutOverlap) {
    std::vector<std::string> ids = {
        a::kSpritePlain,         a::kSpriteRounded,   a::kSpriteCircle,     a::kSpriteRing,
        a::kSpriteCoin,          a::kSpriteBattery,   a::kSpritePointer,    a::kSpriteMarkerHit,
        a::kSpriteHeart,         a::kSpriteStar,      a::kSpriteGlow,       a::kSpriteSpark,
        a::kSpriteSmoke,         a::kSpritePause,     a::kSpritePlay,       a::kSpriteClose,
        a::kSpriteBack,          a::kSpriteArrowLeft, a::kSpriteArrowRight, a::kSpriteSoundOn,
        a::kSpriteSoundOff,      a::kSpriteGift,      a::kSpriteLock,       a::kSpriteTicket,
        a::kSpriteTrophy,        a::kSpriteVideo,     a::kSpriteCheck,      a::kSpriteSettings,
        a::kSpriteFlagEn,        a::kSpriteFlagRu,    a::kSpriteFinishFlag, a::kSpriteRocketIcon,
        a::kSpriteSatelliteIcon, a::kSpriteShield,    a::kSpriteExit,       a::kSpritePointerGoal,
        a::kSpritePointerThreat, a::kSpriteDamage};
    for (int k = 0; k < a::kTuningKinds; ++k) ids.push_back(a::tuningSprite(k));
    // Equal counts, together with the lookup of each id below, mean that a sprite painted but not
    // listed here is noticed too.
    EXPECT_EQ(SpriteArt::ids().size(), ids.size());
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.pack(*all_, 1024));
    // Filled in step with ids, so that the same index names the sprite in the overlap messages.
    std::vector<const render::SpriteRegion*> regions;
    for (const std::string& id : ids) {
        const auto& art = find(*all_, id);
        ASSERT_FALSE(art.image.empty()) << id;
        int covered = 0;
        // Starts at the fourth byte and steps by four to read alpha alone, counting pixels more
        // than half opaque. Over a fiftieth of the area must be covered: for a 64 by 64 picture,
        // more than 81 pixels.
        for (std::size_t i = 3; i < art.image.pixels.size(); i += 4) covered += art.image.pixels[i] > 128;
        EXPECT_GT(covered, art.image.width * art.image.height / 50) << id << " is nearly empty";
        const render::SpriteRegion* r = atlas.find(id);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_LT(r->u0, r->u1);
        EXPECT_LT(r->v0, r->v1);
        regions.push_back(r);
    }
    for (std::size_t i = 0; i < regions.size(); ++i)
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            const auto &p = *regions[i], &q = *regions[j];
            // Two rectangles are apart if one ends before the other begins on either axis;
            // touching edges count as apart.
            bool apart = p.u1 <= q.u0 || q.u1 <= p.u0 || p.v1 <= q.v0 || q.v1 <= p.v0;
            EXPECT_TRUE(apart) << ids[i] << " overlaps " << ids[j];
        }
    EXPECT_EQ(atlas.find("no such sprite"), nullptr);
    // The plain sprite is white all over, so a tinted rectangle is exactly its colour.
    const auto& plain = find(*all_, a::kSpritePlain);
    // Runs over all four channels, so the sprite must be fully opaque as well as white.
    for (std::uint8_t v : plain.image.pixels) EXPECT_EQ(v, 255);
    // Too small an atlas is refused rather than overdrawn.
    SpriteAtlas tiny;
    EXPECT_FALSE(tiny.pack(*all_, 128));
}

TEST_F(Sprites, TheAtlasIsOnlyAsTallAsItsShelvesAndPlainMiddlesAreWhite) {
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.pack(*all_, 1024));
    const render::Image& img = atlas.image();
    EXPECT_EQ(img.width, 1024);
    // The width stays as asked while unused height is cut off, down to a multiple of 8.
    EXPECT_LT(img.height, 1024);
    EXPECT_EQ(img.height % 8, 0);
    int flagged = 0;
    for (const std::string& id : SpriteArt::ids()) {
        const render::SpriteRegion* r = atlas.find(id);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_LE(r->v1, 1.0f) << id;
        // The pixels of the region match the artwork: the cut kept every row.
        const auto& art = find(*all_, id).image;
        // Texture coordinates are fractions, so they are scaled back and rounded to the nearest
        // texel. The vertical one is a fraction of the cut height, not of the 1024 asked for.
        const int x0 = static_cast<int>(std::lround(r->u0 * 1024.0f));
        const int y0 = static_cast<int>(std::lround(r->v0 * static_cast<float>(img.height)));
        // Compares the lower left pixel, all four bytes: a lost last row or a coordinate still
        // based on the old height would land on another texel.
        EXPECT_EQ(std::memcmp(img.at(x0, y0 + art.height - 1), art.at(0, art.height - 1), 4), 0) << id;
        // The range checked below reaches one texel past the middle on each side. With a border of
        // 8 and a height of 32 the middle is rows 8 to 23, and rows 7 to 24 are tested.
        if (!r->plainMiddle) continue;
        ++flagged;
        // Drawn without the texture, so every texel filtering can reach there must be white.
        for (int y = y0 + r->border - 1; y <= y0 + r->height - r->border; ++y)
            for (int x = x0 + r->border - 1; x <= x0 + r->width - r->border; ++x)
                for (int c = 0; c < 4; ++c) ASSERT_EQ(img.at(x, y)[c], 255) << id << " at " << x << "," << y;
    }
    EXPECT_TRUE(atlas.find(a::kSpriteRounded)->plainMiddle);
    // Guards against the white check passing merely because no sprite was flagged.
    EXPECT_GT(flagged, 0);
    EXPECT_FALSE(atlas.find(a::kSpriteCircle)->plainMiddle);
    // The picture is taken to be uploaded; the regions stay.
    const int height = img.height;
    // Taking the picture empties the atlas's own, which img still refers to, so the height had to
    // be copied beforehand.
    const render::Image taken = atlas.takeImage();
    EXPECT_EQ(taken.height, height);
    EXPECT_TRUE(atlas.image().pixels.empty());
    EXPECT_NE(atlas.find(a::kSpriteRounded), nullptr);
}

TEST_F(Sprites, TheNinePowerUpIconsDifferFromEachOther) {
    // The inner loop starts after i, so each pair is compared once and no icon with itself.
    for (int i = 0; i < a::kTuningKinds; ++i)
        for (int j = i + 1; j < a::kTuningKinds; ++j) {
            const auto& x = find(*all_, a::tuningSprite(i)).image;
            const auto& y = find(*all_, a::tuningSprite(j)).image;
            // difference indexes both pictures by the first one's size, so unequal sizes must stop
            // the test here.
            ASSERT_EQ(x.pixels.size(), y.pixels.size());
            EXPECT_GT(difference(x, y), 12.0) << "tuning" << i << " vs tuning" << j;
        }
}

TEST_F(Sprites, PointerTipIsAtTheTop) {
    const auto& img = find(*all_, a::kSpritePointer).image;
    // The arrow narrows toward its tip: the top quarter holds less ink than the bottom half, and
    // the topmost inked row lies in the upper tenth.
    auto rowInk = [&](int y) {
        // Ink means alpha above half, so faint smoothed edges are not counted.
        int n = 0;
        for (int x = 0; x < img.width; ++x) n += img.at(x, y)[3] > 128;
        return n;
    };
    // Stays at -1 if no row has ink, which the check after the loop catches; otherwise the search
    // ends at the first inked row from the top.
    int top = -1;
    for (int y = 0; y < img.height && top < 0; ++y)
        if (rowInk(y) > 0) top = y;
    EXPECT_GE(top, 0);
    EXPECT_LT(top, img.height / 10);
    // One row stands for each part: in a picture 64 high, row 8 for the top quarter and row 40 for
    // the bottom half.
    EXPECT_LT(rowInk(img.height / 8), rowInk(img.height * 5 / 8));
}

TEST(Mipmaps, EachLevelHalvesAndTakesTheRoundedMeanOfItsBlocks) {
    render::Image img(6, 3);
    // The largest value is 50 + 120 + 3 = 173, so nothing wraps in a byte, and the channel offset
    // shows up any mixing of channels.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 4; ++c) img.at(x, y)[c] = static_cast<std::uint8_t>(10 * x + 60 * y + c);
    // Sizes are halved rounding down but never below 1, so the height goes 3, 1, 1. The chain ends
    // at 1 × 1, long before the limit of 8.
    const auto levels = render::Image::mipChain(img, 8);
    ASSERT_EQ(levels.size(), 3u);  // 6 × 3, 3 × 1, 1 × 1
    EXPECT_EQ(levels[1].width, 3);
    EXPECT_EQ(levels[1].height, 1);
    EXPECT_EQ(levels[2].width, 1);
    EXPECT_EQ(levels[2].height, 1);
    // (0 + 10 + 60 + 70 + 2) / 4 = 35 for the first block's red.
    EXPECT_EQ(levels[1].at(0, 0)[0], 35);
    // The last block's alpha comes from columns 4 and 5 of rows 0 and 1: 312 + 2 over 4 gives 78,
    // the added 2 rounding to nearest.
    EXPECT_EQ(levels[1].at(2, 0)[3], (43 + 53 + 103 + 113 + 2) / 4);
    EXPECT_EQ(levels[0].pixels, img.pixels);
    // The limit counts the levels made beyond the full picture: 1 gives two pictures, and 0 leaves
    // the original alone.
    EXPECT_EQ(render::Image::mipChain(img, 1).size(), 2u);
    EXPECT_EQ(render::Image::mipChain(img, 0).size(), 1u);
}
