// Particle effects are a pure function of the effect, its start time and the clock: repeatable,
// alive while playing, gone after a one-shot ends, and within their budget.
#include <gtest/gtest.h>

#include "render/ParticleSystem.h"

using render::EmitterState;
using render::Particle;
using render::ParticleSystem;
using Kind = engine::ParticleEffect::Kind;

namespace {

// Starts from a fresh vector on each call, so two results can be compared with nothing left over
// from an earlier emit. Up is +y and the history function is empty; the smoke test calls emit
// itself because it has to pass one.
std::vector<Particle> at(const EmitterState& e, double now, glm::vec3 pos = glm::vec3(0, 21, 0)) {
    std::vector<Particle> out;
    ParticleSystem::emit(e, now, pos, {0, 1, 0}, {}, out);
    return out;
}

// The loops below cover only the kinds listed here, so a new kind has to be added by hand to be
// tested.
const Kind kKinds[] = {Kind::Smoke, Kind::Fire, Kind::Explosion, Kind::Fireworks, Kind::Sparks, Kind::Ring};

}  // namespace

TEST(Particles, EachKindShowsParticlesWithinItsBudget) {
    for (Kind k : kKinds) {
        EmitterState e;
        e.kind = k;
        e.duration = 1.5;
        e.startedAt = 10.0;
        // With the start at 10.0 and a duration of 1.5, these are 0.3, 0.9 and 3.7 seconds in. The
        // last lies beyond two full durations, so it relies on loop being on by default.
        for (double t : {10.3, 10.9, 13.7}) {
            auto ps = at(e, t);
            EXPECT_FALSE(ps.empty()) << static_cast<int>(k) << " at " << t;
            EXPECT_LE(static_cast<int>(ps.size()), ParticleSystem::maxParticles(k));
            for (const Particle& p : ps) {
                EXPECT_GT(p.size, 0.0f);
                EXPECT_GT(p.color.w, 0.0f);
                EXPECT_LE(p.color.w, 1.0f);
            }
        }
        EXPECT_TRUE(at(e, 9.9).empty()) << "nothing before the start";
    }
}

TEST(Particles, SameStartAndClockGiveTheSameParticlesAnotherStartDiffers) {
    EmitterState e;
    e.kind = Kind::Explosion;
    e.startedAt = 4.25;
    e.seed = 7;
    auto a = at(e, 4.6), b = at(e, 4.6);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    EmitterState other = e;
    other.startedAt = 7.5;
    // 7.85 − 7.5 is the same age of 0.35 as 4.6 − 4.25, and the seed is copied, so only the start
    // time can make the difference.
    auto c = at(other, 7.85);
    ASSERT_FALSE(c.empty());
    bool differs = false;
    // The two bursts may differ in count, so only the common length is compared; one moved
    // particle is enough.
    for (std::size_t i = 0; i < std::min(a.size(), c.size()); ++i) differs |= a[i].position != c[i].position;
    EXPECT_TRUE(differs);
}

TEST(Particles, OneShotEndsWithItsDurationLoopsRepeat) {
    for (Kind k : kKinds) {
        EmitterState e;
        e.kind = k;
        e.duration = 1.0;
        e.loop = false;
        EXPECT_FALSE(at(e, 0.2).empty()) << static_cast<int>(k);
        EXPECT_TRUE(at(e, 1.01).empty()) << static_cast<int>(k);
        e.loop = true;
        // 5.2 is five whole durations after 0.2, the same point of a later round.
        EXPECT_FALSE(at(e, 5.2).empty()) << static_cast<int>(k);
    }
}

TEST(Particles, SmokeRisesAlongUpAndStaysWhereItWasEmitted) {
    EmitterState e;
    e.kind = Kind::Smoke;
    e.duration = 2.0;
    std::vector<Particle> out;
    // The emitter sped along +x; old puffs are left behind it.
    auto history = [](double t) { return glm::vec3(static_cast<float>(t) * 4.0f, 0, 0); };
    ParticleSystem::emit(e, 1.9, history(1.9), {0, 1, 0}, history, out);
    ASSERT_FALSE(out.empty());
    float minX = 1e9f, sumY = 0;
    for (const Particle& p : out) {
        minX = std::min(minX, p.position.x);
        sumY += p.position.y;
    }
    // The emitter is now at x = 1.9 × 4 = 7.6. A puff left behind 5.6 was emitted before about t =
    // 1.4, so at least one old puff must have kept its birthplace instead of travelling along.
    EXPECT_LT(minX, 7.6f - 2.0f);
    EXPECT_GT(sumY / static_cast<float>(out.size()), 0.0f);
}
