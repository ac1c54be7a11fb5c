// The start-up workers hand over what the window needs: every sprite packed, the Earth's picture,
// both with their mipmaps, and every synthesised clip; destroying them untaken waits for the workers.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "render/SoundSynth.h"
#include "render/SpriteArt.h"
#include "render/StartupAssets.h"

TEST(StartupAssets, WorkersHandOverTheAtlasTheEarthAndTheClips) {
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    {
        render::StartupAssets prepared;
        std::optional<render::PreparedAtlas> atlas = prepared.atlas();
        ASSERT_TRUE(atlas.has_value());
        for (const std::string& id : render::SpriteArt::ids())
            EXPECT_NE(atlas->atlas.find(id), nullptr) << id;
        EXPECT_EQ(atlas->levels.size(), render::StartupAssets::kAtlasMipmaps + 1u);
        render::EarthPicture earth = prepared.earth();
        ASSERT_EQ(earth.levels.size(), render::StartupAssets::kEarthMipmaps + 1u);
        EXPECT_EQ(earth.levels[0].width, 2 * earth.levels[0].height);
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
