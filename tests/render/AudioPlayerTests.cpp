// Playing the audio model through SDL2_mixer on SDL's dummy device (no sound card needed): sources
// start on a new play, stop, follow their volume and the listener live, go quiet when hidden or
// destroyed; one-shots play; pause pauses; clip lengths reach the engine.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "render/AudioPlayer.h"
#include "render/SoundSynth.h"

namespace a = assets;

namespace {

// Volumes of the channels now playing (0..128).
std::vector<int> playingVolumes() {
    std::vector<int> v;
    for (int ch = 0; ch < render::AudioPlayer::kChannels; ++ch)
        if (Mix_Playing(ch)) v.push_back(Mix_Volume(ch, -1));
    return v;
}

class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        player_.init(e_);
        if (!player_.hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        auto& g = e_.createObject("source");
        src_ = &g.addComponent<engine::AudioSource>();
        src_->clip = a::kClipSaucerHum;
        src_->loop = true;
        src_->volume = 0.5f;
        e_.frame(0.016f);
    }
    void frame() {
        e_.frame(0.016f);
        player_.update(e_);
    }
    engine::Engine e_;
    render::AudioPlayer player_;
    engine::AudioSource* src_ = nullptr;
};

}  // namespace

TEST(AudioClips, LengthsReachTheEngineEvenWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Engine e;
    render::AudioPlayer p;
    p.init(e);
    EXPECT_FALSE(p.hasDevice());
    auto reward = render::SoundSynth::make(a::kClipReward, render::AudioPlayer::kRate);
    EXPECT_FLOAT_EQ(e.audio().clipLength(a::kClipReward), reward.seconds(render::AudioPlayer::kRate));
    // Silent, but the model keeps working and one-shots do not pile up.
    e.audio().pushOneShot(a::kClipClick, 1.0f);
    p.update(e);
    EXPECT_TRUE(e.audio().takeOneShots().empty());
}

TEST_F(Playback, PlayStopAndLiveVolume) {
    src_->play();
    frame();
    ASSERT_EQ(playingVolumes(), std::vector<int>{64});
    src_->volume = 0.25f;
    e_.audio().listenerVolume = 0.5f;
    frame();
    EXPECT_EQ(playingVolumes(), std::vector<int>{16});
    e_.audio().listenerEnabled = false;
    frame();
    EXPECT_EQ(playingVolumes(), std::vector<int>{0});
    e_.audio().listenerEnabled = true;
    e_.audio().listenerVolume = 1;
    src_->stop();
    frame();
    EXPECT_TRUE(playingVolumes().empty());
}

TEST_F(Playback, ANewPlayRestartsHiddenSourcesFallSilentUntilPlayedAgain) {
    src_->play();
    frame();
    src_->play();
    frame();
    EXPECT_EQ(playingVolumes().size(), 1u);  // restarted, not doubled
    src_->gameObject().setActive(false);
    frame();
    EXPECT_TRUE(playingVolumes().empty());
    src_->gameObject().setActive(true);
    frame();
    EXPECT_TRUE(playingVolumes().empty());
    src_->play();
    frame();
    EXPECT_EQ(playingVolumes().size(), 1u);
    e_.destroy(src_->gameObject());
    frame();
    EXPECT_TRUE(playingVolumes().empty());
}

TEST_F(Playback, OneShotsPauseAndUnknownClips) {
    src_->playOneShot(a::kClipClick, 0.5f);  // the source's volume times the scale
    frame();
    EXPECT_EQ(playingVolumes(), std::vector<int>{32});
    src_->play();
    frame();
    e_.audio().paused = true;
    frame();
    EXPECT_GE(Mix_Paused(-1), 1);
    e_.audio().paused = false;
    frame();
    EXPECT_EQ(Mix_Paused(-1), 0);
    src_->stop();
    src_->clip = "no such clip";
    src_->play();
    frame();
    frame();
    int warnings = 0;
    for (const auto& line : e_.log().recent()) warnings += line.find("no such clip") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}
