// Uniform pseudo-random generators: the engine's shared one (reseeded by the game) and the
// class generators the game seeds itself. Ranges are inclusive at both ends.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed), seeded_(gen_), seededWith_(seed) {
        firstDraw_ = static_cast<std::uint32_t>(seeded_());
    }

    // The game reseeds every physics step and draws now and then, so seeding waits for the next
    // draw, and the generator seeded with the last value is kept just past its first draw (the one
    // that fills its state) to be copied again.
    void initState(std::int32_t seed) {
        seed_ = static_cast<std::uint32_t>(seed);
        reseed_ = true;
    }

    // An int in [minInclusive, maxInclusive]; minInclusive when the range is empty.
    int rangeInt(int minInclusive, int maxInclusive);
    // A float in [minInclusive, maxInclusive].
    float rangeFloat(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float value();

private:
    std::uint32_t next() {
        if (reseed_) return applySeed();
        return static_cast<std::uint32_t>(gen_());
    }
    // Puts the generator just past its first draw from seed_, and returns that draw.
    std::uint32_t applySeed();

    // Our own mapping keeps sequences identical on every standard library.
    std::mt19937 gen_;
    std::mt19937 seeded_;
    std::uint32_t seededWith_;
    std::uint32_t firstDraw_;
    std::uint32_t seed_ = 0;
    bool reseed_ = false;
};

}  // namespace engine
