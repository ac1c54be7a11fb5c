// The runs' lens on an upright phone. The rig looks down on a small globe from behind the satellite, so
// a symmetric lens on a tall screen shows a third of empty sky over the horizon and the stations small.
// Upright, the view narrows and its frame slides down: the horizon near the top edge, the satellite a
// little above the middle, the ground filling the rest. Only the projection moves; the rig, and every
// collider on it, stay as they are.
#pragma once

namespace engine {
class Camera;
}  // namespace engine

namespace game {

// From the rig's camera the horizon lies 9.2 degrees over the look (tangent 0.162) and the satellite
// 2.6 degrees under it: the top edge a little over the horizon (a strip of sky, 8 % of the height),
// the view 0.72 tall in tangents, so the satellite sits 37 % down the screen and reads about a third
// larger than through the square view on a 9:16 phone.
inline constexpr float kRunUprightTop = 0.22f;
inline constexpr float kRunUprightHalf = 0.36f;

void frameRunLensUpright(engine::Camera& camera);

// The camera of every run: the long lens (kRunFieldOfView), a 4:3 window seeing the sides of a 16:9
// one and an upright phone those of a square view (so the satellite keeps its size in pixels; both see
// more ahead instead), the upright frame above, and the dark of space behind.
void setRunLens(engine::Camera& camera);

}  // namespace game
