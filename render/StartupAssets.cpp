#include "render/StartupAssets.h"

#include "render/EarthTexture.h"
#include "render/SpriteArt.h"

namespace render {

StartupAssets::StartupAssets()
    : atlas_(std::async(std::launch::async,
                        [] {
                            std::optional<SpriteAtlas> a(std::in_place);
                            if (!a->pack(SpriteArt::buildAll(), kAtlasSize)) a.reset();
                            return a;
                        })),
      earth_(std::async(std::launch::async,
                        [] {
                            EarthPicture p;
                            p.image = EarthTexture::globe(p.fromFile);
                            return p;
                        })),
      clips_(std::async(std::launch::async, [] { return AudioPlayer::prepareClips(); })) {}

}  // namespace render
