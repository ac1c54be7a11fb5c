#include "game/scenes/Scenes.h"

#include "engine/Engine.h"

#if __has_include("game/scenes/launcherScene.h")
#include "game/scenes/launcherScene.h"
#define ZX_HAS_LAUNCHER 1
#endif
#if __has_include("game/scenes/soloScene.h")
#include "game/scenes/soloScene.h"
#define ZX_HAS_SOLO 1
#endif
#if __has_include("game/scenes/galleryScene.h")
#include "game/scenes/galleryScene.h"
#define ZX_HAS_GALLERY 1
#endif

namespace game {

void registerScenes(engine::Engine& engine) {
    (void)engine;
#ifdef ZX_HAS_LAUNCHER
    engine.registerScene(kStartScene, buildLauncherScene);
#endif
#ifdef ZX_HAS_SOLO
    engine.registerScene(kSoloScene, buildSoloScene);
#endif
#ifdef ZX_HAS_GALLERY
    engine.registerScene("gallery", buildGalleryScene);
#endif
}

}  // namespace game
