// The start-up work that needs no GL context (the sprites painted and packed into their atlas, the
// Earth's picture read, the sound clips synthesised), started on worker threads while the window and
// its context come up, and handed over through futures.
#pragma once

#include <future>
#include <optional>
#include <vector>

#include "render/AudioPlayer.h"
#include "render/Image.h"
#include "render/SpriteAtlas.h"

namespace render {

// The sprites' regions, and their picture with its mipmaps, made here rather than by the driver on
// the drawing thread.
struct PreparedAtlas {
    SpriteAtlas atlas;
    std::vector<Image> levels;
};

struct EarthPicture {
    std::vector<Image> levels;  // the picture and its mipmaps
    bool fromFile = false;
};

class StartupAssets {
public:
    static constexpr int kAtlasSize = 1024;
    // Mipmaps: the sprites are drawn down to an eighth of their size, the Earth from afar.
    static constexpr int kAtlasMipmaps = 3;
    static constexpr int kEarthMipmaps = 8;

    // Starts the workers. IMG_Init(IMG_INIT_JPG) must have been called: the Earth is decoded on one.
    StartupAssets();
    // Waits for whatever was not taken, so no worker outlives what it writes to.
    ~StartupAssets() = default;
    StartupAssets(const StartupAssets&) = delete;
    StartupAssets& operator=(const StartupAssets&) = delete;

    // Each waits for its piece and may be taken once. The atlas is empty when the sprites do not fit.
    std::optional<PreparedAtlas> atlas() { return atlas_.get(); }
    EarthPicture earth() { return earth_.get(); }
    std::vector<AudioPlayer::PcmClip> clips() { return clips_.get(); }

private:
    std::future<std::optional<PreparedAtlas>> atlas_;
    std::future<EarthPicture> earth_;
    std::future<std::vector<AudioPlayer::PcmClip>> clips_;
};

}  // namespace render
