// The grid finds exactly the pairs that testing every pair would, in every kind of scene, and so does the
// search for pairs with a moving item, both by the grid and item by item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "engine/BroadPhase.h"

using namespace engine;

namespace {

using Bounds = BroadPhase::Bounds;

// What every pair is asked: the x intervals overlap and the bounding spheres touch.
std::set<BroadPhase::Pair> everyPair(const std::vector<Bounds>& items) {
    std::set<BroadPhase::Pair> out;
    for (std::uint32_t i = 0; i < items.size(); ++i)
        for (std::uint32_t j = i + 1; j < items.size(); ++j) {
            const Bounds &a = items[i], &b = items[j];
            // Strict comparisons, so intervals that only touch still overlap: centres 1 apart with
            // bounds of 0.5 give 0.5 > 0.5, which is false.
            if (b.c.x - b.bound > a.c.x + a.bound || a.c.x - a.bound > b.c.x + b.bound) continue;
            const Vec3 d = a.c - b.c;
            const float rb = a.bound + b.bound;
            // Squared lengths need no root, and equality counts as touching. The lower index goes
            // first, as the test asks of the grid's pairs.
            if (glm::dot(d, d) <= rb * rb) out.insert({i, j});
        }
    return out;
}

}  // namespace

// Compares the answers with everyPair() as sets: the order of the pairs is free, but a missing,
// extra or repeated one fails.
TEST(BroadPhaseTest, FindsWhatTestingEveryPairFinds) {
    // A fixed seed, so a failing scene comes again on the next run.
    std::mt19937 gen(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
    auto onShell = [&](float r) {
        Vec3 v(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        // The small shift keeps a draw of all zeros from being normalized, which would divide by
        // zero.
        return glm::normalize(v + Vec3(1e-3f)) * r;
    };
    struct Case {
        const char* what;
        std::vector<Bounds> items;
    };
    std::vector<Case> cases;
    {
        Case c{"a crowded globe: two shells, mixed sizes", {}};
        for (int i = 0; i < 900; ++i)
            c.items.push_back({onShell(i % 2 ? 21.0f : 20.0f), uniform(0.2f, 1.3f)});
        cases.push_back(c);
    }
    {
        Case c{"one collider as big as the world among small ones", {}};
        for (int i = 0; i < 200; ++i) c.items.push_back({onShell(21), 0.5f});
        // Reaches out to 20.5, just where the small ones at 21 with a bound of 0.5 begin. Rounding
        // decides which of them touch, so the grid has to agree with everyPair() even there.
        c.items.push_back({Vec3(0), 20.5f});
        c.items.push_back({Vec3(30, 0, 0), 9.0f});
        cases.push_back(c);
    }
    {
        Case c{"everything in one spot, points included", {}};
        // Every third item is a point with bound 0. Two points in one place still pair, since 0 <=
        // 0, so all 1770 pairs of the 60 items are expected.
        for (int i = 0; i < 60; ++i) c.items.push_back({Vec3(1, 2, 3), i % 3 ? 0.3f : 0.0f});
        cases.push_back(c);
    }
    {
        Case c{"touching exactly along each axis, far from the origin", {}};
        const Vec3 base(5000, -7000, 3000);
        for (int i = 0; i < 40; ++i) {
            const Vec3 axis = i % 3 == 0 ? Vec3(1, 0, 0) : i % 3 == 1 ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
            // Item 0 is at the base and item 1 one unit along y: the distance and the sum of the
            // bounds are both exactly 1. Whole and half units are exact in a float at this
            // distance.
            c.items.push_back({base + axis * static_cast<float>(i), 0.5f});
        }
        cases.push_back(c);
    }
    {
        Case c{"a few, tested pair by pair", {}};
        for (int i = 0; i < 12; ++i) c.items.push_back({Vec3(uniform(-2, 2), uniform(-2, 2), 0), 0.6f});
        cases.push_back(c);
    }

    // One finder and one output list serve all the scenes, so pairs left over from an earlier call
    // would show up as extra ones.
    BroadPhase bp;
    std::vector<BroadPhase::Pair> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bp.findPairs(c.items, out);
        std::set<BroadPhase::Pair> found(out.begin(), out.end());
        // The set drops repeats, so a smaller size than the list's means a pair was reported more
        // than once.
        EXPECT_EQ(found.size(), out.size()) << "a pair came twice";
        for (auto [i, j] : out) EXPECT_LT(i, j);
        const auto expected = everyPair(c.items);
        EXPECT_EQ(found, expected);
        // A scene without a touching pair would pass even if nothing were ever found.
        EXPECT_FALSE(expected.empty());

        // With every other item, every fifth, or none moving: the same pairs less those of two still ones.
        for (int every : {2, 5, 0}) {
            std::vector<std::uint8_t> moving(c.items.size());
            // The check of `every` comes first, so 0 marks nothing as moving and i % 0 is not
            // evaluated.
            for (std::size_t i = 0; i < moving.size(); ++i) moving[i] = every && i % every == 0;
            bp.findMovingPairs(c.items, moving, out);
            std::set<BroadPhase::Pair> movingFound(out.begin(), out.end());
            EXPECT_EQ(movingFound.size(), out.size()) << "a pair came twice, every " << every;
            for (auto [i, j] : out) EXPECT_LT(i, j);
            std::set<BroadPhase::Pair> movingExpected;
            for (auto p : expected)
                if (moving[p.first] || moving[p.second]) movingExpected.insert(p);
            EXPECT_EQ(movingFound, movingExpected) << "every " << every;
        }
    }
}
