// The battery gauge: bands, recolouring only on entering a band, and its two sounds.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/hud/BataryScript.h"

namespace game {
namespace {

using engine::Vec4;

// Drives a BataryScript by hand and checks what it shows and plays. The fixture wires up the
// images and the two sounds, then runs one frame; after that the tests feed setProcent with
// fractions between 1 and 0 and read back segment alpha, colours, the danger and stop flags and
// the play state. Calls within a test build on each other, because the gauge reacts to a change of
// band and not to the value alone.
class Gauge : public ::testing::Test {
protected:
    Gauge() {
        engine::GameObject& g = e.createObject("batary");
        bs = &g.addComponent<BataryScript>();
        for (auto& img : bs->batary) img = &e.createObject("img", "", &g).addComponent<engine::UIImage>();
        bs->audioDanger = &e.createObject("d", "", &g).addComponent<engine::AudioSource>();
        bs->audioDanger->loop = true;
        bs->audioStop = &e.createObject("s", "", &g).addComponent<engine::AudioSource>();
        e.frame(0.02f);
    }
    // Segments 1..5 that are visible (alpha above 0).
    int lit() const {
        int n = 0;
        // Index 0 is the frame that frame() reads, so the count starts at 1. Alpha alone decides;
        // the colour of a segment plays no part.
        for (int i = 1; i <= 5; ++i) n += bs->batary[static_cast<std::size_t>(i)]->color.w > 0 ? 1 : 0;
        return n;
    }
    Vec4 frame() const { return bs->batary[0]->color; }

    engine::Engine e;
    BataryScript* bs = nullptr;
};

TEST_F(Gauge, BandsFromFullToEmpty) {
    struct Step {
        float p;
        int lit;
        Vec4 colour;
        bool danger, stop;
    };
    // The values only go down. 0.2 and 0.01 expect the same picture, one red segment with danger
    // set; only an exact 0 clears that last segment and swaps danger for stop.
    const Step steps[] = {
        {0.79f, 4, BataryScript::kGreen, false, false}, {0.59f, 3, BataryScript::kGreen, false, false},
        {0.4f, 2, BataryScript::kYellow, false, false}, {0.2f, 1, BataryScript::kRed, true, false},
        {0.01f, 1, BataryScript::kRed, true, false},    {0.0f, 0, BataryScript::kRed, false, true}};
    for (const Step& s : steps) {
        bs->setProcent(s.p);
        EXPECT_EQ(lit(), s.lit) << s.p;
        EXPECT_EQ(frame(), s.colour) << s.p;
        EXPECT_EQ(bs->danger, s.danger) << s.p;
        EXPECT_EQ(bs->stop, s.stop) << s.p;
    }
}

TEST_F(Gauge, FirstUpdateAtFullRecoloursNothingAndARefillShowsAllGreen) {
    bs->batary[3]->color = Vec4(0.5f, 0.5f, 0.5f, 1);  // the scene's own look
    bs->setProcent(1.0f);
    EXPECT_EQ(bs->batary[3]->color, Vec4(0.5f, 0.5f, 0.5f, 1));
    bs->setProcent(0.81f);
    // This leaves the top band, so 0.95 enters it anew and now paints all five segments. Without
    // the drop there would be no change of band and segment 3 would keep its grey.
    bs->setProcent(0.79f);
    EXPECT_EQ(lit(), 4);
    bs->setProcent(0.95f);
    EXPECT_EQ(lit(), 5);
    EXPECT_EQ(bs->batary[5]->color, BataryScript::kGreen);
}

TEST_F(Gauge, ARecolourHappensOnlyWhenABandIsEntered) {
    bs->setProcent(0.5f);
    // Blue is a marker: a repaint at 0.45 would overwrite it.
    bs->batary[1]->color = Vec4(0, 0, 1, 1);
    bs->setProcent(0.45f);  // same band
    EXPECT_EQ(bs->batary[1]->color, Vec4(0, 0, 1, 1));
}

TEST_F(Gauge, WarningBeepsInTheRedBandAndTheEmptySoundPlaysOncePerScene) {
    bs->setProcent(0.15f);
    EXPECT_TRUE(bs->audioDanger->isPlaying());
    bs->setProcent(0.0f);
    EXPECT_FALSE(bs->audioDanger->isPlaying());
    EXPECT_TRUE(bs->audioStop->isPlaying());
    // The serial is compared because isPlaying could still be true from the first playback and
    // would hide a second start.
    const auto serial = bs->audioStop->playSerial();
    bs->setProcent(1.0f);  // a continue refills the battery
    EXPECT_FALSE(bs->audioDanger->isPlaying());
    bs->setProcent(0.0f);
    EXPECT_EQ(bs->audioStop->playSerial(), serial);
    // 0.1 lies in the red band, where the warning runs, so stopAudio has something to silence.
    bs->setProcent(0.1f);
    bs->stopAudio();
    EXPECT_FALSE(bs->audioDanger->isPlaying());
}

}  // namespace
}  // namespace game
