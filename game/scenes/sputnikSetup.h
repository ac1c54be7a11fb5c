// The satellite's parts as the race and the room build them: a model (Sputnik 2 with its wings of
// panels), its smoke trail and its hidden effects.
#pragma once

#include <string>

#include "engine/MathUtil.h"
#include "engine/Visual.h"
#include "game/core/EngineFwd.h"

namespace game {

// Model m ("apparat<m>", tagged as its parent) tinted `tint`; Sputnik 2 gets its wings "panel<w>" of
// pieces "paneli<p>", which carry no collider.
// The runs' lens, degrees: from the rig's 33 units, about eight units of ground either side of the
// satellite. Narrower still would put more of the globe on the screen than a software renderer keeps
// up with.
inline constexpr float kRunFieldOfView = 30.0f;
// How a flown satellite is drawn: larger than its model, about the size of the hull its collider has
// (60 pixels at 720 lines through that lens), with a cool edge light and a dark outline.
inline constexpr float kSputnikDrawScale = 3.0f;
inline constexpr engine::Vec3 kSatelliteRim{0.35f, 0.75f, 1.0f};
inline constexpr engine::Vec4 kSatelliteOutline{0.02f, 0.04f, 0.1f, 1.0f};

// A flown model drawn to fill its hull; with `edgeLight` also the cool edge light and the dark outline
// that part it (and Sputnik 2's wings) from any ground. The race's see-through ghosts go without.
void presentSputnikModel(engine::GameObject& model, bool edgeLight);

engine::GameObject& buildSputnikModel(engine::Engine& e, engine::GameObject& parent, int m,
                                      engine::Vec4 tint);

// The sphere collider of a flown model, the size of the satellite's hull.
engine::Collider& hullCollider(engine::GameObject& model);

// The smoke trail "trail" a little behind the satellite.
engine::TrailRenderer& buildTrail(engine::Engine& e, engine::GameObject& parent, engine::Vec4 colour);

// A hidden particle effect under the satellite.
engine::GameObject* buildEffect(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                                engine::ParticleEffect::Kind kind, engine::Vec4 colour, float size);

}  // namespace game
