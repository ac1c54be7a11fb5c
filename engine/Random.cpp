/*
 * Draws integers and floats from a 32-bit generator, applying a pending seed only at the first
 * draw after it.
 */
#include "engine/Random.h"

namespace engine {

std::uint32_t Random::applySeed() {
    // A repeated seed skips the costly reseeding and just copies the saved state.
    if (seededWith_ != seed_) {
        seeded_.seed(seed_);
        firstDraw_ = static_cast<std::uint32_t>(seeded_());
        seededWith_ = seed_;
    }
    gen_ = seeded_;
    reseed_ = false;
    return firstDraw_;
}

int Random::rangeInt(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    // Rejection sampling for an unbiased draw.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    // For 1 to 6 the span is 6 and the limit 4294967292, so the top four values are redrawn.
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // Dividing by the largest draw makes 1 reachable.
    return static_cast<float>(static_cast<double>(next()) / 4294967295.0);
}

float Random::rangeFloat(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
