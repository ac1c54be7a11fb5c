#include "game/scenes/Scenes.h"

#include "engine/Engine.h"
#include "game/scenes/menuScene.h"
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
    engine.registerScene(kStartScene, buildMenuScene);
#ifdef ZX_HAS_SOLO
    engine.registerScene(kSoloScene, buildSoloScene);
#endif
#ifdef ZX_HAS_GALLERY
    engine.registerScene("gallery", buildGalleryScene);
#endif
}

}  // namespace game
