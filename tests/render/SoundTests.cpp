// The synthesised clips: every clip the game names exists, sounds, stays in range, and the loops
// join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assets/Assets.h"
#include "render/SoundSynth.h"

namespace a = assets;
using render::SoundSynth;

namespace {
// The length of this list is compared with SoundSynth::ids(), so a clip added to the synthesiser
// must be added here too.
const char* const kClips[] = {
    a::kClipCollect,     a::kClipSignal0,    a::kClipSignal1,        a::kClipSignal2,
    a::kClipRocketAlarm, a::kClipSaucerHum,  a::kClipBatteryWarning, a::kClipBatteryEmpty,
    a::kClipClick,       a::kClipCancel,     a::kClipReward,         a::kClipSpaceAmbience,
    a::kClipUpgrade,     a::kClipPanelBreak, a::kClipPanelHit,       a::kClipCountdownTick,
    a::kClipCountdownGo, a::kClipExplosion,  a::kClipWrongCity};
// The clips that must report themselves as looping; every other entry of kClips is held to the
// rules for one-shots.
const char* const kLoops[] = {a::kClipSignal0,      a::kClipSignal1,   a::kClipSignal2,
                              a::kClipRocketAlarm,  a::kClipSaucerHum, a::kClipBatteryWarning,
                              a::kClipSpaceAmbience};
constexpr int kRate = 22050;
}  // namespace

TEST(Sound, EveryNamedClipIsMadeAudibleAndInRange) {
    EXPECT_EQ(SoundSynth::ids().size(), std::size(kClips));
    for (const char* id : kClips) {
        auto clip = SoundSynth::make(id, kRate);
        SCOPED_TRACE(id);
        // Stops here on an empty clip, since the mean below divides by the number of samples.
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_GT(clip.seconds(kRate), 0.04f);
        EXPECT_LT(clip.seconds(kRate), 10.0f);
        float peak = 0;
        double energy = 0;
        for (float s : clip.samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 1.0f);
        // Root mean square over the whole clip: a single loud peak in a long silence would not
        // pass as audible.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip.samples.size())), 0.02);
    }
    EXPECT_TRUE(SoundSynth::make("no such clip", kRate).samples.empty());
    EXPECT_EQ(a::signalClip(1), a::kClipSignal1);
    // An index past the last signal falls back to the last clip.
    EXPECT_EQ(a::signalClip(9), a::kClipSignal2);
}

TEST(Sound, LoopsJoinSmoothlyAndOneShotsEndInSilence) {
    for (const char* id : kClips) {
        auto clip = SoundSynth::make(id, kRate);
        // Compared as strings, because comparing the char pointers would compare addresses instead
        // of names.
        bool loops = std::find_if(std::begin(kLoops), std::end(kLoops),
                                  [&](const char* l) { return std::string(l) == id; }) != std::end(kLoops);
        EXPECT_EQ(clip.loop, loops) << id;
        const float first = clip.samples.front(), last = clip.samples.back();
        // The largest jump between neighbouring samples is the yardstick for the jump from the
        // last sample back to the first. With a largest step of 0.1 the join may be up to 0.151;
        // the small constant leaves room for clips that hardly move. One-shots have only to end
        // near zero, so that stopping makes no click.
        float maxStep = 0;
        for (std::size_t i = 1; i < clip.samples.size(); ++i)
            maxStep = std::max(maxStep, std::abs(clip.samples[i] - clip.samples[i - 1]));
        if (loops)
            EXPECT_LE(std::abs(first - last), maxStep * 1.5f + 1e-3f)
                << id;  // the wrap is like any other step
        else
            EXPECT_LT(std::abs(last), 1e-3f) << id;
    }
}
