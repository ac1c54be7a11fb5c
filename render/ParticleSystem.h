// Billboard particles of the six effect kinds, computed afresh each frame from the effect's start
// time (and the emitter's past positions), so they are deterministic and need no simulation state.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/Visual.h"

namespace render {

enum class ParticleSprite { Glow, Smoke, Spark, Ring };

struct Particle {
    glm::vec3 position{0};
    float size = 1;      // width in world units
    glm::vec4 color{1};  // straight alpha
    ParticleSprite sprite = ParticleSprite::Glow;
    bool additive = true;
    glm::vec3 stretch{0};  // non-zero: a streak along this world vector (its length is the streak's)
    float rotation = 0;    // radians, for round sprites
};

struct EmitterState {
    engine::ParticleEffect::Kind kind = engine::ParticleEffect::Kind::Smoke;
    glm::vec4 color{1};
    float size = 1;
    float duration = 1;
    bool loop = true;
    double startedAt = 0;
    std::uint64_t seed = 0;
};

class ParticleSystem {
public:
    // Where the emitter was at an earlier game time (smoke and fire stay where they were emitted).
    using PositionAt = std::function<glm::vec3(double time)>;

    // Appends the particles alive at game time `now`. `up` is the direction smoke and fire rise.
    static void emit(const EmitterState& e, double now, glm::vec3 position, glm::vec3 up,
                     const PositionAt& history, std::vector<Particle>& out);
    // An upper bound of particles per effect (buffer sizing).
    static int maxParticles(engine::ParticleEffect::Kind kind);
};

}  // namespace render
