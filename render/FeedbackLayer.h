// What the player is shown when something happens in flight: a station taken (a burst, a rising
// "+n ×m", a coin flying to the counter), a hit (a red flash at the screen's edges, a short shake,
// sparks), the satellite destroyed (a flash, a shock ring and pieces), a part upgraded in the garage
// (sparks at the model and its new level over it), a race city passed and the race's finish (bursts at
// the marker and over the gate), and rockets closing in
// (a warning at the screen's edge on their side). Reads the engine's feedback events and the scene;
// keeps only presentation state, timed on real time so the effects play out over a paused game.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/Feedback.h"
#include "render/ParticleSystem.h"
#include "render/QuadBatch.h"

namespace engine {
class Engine;
}

namespace render {

class SpriteAtlas;
class TextCache;

class FeedbackLayer {
public:
    // Seconds each effect lasts.
    static constexpr double kCollectLife = 1.1;
    static constexpr double kHitLife = 0.7;
    static constexpr double kDestroyLife = 2.4;
    static constexpr double kShakeLife = 0.35;
    static constexpr double kCoinFlight = 0.65;
    static constexpr double kUpgradeLife = 1.6;
    static constexpr double kCityLife = 1.1;
    static constexpr double kFinishLife = 2.0;
    // The rockets' alarm depth: a hunting rocket nearer than this (the z in the satellite's frame)
    // sounds the alarm, and then shows its warning too.
    static constexpr float kWarnDepth = 5.0f;

    struct Active {
        engine::FeedbackEvent event;
        double shownAt = 0;  // real time it was first seen
    };

    // Takes the events not seen yet and drops effects that have played out. A new world (serials that
    // went back) starts afresh.
    void update(const engine::Feedback& feedback, double realNow);
    const std::vector<Active>& active() const { return active_; }

    // The camera's offset (in its right and up, world units) of the shake after hits.
    glm::vec2 shake(double realNow) const;
    // The shake's strength at an age: strong at once, gone by kShakeLife.
    static float shakeAmplitude(double age);

    // The effects' particles in the world.
    void particles(double realNow, std::vector<Particle>& out) const;

    struct Screen {
        glm::mat4 viewProj{1};
        float width = 1, height = 1;
        glm::vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
        float warningAlpha = 1;  // the rockets' warnings fade with the HUD after the destruction
        float dim = 0;           // a darkening of the whole picture under the effects
    };
    // The screen-space parts (edge flashes, warnings, floating gains, flying coins) as UI quads in
    // window pixels, y down.
    void overlay(engine::Engine& e, const Screen& screen, double realNow, const SpriteAtlas& atlas,
                 TextCache* text, std::vector<BatchVertex>& out);

    // Where a ray from `from` along `dir` leaves the window shrunk by `inset` on every side.
    static glm::vec2 edgePoint(glm::vec2 from, glm::vec2 dir, float width, float height, float inset);
    // How far up from the window's foot (of `height` pixels) the room's ranking strip reaches, 0 when
    // there is none: the warnings stay above it.
    static float footBand(engine::Engine& e, float height);
    // A number counting up to `target` over `length` seconds, easing out; exact once done.
    static long long tally(long long target, double elapsed, double length);

private:
    std::vector<Active> active_;
    std::uint64_t seen_ = 0;
};

}  // namespace render
