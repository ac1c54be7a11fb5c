/*
 * Sorts the enabled components of active objects into typed lists for the renderer, each component
 * going to one list at most. Everything is reset first, so nothing carries over from the last
 * frame. The lists hold plain pointers to the engine's components, so they are good only while
 * those components live.
 */
#include "render/SceneItems.h"

#include "engine/Engine.h"
#include "engine/Visual.h"

namespace render {

void SceneItems::collect(const engine::Engine& e) {
    camera = nullptr;
    light = nullptr;
    meshes.clear();
    trails.clear();
    effects.clear();
    sprites.clear();
    texts.clear();
    for (const auto& o : e.objects()) {
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled) continue;
            engine::Component* p = c.get();
            if (auto* m = dynamic_cast<engine::MeshRenderer*>(p)) {
                meshes.push_back(m);
            } else if (auto* t = dynamic_cast<engine::TrailRenderer*>(p)) {
                trails.push_back(t);
            } else if (auto* fx = dynamic_cast<engine::ParticleEffect*>(p)) {
                effects.push_back(fx);
            } else if (auto* s = dynamic_cast<engine::SpriteRenderer*>(p)) {
                sprites.push_back(s);
            } else if (auto* ft = dynamic_cast<engine::FloatingText*>(p)) {
                texts.push_back(ft);
            } else if (auto* cam = dynamic_cast<engine::Camera*>(p)) {
                // The comparison is strict, so of cameras with equal depth the first one met
                // stays; of several lights the first one met is taken.
                if (!camera || cam->depth > camera->depth) camera = cam;
            } else if (auto* l = dynamic_cast<engine::Light*>(p)) {
                if (!light) light = l;
            }
        }
    }
}

}  // namespace render
