// The menu's 3D set: a fixed star field, the Earth, and the garage stage (a pedestal with a lit ring,
// the three models on a turntable and the shape of a locked one), with where the stage is seen on the
// canvas, which the garage's layout is drawn round.
#pragma once

#include "engine/MathUtil.h"

namespace engine {
class Engine;
}

namespace game {

class StartManager;

namespace menustage {
// The stage's centre seen on the reference canvas (x offset from the centre).
inline constexpr float kStageX = -340.0f;
// Upright the stage stands in the middle of the upper half, over the parts' rows: its model's centre
// seen on the canvas (from the centre).
inline constexpr float kStageYPortrait = -287.0f;
// The model itself a little lower, so its antennas pass under the mark of the model flown.
inline constexpr float kModelYPortrait = kStageYPortrait + 45.0f;
inline constexpr float kStageScalePortrait = 80.0f;  // canvas units a world unit spans there, on any phone
}  // namespace menustage

// Builds the set; the garage's models and stage are handed to the start manager.
void buildMenuStage(engine::Engine& e, StartManager& sm);

}  // namespace game
