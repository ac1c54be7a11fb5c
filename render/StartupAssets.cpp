/*
 * Launches three std::async tasks that share no state, one per future; the header's accessors wait
 * for the results. A task that throws passes its exception to whoever calls the matching accessor.
 */
#include "render/StartupAssets.h"

#include "render/EarthTexture.h"
#include "render/SpriteArt.h"

namespace render {

StartupAssets::StartupAssets()
    : atlas_(std::async(std::launch::async,
                        [] {
                            std::optional<PreparedAtlas> a(std::in_place);
                            if (!a->atlas.pack(SpriteArt::buildAll(), kAtlasSize))
                                return std::optional<PreparedAtlas>();
                            // The picture leaves the atlas only once packing has succeeded, and
                            // becomes the first input of the mip chain.
                            a->levels = Image::mipChain(a->atlas.takeImage(), kAtlasMipmaps);
                            return a;
                        })),
      earth_(std::async(std::launch::async,
                        [] {
                            EarthPicture p;
                            p.levels = Image::mipChain(EarthTexture::globe(p.fromFile), kEarthMipmaps);
                            return p;
                        })),
      clips_(std::async(std::launch::async, [] { return AudioPlayer::prepareClips(); })) {}

}  // namespace render
