// The satellite's parts as the race and the room build them: a model (Sputnik 2 with its wings of
// panels), its smoke trail and its hidden effects.
#pragma once

#include <string>

#include "engine/MathUtil.h"
#include "engine/Visual.h"

namespace engine {
class Engine;
class GameObject;
class TrailRenderer;
}  // namespace engine

namespace game {

// Model m ("apparat<m>", tagged as its parent) tinted `tint`; Sputnik 2 gets its wings "panel<w>" of
// pieces "paneli<p>", which carry no collider.
engine::GameObject& buildSputnikModel(engine::Engine& e, engine::GameObject& parent, int m,
                                      engine::Vec4 tint);

// The smoke trail "trail" a little behind the satellite.
engine::TrailRenderer& buildTrail(engine::Engine& e, engine::GameObject& parent, engine::Vec4 colour);

// A hidden particle effect under the satellite.
engine::GameObject* buildEffect(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                                engine::ParticleEffect::Kind kind, engine::Vec4 colour, float size);

}  // namespace game
