#include "game/scenes/Scenes.h"

#include "engine/Engine.h"
#include "game/scenes/galleryScene.h"
#include "game/scenes/gonkiScene.h"
#include "game/scenes/lobyGonkiScene.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/menuScene.h"
#include "game/scenes/onlineScene.h"
#include "game/scenes/soloScene.h"

namespace game {

void registerScenes(engine::Engine& engine) {
    engine.registerScene(kStartScene, buildMenuScene);
    engine.registerScene(kSoloScene, buildSoloScene);
    engine.registerScene(kGonkiLobbyScene, buildLobyGonkiScene);
    engine.registerScene(kGonkiScene, buildGonkiScene);
    engine.registerScene(kOnlineLobbyScene, buildLobyScene);
    engine.registerScene(kOnlineScene, buildOnlineScene);
    // Every model, effect and UI element on one page, to check how things look.
    engine.registerScene(kGalleryScene, buildGalleryScene);
}

}  // namespace game
