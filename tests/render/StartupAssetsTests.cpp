// The start-up workers hand over what the window needs: every sprite packed, the Earth's picture
// and every synthesised clip, each taken once; destroying them untaken waits for the workers.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "render/SoundSynth.h"
#include "render/SpriteArt.h"
#include "render/StartupAssets.h"

TEST(StartupAssets, WorkersHandOverTheAtlasTheEarthAndTheClips) {
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    {
        render::StartupAssets prepared;
        std::optional<render::SpriteAtlas> atlas = prepared.atlas();
        ASSERT_TRUE(atlas.has_value());
        for (const std::string& id : render::SpriteArt::ids()) EXPECT_NE(atlas->find(id), nullptr) << id;
        render::EarthPicture earth = prepared.earth();
        EXPECT_FALSE(earth.image.empty());
        EXPECT_EQ(earth.image.width, 2 * earth.image.height);
        auto clips = prepared.clips();
        ASSERT_EQ(clips.size(), render::SoundSynth::ids().size());
        for (const auto& c : clips) {
            EXPECT_FALSE(c.samples.empty()) << c.id;
            EXPECT_FLOAT_EQ(c.seconds, static_cast<float>(c.samples.size()) / render::AudioPlayer::kRate)
                << c.id;
        }
    }
    // Nothing taken: the destructor waits for all three.
    { render::StartupAssets untouched; }
    IMG_Quit();
}
