#include "engine/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this many colliders testing every pair costs less than building the grid.
constexpr std::size_t kFewItems = 24;
// Up to this many tests of a mover against an item, testing them all costs less than the grid.
constexpr std::size_t kMoverTests = 2048;

// A cell is three 21-bit coordinates packed into one key.
constexpr std::uint64_t kAxisBits = 21;
constexpr std::uint32_t kAxisMax = (1u << kAxisBits) - 1;
constexpr std::uint64_t kLarge = ~std::uint64_t{0};

std::uint64_t pack(std::uint64_t x, std::uint64_t y, std::uint64_t z) {
    return x << (2 * kAxisBits) | y << kAxisBits | z;
}
std::uint32_t coord(std::uint64_t cell, int axis) {
    return static_cast<std::uint32_t>(cell >> (kAxisBits * static_cast<std::uint64_t>(2 - axis)) & kAxisMax);
}

// The cell coordinate of v along one axis: monotonic in v, so overlapping intervals share a cell.
std::uint32_t cellOf(float v, float origin, float inverseCell) {
    const float f = (v - origin) * inverseCell;
    if (!(f > 0)) return 0;  // also NaN
    if (f >= static_cast<float>(kAxisMax)) return kAxisMax;
    return static_cast<std::uint32_t>(f);
}

std::uint64_t mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
}

// The test a sweep along x makes, with its float expressions (each interval starts before the
// other ends), then the bounding spheres' test with those of the exact contact test.
bool mayTouch(const BroadPhase::Bounds& a, const BroadPhase::Bounds& b) {
    if (!(b.c.x - b.bound <= a.c.x + a.bound && a.c.x - a.bound <= b.c.x + b.bound)) return false;
    const Vec3 d = a.c - b.c;
    const float rb = a.bound + b.bound;
    return !(glm::dot(d, d) > rb * rb);
}

BroadPhase::Pair ordered(std::uint32_t i, std::uint32_t j) {
    return i < j ? BroadPhase::Pair{i, j} : BroadPhase::Pair{j, i};
}

}  // namespace

void BroadPhase::findPairs(const std::vector<Bounds>& items, std::vector<Pair>& out) {
    out.clear();
    const std::size_t n = items.size();
    if (n < 2) return;
    if (n > kFewItems) {
        findOnGrid(items, out);
        return;
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j)
            if (mayTouch(items[i], items[j])) out.emplace_back(i, j);
}

void BroadPhase::findMovingPairs(const std::vector<Bounds>& items, const std::vector<std::uint8_t>& moving,
                                 std::vector<Pair>& out) {
    out.clear();
    const std::size_t n = items.size();
    if (n < 2) return;
    movers_.clear();
    for (std::uint32_t i = 0; i < n; ++i)
        if (moving[i]) movers_.push_back(i);
    // Each mover against every item, while that costs less than the grid over everything.
    if (movers_.size() * n > kMoverTests) {
        findPairs(items, out);
        std::erase_if(out, [&moving](const Pair& p) { return !moving[p.first] && !moving[p.second]; });
        return;
    }
    for (std::uint32_t i : movers_)
        for (std::uint32_t j = 0; j < n; ++j) {
            // A pair of two movers is taken once, from its lower one.
            if (j == i || (moving[j] && j < i)) continue;
            if (mayTouch(items[i], items[j])) out.push_back(ordered(i, j));
        }
}

