/*
 * Sets only a run camera's projection and clear colour, never its transform. The upright frame is
 * a step of its own, so it can be applied alone.
 */
#include "game/scenes/RunLens.h"

#include "engine/Visual.h"
#include "game/scenes/sputnikSetup.h"

namespace game {

void frameRunLensUpright(engine::Camera& camera) {
    camera.uprightHalf = kRunUprightHalf;
    camera.uprightTop = kRunUprightTop;
}

void setRunLens(engine::Camera& camera) {
    camera.fieldOfView = kRunFieldOfView;
    camera.fitAspect = 16.0f / 9.0f;
    camera.fitAspectUpright = 1.0f;
    frameRunLensUpright(camera);
    camera.clearColor = engine::Vec4(0.01f, 0.01f, 0.03f, 1);
}

}  // namespace game
