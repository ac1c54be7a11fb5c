/*
 * Turns an effect's state and the current game time into a list of billboard particles, keeping
 * nothing between calls. ParticleSystem::emit checks that the effect is running, builds a context
 * of scaled time, size and axes, and hands it to one function per kind. Smoke, fire and sparks are
 * streams of slots that respawn every cycle, while explosions, fireworks and rings are closed
 * formulas of the time within the cycle. All randomness is hashed from start time, seed, cycle,
 * particle and salt, so the same inputs give the same picture at any frame rate.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace render {

namespace {

using Kind = engine::ParticleEffect::Kind;
constexpr float kPi = 3.14159265358979f;

// Scrambles the bits so that neighbouring inputs give unrelated outputs. Each step can be undone,
// so different inputs never collide, but zero stays zero.
std::uint64_t mix64(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Uniform [0, 1) from the effect, the cycle, the particle and a salt.
struct Dice {
    // Hash of the effect's start time and seed, the same on every frame of its run. Changing a
    // salt or index in the code below changes the look of existing effects.
    std::uint64_t base;
    float operator()(std::int64_t cycle, int index, int salt) const {
        std::uint64_t h = mix64(base ^ mix64(static_cast<std::uint64_t>(cycle) * 0x9E3779B97F4A7C15ULL +
                                             static_cast<std::uint64_t>(index) * 0xBF58476D1CE4E5B9ULL +
                                             static_cast<std::uint64_t>(salt)));
        // Keeps the top 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24
        // and never rounds up to 1. The palette lookup in fireworks relies on that.
        return static_cast<float>(h >> 40) / static_cast<float>(1ULL << 24);
    }
};

// Maps two uniform numbers to an even spread over the sphere: height z is uniform in [-1, 1) and b
// gives the angle around it. For a = 0.5, z is 0 and the vector lies on the equator. The max
// guards the root against a rounding error below zero.
glm::vec3 unitVector(float a, float b) {
    float z = 2 * a - 1, t = 2 * kPi * b, r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(t), r * std::sin(t), z};
}

// Builds two unit axes at right angles to up, which must itself be of unit length. The helper
// switches to x when up is nearly vertical, since the cross product of parallel vectors is zero
// and cannot be normalized. For up = (0, 1, 0) this gives t1 = (0, 0, 1) and t2 = (1, 0, 0).
void basis(glm::vec3 up, glm::vec3& t1, glm::vec3& t2) {
    glm::vec3 helper = std::abs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    t1 = glm::normalize(glm::cross(helper, up));
    t2 = glm::cross(up, t1);
}

// Three-colour gradient with b at the midpoint: u = 0.25 is halfway from a to b.
glm::vec3 ramp(float u, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return u < 0.5f ? glm::mix(a, b, u * 2) : glm::mix(b, c, (u - 0.5f) * 2);
}

float smooth01(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Per-call working data. It refers to the caller's emitter and output vector, so it must not
// outlive emit. emit fills it by position, so the field order matters.
struct Ctx {
    const EmitterState& e;
    Dice dice;
    double rel;  // seconds since the start
    // D is the cycle length in seconds and S the effect size. Speeds are written as S / D and
    // accelerations as S / D², so an effect keeps its shape when either changes.
    float D, S;
    glm::vec3 pos, up, t1, t2;
    std::vector<Particle>& out;

    void add(glm::vec3 p, float size, glm::vec4 c, ParticleSprite sprite, bool additive,
             glm::vec3 stretch = glm::vec3(0), float rotation = 0) {
        // The emitter's colour tints every particle and its alpha fades the whole effect.
        // Particles that end up almost transparent or without size are dropped here, so the output
        // may be shorter than the loops suggest.
        glm::vec4 col = c * e.color;
        if (col.w <= 0.003f || size <= 0) return;
        out.push_back({p, size, col, sprite, additive, stretch, rotation});
    }
};

// Continuous emitters: slot i spawns once per cycle at offset o_i; returns false when the slot has
// nothing alive. spawnTime is absolute game time, age in seconds.
bool slotAge(const Ctx& c, int i, int n, float life, std::int64_t& cycle, double& spawnRel, float& age) {
    // The random offset uses cycle 0 in every cycle, because the cycle number is only known once o
    // is. With n = 30, D = 3 and a dice value of 0.4, slot 10 has o = 10.2 / 30 * 3 = 1.02. At rel
    // = 4.5 that gives cycle 1, spawnRel 4.02 and age 0.48.
    double o = (static_cast<double>(i) + 0.5 * static_cast<double>(c.dice(0, i, 1))) / n * c.D;
    if (c.rel < o) return false;
    cycle = static_cast<std::int64_t>(std::floor((c.rel - o) / c.D));
    if (!c.e.loop && cycle > 0) cycle = 0;
    // Counted from the effect's start, not from game time; liveSlot adds startedAt before it looks
    // up the path. A slot holds only its newest particle, so life must not exceed D or particles
    // would vanish early.
    spawnRel = static_cast<double>(cycle) * c.D + o;
    age = static_cast<float>(c.rel - spawnRel);
    return age >= 0 && age < life;
}

// One particle slot that is alive now: its cycle, age, age as a fraction of its life, and where it
// was emitted (from the effect's path when it moves).
struct Live {
    std::int64_t k;
    float age;
    float u;
    glm::vec3 p0;
};

std::optional<Live> liveSlot(const Ctx& c, int slot, int n, float life,
                             const ParticleSystem::PositionAt& history) {
    std::int64_t k;
    double spawn;
    float age;
    if (!slotAge(c, slot, n, life, k, spawn, age)) return std::nullopt;
    // An empty history means the emitter's path is unknown, and the particle starts from the
    // current position instead. Since age is below life, u stays under 1 and the fades can raise 1
    // - u to a fractional power.
    return Live{k, age, age / life, history ? history(c.e.startedAt + spawn) : c.pos};
}

void smoke(Ctx& c, const ParticleSystem::PositionAt& history) {
    const int n = 30;
    // Life equals the cycle, so once a looping effect has run its first cycle every slot has a
    // puff in the air.
    const float life = c.D;
    for (int i = 0; i < n; ++i) {
        const auto live = liveSlot(c, i, n, life, history);
        if (!live) continue;
        [[maybe_unused]] const auto [k, age, u, p0] = *live;
        float rise = c.S * (1.4f + 0.8f * c.dice(k, i, 2));
        float ang = 2 * kPi * c.dice(k, i, 3);
        glm::vec3 lateral = (c.t1 * std::cos(ang) + c.t2 * std::sin(ang)) * c.S * 0.6f * c.dice(k, i, 4);
        // Fast at first, then slowing: halfway through its life a puff has covered 75% of its way.
        float ease = 1 - (1 - u) * (1 - u);
        glm::vec3 p = p0 + (c.up * rise + lateral) * ease;
        float grey = 0.6f + 0.25f * c.dice(k, i, 5);
        float alpha = smooth01(0.0f, 0.1f, u) * std::pow(1 - u, 1.2f) * 0.75f;
        float size = c.S * (0.5f + 1.2f * u) * (0.8f + 0.4f * c.dice(k, i, 6));
        c.add(p, size, {grey, grey, grey, alpha}, ParticleSprite::Smoke, false, glm::vec3(0),
              2 * kPi * c.dice(k, i, 7) + u * 0.8f);
    }
}

void fire(Ctx& c, const ParticleSystem::PositionAt& history) {
    const int n = 36;
    // Flames live 0.55 of a cycle, so about 20 of the 36 slots burn at once.
    const float life = c.D * 0.55f;
    for (int i = 0; i < n; ++i) {
        const auto live = liveSlot(c, i, n, life, history);
        if (!live) continue;
        [[maybe_unused]] const auto [k, age, u, p0] = *live;
        float ang = 2 * kPi * c.dice(k, i, 3);
        glm::vec3 jitter = (c.t1 * std::cos(ang) + c.t2 * std::sin(ang)) * c.S * 0.22f * c.dice(k, i, 4);
        // The sideways offset shrinks to nothing with age, which draws the flame to a point as it
        // rises.
        glm::vec3 p = p0 + jitter * (1 - u) + c.up * c.S * 1.5f * u * (0.7f + 0.5f * c.dice(k, i, 2));
        glm::vec3 col = ramp(u, {1.0f, 0.95f, 0.7f}, {1.0f, 0.55f, 0.12f}, {0.7f, 0.12f, 0.03f});
        float size = c.S * (0.95f - 0.6f * u) * (0.8f + 0.4f * c.dice(k, i, 6));
        c.add(p, size, glm::vec4(col, (1 - u) * 0.95f), ParticleSprite::Glow, true);
    }
    // Embers flying up out of the flame.
    for (int i = 0; i < 5; ++i) {
        const auto live = liveSlot(c, 100 + i, 5, c.D * 0.8f, history);
        if (!live) continue;
        [[maybe_unused]] const auto [k, age, u, p0] = *live;
        float ang = 2 * kPi * c.dice(k, i, 8);
        glm::vec3 side = (c.t1 * std::cos(ang) + c.t2 * std::sin(ang)) * c.S * 0.5f;
        glm::vec3 vel = c.up * c.S * 2.4f / c.D + side / c.D;
        c.add(p0 + vel * age, c.S * 0.08f, {1.0f, 0.7f, 0.3f, 1 - u}, ParticleSprite::Spark, true,
              vel * (0.06f * c.D));
    }
    // A steady hot core.
    float flicker = 0.85f + 0.15f * std::sin(static_cast<float>(c.rel) * 23.0f);
    c.add(c.pos, c.S * 1.3f * flicker, {1.0f, 0.6f, 0.2f, 0.5f}, ParticleSprite::Glow, true);
}

void sparkShower(Ctx& c, const ParticleSystem::PositionAt& history) {
    const int n = 32;
    const float life = c.D * 0.45f;
    for (int i = 0; i < n; ++i) {
        const auto live = liveSlot(c, i, n, life, history);
        if (!live) continue;
        [[maybe_unused]] const auto [k, age, u, p0] = *live;
        // Upper hemisphere around `up`.
        float a = c.dice(k, i, 2), b = c.dice(k, i, 3);
        // The square root makes directions denser near up than an even hemisphere would. For a =
        // 0.25 the cosine is 0.5, a spark 60 degrees off the axis.
        float cosT = std::sqrt(a), sinT = std::sqrt(1 - a), ph = 2 * kPi * b;
        glm::vec3 dir = c.up * cosT + (c.t1 * std::cos(ph) + c.t2 * std::sin(ph)) * sinT;
        float speed = c.S * (2.5f + 2.5f * c.dice(k, i, 4)) / c.D;
        float g = 6.0f * c.S / (c.D * c.D);
        glm::vec3 p = p0 + dir * speed * age - c.up * (0.5f * g * age * age);
        glm::vec3 vel = dir * speed - c.up * (g * age);
        glm::vec3 col = glm::mix(glm::vec3(1.0f, 0.97f, 0.75f), glm::vec3(1.0f, 0.5f, 0.12f), u);
        // The streak follows the current velocity, so it bends down with the fall. Multiplying by
        // D cancels the division in speed, leaving 0.25 to 0.5 S at birth.
        c.add(p, c.S * 0.14f, glm::vec4(col, 1 - u * u), ParticleSprite::Spark, true, vel * (0.1f * c.D));
    }
    c.add(c.pos, c.S * 0.7f, {1.0f, 0.85f, 0.5f, 0.5f}, ParticleSprite::Glow, true);
}

// Every part is a function of tau alone around the current position, without the path history. k
// only feeds the dice, so each loop of the effect bursts differently.
void explosion(Ctx& c, std::int64_t k, float tau) {
    const float D = c.D, S = c.S;
    // Flash.
    float fu = tau / (0.25f * D);
    if (fu < 1)
        c.add(c.pos, S * 4.0f * (0.6f + 0.4f * fu), {1.0f, 0.95f, 0.8f, (1 - fu) * (1 - fu)},
              ParticleSprite::Glow, true);
    // Shock ring.
    float ru = tau / (0.45f * D);
    if (ru < 1)
        c.add(c.pos, S * (0.6f + 3.6f * ru), {1.0f, 0.8f, 0.5f, 0.7f * (1 - ru) * (1 - ru)},
              ParticleSprite::Ring, true);
    // Smoke left behind.
    for (int i = 0; i < 12; ++i) {
        // Smoke waits for the first 8% of the cycle and then lasts until its end.
        float u = (tau - 0.08f * D) / (0.92f * D);
        if (u < 0 || u >= 1) continue;
        glm::vec3 dir = unitVector(c.dice(k, i, 20), c.dice(k, i, 21));
        glm::vec3 p = c.pos + dir * S * (0.5f + 0.7f * c.dice(k, i, 22)) * (1 - std::exp(-3 * u));
        float alpha = 0.45f * smooth01(0, 0.15f, u) * std::pow(1 - u, 1.5f);
        c.add(p, S * (0.8f + 1.2f * u), {0.3f, 0.27f, 0.25f, alpha}, ParticleSprite::Smoke, false,
              glm::vec3(0), 2 * kPi * c.dice(k, i, 23));
    }
    // Fireballs.
    for (int i = 0; i < 20; ++i) {
        float u = tau / (0.8f * D);
        if (u >= 1) break;
        glm::vec3 dir = unitVector(c.dice(k, i, 10), c.dice(k, i, 11));
        // The exponential throws the fireballs out quickly and then nearly stops them: at u = 1
        // they have covered about 99% of their reach.
        glm::vec3 p = c.pos + dir * S * 1.5f * (0.4f + 0.6f * c.dice(k, i, 12)) * (1 - std::exp(-5 * u));
        glm::vec3 col = ramp(u, {1.0f, 0.97f, 0.8f}, {1.0f, 0.62f, 0.18f}, {0.75f, 0.16f, 0.04f});
        c.add(p, S * (0.8f + 0.9f * u) * (0.8f + 0.4f * c.dice(k, i, 13)),
              glm::vec4(col, std::pow(1 - u, 0.9f)), ParticleSprite::Glow, true);
    }
    // Sparks flung out.
    for (int i = 0; i < 18; ++i) {
        float life = 0.5f * D;
        float u = tau / life;
        if (u >= 1) break;
        glm::vec3 dir = unitVector(c.dice(k, i, 30), c.dice(k, i, 31));
        float speed = S * (3.5f + 2.5f * c.dice(k, i, 32)) / D;
        // The drag term slows a spark to a fifth of its starting speed by the end of its life,
        // without ever pulling it back.
        glm::vec3 p = c.pos + dir * speed * tau * (1 - 0.4f * u);
        c.add(p, S * 0.12f, {1.0f, 0.88f, 0.45f, 1 - u}, ParticleSprite::Spark, true, dir * speed * 0.1f * D);
    }
}

void fireworks(Ctx& c, std::int64_t k, float tau) {
    static const glm::vec3 palette[] = {{1.0f, 0.35f, 0.35f},
                                        {0.35f, 1.0f, 0.45f},
                                        {0.45f, 0.65f, 1.0f},
                                        {1.0f, 0.85f, 0.3f},
                                        {1.0f, 0.45f, 1.0f}};
    // A nearly white emitter means no colour was chosen, so each burst picks its own from the
    // palette. Otherwise hue stays white and the tint in add supplies the colour.
    const bool white = c.e.color.x > 0.95f && c.e.color.y > 0.95f && c.e.color.z > 0.95f;
    for (int b = 0; b < 3; ++b) {
        // The three bursts start at 0, 0.22 and 0.44 of the cycle and overlap, as each may last
        // 0.6 of it.
        float t0 = static_cast<float>(b) * 0.22f * c.D;
        float age = tau - t0;
        float life = 0.6f * c.D;
        if (age < 0 || age >= life) continue;
        float u = age / life;
        glm::vec3 centre =
            c.pos + unitVector(c.dice(k, b, 40), c.dice(k, b, 41)) * c.S * 0.9f + c.up * c.S * 0.6f;
        // The factor just under 5 keeps the index within 0 to 4.
        glm::vec3 hue = white ? palette[static_cast<int>(c.dice(k, b, 42) * 4.999f)] : glm::vec3(1.0f);
        if (age < 0.15f * c.D)
            c.add(centre, c.S * 2.0f, glm::vec4(glm::mix(glm::vec3(1), hue, 0.5f), 1 - age / (0.15f * c.D)),
                  ParticleSprite::Glow, true);
        for (int i = 0; i < 28; ++i) {
            // A stride of 64 is more than the 28 sparks of a burst, so no two bursts share dice
            // values. Raising the spark count past 64 would make them repeat.
            glm::vec3 dir = unitVector(c.dice(k, b * 64 + i, 43), c.dice(k, b * 64 + i, 44));
            float speed = c.S * 2.6f / c.D;
            float reach = speed * c.D * 0.45f * (1 - std::exp(-age * 4 / c.D));
            glm::vec3 p = centre + dir * reach - c.up * c.S * 0.9f * (age / c.D) * (age / c.D);
            float twinkle = 0.75f + 0.25f * std::sin(age * 40.0f + static_cast<float>(i));
            glm::vec3 vel = dir * speed * std::exp(-age * 4 / c.D);
            // The velocity part of the streak decays with age; the small fixed part along dir
            // keeps it from shrinking to nothing.
            c.add(p, c.S * 0.11f,
                  glm::vec4(glm::mix(hue, glm::vec3(1), 0.25f * (1 - u)), (1 - u * u) * twinkle),
                  ParticleSprite::Spark, true, vel * 0.12f * c.D + dir * c.S * 0.08f);
        }
    }
}

void ring(Ctx& c, float tau) {
    float u = tau / c.D;
    if (u < 0.25f) c.add(c.pos, c.S * 1.2f, {1, 1, 1, 0.8f * (1 - u / 0.25f)}, ParticleSprite::Glow, true);
    c.add(c.pos, c.S * (0.3f + 2.2f * u), {1, 1, 1, std::pow(1 - u, 1.5f)}, ParticleSprite::Ring, true);
    // A second, fainter ring follows 15% of the cycle later and finishes together with the first.
    float u2 = (tau - 0.15f * c.D) / (0.85f * c.D);
    if (u2 > 0 && u2 < 1)
        c.add(c.pos, c.S * (0.2f + 1.6f * u2), {1, 1, 1, 0.5f * (1 - u2)}, ParticleSprite::Ring, true);
}

}  // namespace

// Worst cases summed from the loops above, to be raised whenever those grow. Fire is 36 flames, 5
// embers and the core; an explosion is flash, ring, 12 smoke, 20 fireballs and 18 sparks;
// fireworks are 3 bursts of 28 sparks and a flash.
int ParticleSystem::maxParticles(Kind kind) {
    switch (kind) {
        case Kind::Smoke:
            return 30;
        case Kind::Fire:
            return 42;
        case Kind::Explosion:
            return 52;
        case Kind::Fireworks:
            return 87;
        case Kind::Sparks:
            return 27;
        case Kind::Ring:
            return 3;
    }
    return 0;
}

void ParticleSystem::emit(const EmitterState& e, double now, glm::vec3 position, glm::vec3 up,
                          const PositionAt& history, std::vector<Particle>& out) {
    const double rel = now - e.startedAt;
    if (rel < 0) return;
    // The floor keeps the many divisions by D finite when the duration is zero or negative.
    const float D = std::max(e.duration, 0.05f);
    if (!e.loop && rel >= D) return;
    std::uint64_t startBits;
    // Copies the raw bits of the start time, so even the smallest difference in start gives
    // effects with equal seeds different dice.
    std::memcpy(&startBits, &e.startedAt, sizeof startBits);
    float upLen = glm::length(up);
    // A zero up vector falls back to world up, as normalizing it would divide by zero.
    glm::vec3 u = upLen > 1e-6f ? up / upLen : glm::vec3(0, 1, 0);
    Ctx c{e,
          Dice{mix64(startBits ^ mix64(e.seed + 0x51ED27ULL))},
          rel,
          D,
          std::max(e.size, 0.0f),
          position,
          u,
          glm::vec3(0),
          glm::vec3(0),
          out};
    // Fills in the two side axes left as zero above, so it has to run before any effect function.
    basis(u, c.t1, c.t2);
    const std::int64_t cycle = static_cast<std::int64_t>(std::floor(rel / D));
    // The subtraction is done in double and only the small remainder becomes a float, so
    // long-running loops keep smooth motion.
    const float tau = static_cast<float>(rel - static_cast<double>(cycle) * D);
    switch (e.kind) {
        case Kind::Smoke:
            smoke(c, history);
            break;
        case Kind::Fire:
            fire(c, history);
            break;
        case Kind::Sparks:
            sparkShower(c, history);
            break;
        case Kind::Explosion:
            explosion(c, cycle, tau);
            break;
        case Kind::Fireworks:
            fireworks(c, cycle, tau);
            break;
        case Kind::Ring:
            ring(c, tau);
            break;
    }
}

}  // namespace render
