// What one frame draws, gathered in one walk over the engine's objects: the camera and light, the
// models, and the flat things (trails, effects, sprites, floating texts).
#pragma once

#include <vector>

namespace engine {
class Engine;
class Camera;
class Light;
class MeshRenderer;
class TrailRenderer;
class ParticleEffect;
class SpriteRenderer;
class FloatingText;
class AudioSource;
}  // namespace engine

namespace render {

struct SceneItems {
    engine::Camera* camera = nullptr;  // the active one with the highest depth
    engine::Light* light = nullptr;
    std::vector<engine::MeshRenderer*> meshes;
    std::vector<engine::TrailRenderer*> trails;
    std::vector<engine::ParticleEffect*> effects;
    std::vector<engine::SpriteRenderer*> sprites;
    std::vector<engine::FloatingText*> texts;

    // Fills from the active objects of the engine (enabled components only).
    void collect(const engine::Engine& e);
};

}  // namespace render