void BroadPhase::findOnGrid(const std::vector<Bounds>& items, std::vector<Pair>& out) {
    const auto n = static_cast<std::uint32_t>(items.size());

    // A cell is two diameters of the largest typical collider, so most colliders touch one or two
    // cells along each axis. Typical means up to four times the median bound: a few far larger ones
    // would make every cell huge, and those wider than a cell are tested against everything instead.
    sizes_.clear();
    Vec3 lo(items[0].c), hi(items[0].c);
    for (const Bounds& b : items) {
        sizes_.push_back(b.bound);
        lo = glm::min(lo, b.c);
        hi = glm::max(hi, b.c);
    }
    auto mid = sizes_.begin() + static_cast<std::ptrdiff_t>(sizes_.size() / 2);
    std::nth_element(sizes_.begin(), mid, sizes_.end());
    const float typicalLimit = 4 * *mid;
    float cell = 0;
    for (float s : sizes_)
        if (s <= typicalLimit) cell = std::max(cell, s);
    cell *= 4;
    const Vec3 extent = hi - lo;
    const float widest = std::max({extent.x, extent.y, extent.z});
    // Keep the coordinates within their bits; a coarser grid only means more candidates.
    cell = std::max(cell, widest / static_cast<float>(kAxisMax / 2));
    const float farthest = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                     std::fabs(hi.y), std::fabs(hi.z)});
    // Far from the origin the widening below grows with the coordinates; keep it a tenth of a cell.
    cell = std::max(cell, 1e-3f * farthest);
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    const float inverse = 1 / cell;
    const Vec3 origin = lo - Vec3(cell);

    // Each collider goes into every cell its bounds touch, widened by far more than float rounding,
    // so that any two spheres the exact test finds touching share a cell.
    large_.clear();
    entries_.clear();
    firstCell_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Bounds& b = items[i];
        if (!(b.bound <= cell)) {
            large_.push_back(i);
            firstCell_[i] = kLarge;
            continue;
        }
        const float reach = b.bound + 1e-5f * (farthest + cell + b.bound);
        std::uint32_t from[3], to[3];
        for (int a = 0; a < 3; ++a) {
            from[a] = cellOf(b.c[a] - reach, origin[a], inverse);
            to[a] = cellOf(b.c[a] + reach, origin[a], inverse);
        }
        firstCell_[i] = pack(from[0], from[1], from[2]);
        for (std::uint64_t x = from[0]; x <= to[0]; ++x)
            for (std::uint64_t y = from[1]; y <= to[1]; ++y)
                for (std::uint64_t z = from[2]; z <= to[2]; ++z) entries_.push_back({pack(x, y, z), i, 0});
    }

    std::size_t tableSize = 16;
    while (tableSize < entries_.size()) tableSize *= 2;
    const std::uint64_t mask = tableSize - 1;
    buckets_.assign(tableSize, 0);
    for (Entry& e : entries_) {
        e.bucket = static_cast<std::uint32_t>(mix(e.cell) & mask);
        ++buckets_[e.bucket];
    }
    std::uint32_t sum = 0;
    for (std::uint32_t& b : buckets_) {
        const std::uint32_t count = b;
        b = sum;
        sum += count;
    }
    sorted_.resize(entries_.size());
    for (const Entry& e : entries_) sorted_[buckets_[e.bucket]++] = e;

    const auto total = static_cast<std::uint32_t>(sorted_.size());
    for (std::uint32_t begin = 0, end = 0; begin < total; begin = end) {
        end = begin + 1;
        while (end < total && sorted_[end].bucket == sorted_[begin].bucket) ++end;
        for (std::uint32_t p = begin; p + 1 < end; ++p) {
            const Entry& ep = sorted_[p];
            for (std::uint32_t q = p + 1; q < end; ++q) {
                const Entry& eq = sorted_[q];
                if (ep.cell != eq.cell || !mayTouch(items[ep.item], items[eq.item])) continue;
                // A pair sharing several cells is taken in one: the lowest corner of their overlap.
                const std::uint64_t fi = firstCell_[ep.item], fj = firstCell_[eq.item];
                const std::uint64_t corner =
                    pack(std::max(coord(fi, 0), coord(fj, 0)), std::max(coord(fi, 1), coord(fj, 1)),
                         std::max(coord(fi, 2), coord(fj, 2)));
                if (corner == ep.cell) out.push_back(ordered(ep.item, eq.item));
            }
        }
    }

    for (std::uint32_t i : large_)
        for (std::uint32_t j = 0; j < n; ++j) {
            if (j == i || (firstCell_[j] == kLarge && j < i)) continue;
            if (mayTouch(items[i], items[j])) out.push_back(ordered(i, j));
        }
}

}  // namespace engine
