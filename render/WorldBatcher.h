// Builds the world's flat things into camera-facing quads, sorted far to near: trail ribbons,
// sprites (flat or billboards), particle effects and floating texts.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "render/ParticleSystem.h"
#include "render/QuadBatch.h"
#include "render/TrailTracker.h"

namespace render {

class SpriteAtlas;
class TextCache;
struct SceneItems;
struct SpriteRegion;

struct ViewInfo {
    glm::vec3 position{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
};

class WorldBatcher {
public:
    // Pixel size floating texts are rasterised at before scaling into the world.
    static constexpr int kFloatingTextPixels = 48;
    // Segments of a full timer ring.
    static constexpr int kArcSegments = 32;
    // How much nearer than its own size a particle is drawn, for the ground below it (the flight
    // sphere is a unit above the globe).
    static constexpr float kSoftClearance = 1.5f;

    WorldBatcher(const SpriteAtlas& atlas, TextCache* text) : atlas_(atlas), text_(text) {}

    // Appends the frame's quads to `out`; `now` is game time.
    // `extra`: more particles to draw with the effects' (the front end's own, already placed).
    void build(const SceneItems& items, const ViewInfo& view, double now, std::uint64_t frame,
               std::vector<BatchVertex>& out, const std::vector<Particle>* extra = nullptr);
    std::size_t particleCount() const { return particles_.size(); }

private:
    struct SortQuad {
        BatchVertex v[4];
        float depth;
    };
    void addQuad(const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], glm::vec4 colour, bool additive,
                 float texture);
    void trails(const SceneItems& items, double now, std::uint64_t frame);
    void sprites(const SceneItems& items);
    void effects(const SceneItems& items, double now, std::uint64_t frame,
                 const std::vector<Particle>* extra);
    void texts(const SceneItems& items);
    // A ring from `from` to `to` of a turn, clockwise from the top, facing the camera.
    void arc(glm::vec3 centre, float radius, float thickness, float from, float to, glm::vec4 colour);
    // Moves a particle toward the camera by its own size, at the same size on screen, so the ground
    // it flies over never cuts through it.
    void softened(Particle& p) const;
    void billboard(glm::vec3 centre, float w, float h, float rotation, const SpriteRegion& r,
                   glm::vec4 colour, bool additive);

    const SpriteAtlas& atlas_;
    TextCache* text_;
    ViewInfo view_;
    TrailTracker trailTracks_, emitterTracks_;
    std::vector<Particle> particles_;
    std::vector<SortQuad> quads_;
    std::vector<std::uint32_t> order_;
};

}  // namespace render
