// Uniform pseudo-random generators: the engine's shared one (reseeded by the game) and the
// class generators the game seeds itself. Ranges are inclusive at both ends.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}

    void initState(std::int32_t seed) { gen_.seed(static_cast<std::uint32_t>(seed)); }

    // An int in [minInclusive, maxInclusive]; minInclusive when the range is empty.
    int rangeInt(int minInclusive, int maxInclusive);
    // A float in [minInclusive, maxInclusive].
    float rangeFloat(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float value();

private:
    // Our own mapping keeps sequences identical on every standard library.
    std::mt19937 gen_;
};

}  // namespace engine
