#include "game/scenes/RunLens.h"

#include "engine/Visual.h"

namespace game {

void frameRunLensUpright(engine::Camera& camera) {
    camera.uprightHalf = kRunUprightHalf;
    camera.uprightTop = kRunUprightTop;
}

}  // namespace game
