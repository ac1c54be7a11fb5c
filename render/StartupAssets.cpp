/*
 * Runs three unrelated jobs through std::async, each filling a future that its getter empties:
 * sprites painted, packed and mipmapped, the Earth picture with its mipmaps, and the sound clips.
 * Under the deferred policy a job runs inside that getter's get().
 */
#include "render/StartupAssets.h"

#include "render/EarthTexture.h"
#include "render/SpriteArt.h"

namespace render {

namespace {

// The page has one thread: there the work is done when it is first asked for.
#ifdef __EMSCRIPTEN__
constexpr std::launch kLaunch = std::launch::deferred;
#else
constexpr std::launch kLaunch = std::launch::async;
#endif

}  // namespace

StartupAssets::StartupAssets()
    : atlas_(std::async(kLaunch,
                        [] {
                            std::optional<PreparedAtlas> a(std::in_place);
                            if (!a->atlas.pack(SpriteArt::buildAll(), kAtlasSize))
                                return std::optional<PreparedAtlas>();
                            // takeImage moves the picture out of the packed atlas, which keeps its
                            // regions, so this has to follow pack.
                            a->levels = Image::mipChain(a->atlas.takeImage(), kAtlasMipmaps);
                            return a;
                        })),
      earth_(std::async(kLaunch,
                        [] {
                            EarthPicture p;
                            p.levels = Image::mipChain(EarthTexture::globe(p.fromFile), kEarthMipmaps);
                            return p;
                        })),
      clips_(std::async(kLaunch, [] { return AudioPlayer::prepareClips(); })) {}

}  // namespace render
