// The contact test's broad phase: which pairs of bounding spheres may touch, found on a uniform grid
// hashed in 3D, so bodies spread over the globe cost in proportion to their number.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/MathUtil.h"

namespace engine {

class BroadPhase {
public:
    struct Bounds {
        Vec3 c;       // centre
        float bound;  // bounding sphere radius
    };
    using Pair = std::pair<std::uint32_t, std::uint32_t>;

    // Every pair (i < j, in no particular order) whose intervals c.x -+ bound overlap, as a sweep
    // along x finds them, and whose bounding spheres touch by the test overlaps() begins with.
    void findPairs(const std::vector<Bounds>& items, std::vector<Pair>& out);
    // The same pairs, less those where neither item moves (`moving[i]` 0): a world of many still
    // colliders and a few moving ones costs in proportion to the moving ones.
    void findMovingPairs(const std::vector<Bounds>& items, const std::vector<std::uint8_t>& moving,
                         std::vector<Pair>& out);

private:
    struct Entry {
        std::uint64_t cell;
        std::uint32_t item;
        std::uint32_t bucket;
    };
    void findOnGrid(const std::vector<Bounds>& items, std::vector<Pair>& out);

    // Scratch kept between steps.
    std::vector<float> sizes_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint64_t> firstCell_;  // per item: its lowest cell, or kLarge
    std::vector<Entry> entries_;
    std::vector<Entry> sorted_;
    std::vector<std::uint32_t> buckets_;
    std::vector<std::uint32_t> movers_;
};

}  // namespace engine
