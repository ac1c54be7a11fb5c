// Trail history (ageing, clearing, teleports, interpolation) and the frame-time statistics.
#include <gtest/gtest.h>

#include "render/FrameStats.h"
#include "render/TrailTracker.h"

using render::FrameStats;
using render::TrailTracker;

// Feeds one track twenty-one samples from time 0 to 1.0 with a trail life of 0.5 s, then changes
// one input at a time: emission off, a raised clear count, a far jump. Each check relies on the
// points left by the updates before it, so their order matters.
TEST(TrailTracker, PointsAgeOutAndAClearOrTeleportStartsAfresh) {
    TrailTracker t;
    for (int i = 0; i <= 20; ++i)
        t.update(1, {0.1f * static_cast<float>(i), 21, 0}, 0.05 * i, 0.5f, true, 0,
                 static_cast<std::uint64_t>(i));
    const auto* track = t.find(1);
    ASSERT_NE(track, nullptr);
    for (const auto& p : track->points) EXPECT_LE(1.0 - p.time, 0.5 + 1e-9);
    // Eleven samples, 0.5 to 1.0, can fit the window; asking for nine leaves slack at its edge.
    EXPECT_GE(track->points.size(), 9u);
    // Not emitting: nothing new, the old ones still expire.
    t.update(1, {3, 21, 0}, 1.6, 0.5f, false, 0, 21);
    EXPECT_TRUE(t.find(1)->points.empty());
    t.update(1, {3, 21, 0}, 1.7, 0.5f, true, 0, 22);
    t.update(1, {3.1f, 21, 0}, 1.75, 0.5f, true, 0, 23);
    EXPECT_EQ(t.find(1)->points.size(), 2u);
    t.update(1, {3.2f, 21, 0}, 1.8, 0.5f, true, 1, 24);  // cleared by the game
    EXPECT_EQ(t.find(1)->points.size(), 1u);
    // The clear count stays at 1 here, so only the jump of about 28 units can restart the trail.
    t.update(1, {-15.0f, 0, 0}, 1.85, 0.5f, true, 1, 25);  // reused elsewhere on the globe
    EXPECT_EQ(t.find(1)->points.size(), 1u);
    // Tracks not updated in a frame are forgotten.
    t.update(2, {0, 0, 0}, 1.9, 1.0f, true, 0, 26);
    // Track 1 was last updated in frame 25 and track 2 in frame 26, so only track 2 survives.
    t.sweep(26);
    EXPECT_EQ(t.find(1), nullptr);
    EXPECT_NE(t.find(2), nullptr);
}

TEST(TrailTracker, PositionAtInterpolatesAndHoldsTheEnds) {
    TrailTracker::Track track;
    track.points = {{{0, 0, 0}, 1.0}, {{2, 0, 0}, 2.0}};
    EXPECT_EQ(TrailTracker::positionAt(track, 1.5, {9, 9, 9}), glm::vec3(1, 0, 0));
    EXPECT_EQ(TrailTracker::positionAt(track, 0.2, {9, 9, 9}), glm::vec3(0, 0, 0));
    // Past the newest point the result is the position passed in, not the last stored one.
    EXPECT_EQ(TrailTracker::positionAt(track, 2.5, {9, 9, 9}), glm::vec3(9, 9, 9));
    EXPECT_EQ(TrailTracker::positionAt(TrailTracker::Track{}, 1.0, {4, 5, 6}), glm::vec3(4, 5, 6));
}

TEST(FrameStats, MedianAndNinetyNinthPercentileByNearestRank) {
    FrameStats s;
    EXPECT_EQ(s.median(), 0.0);
    // Added from largest to smallest, so a result that depended on arrival order would show.
    for (int i = 100; i >= 1; --i) s.add(i);
    EXPECT_EQ(s.median(), 50.0);
    EXPECT_EQ(s.percentile(99), 99.0);
    EXPECT_EQ(s.percentile(100), 100.0);
    EXPECT_EQ(s.percentile(0), 1.0);
    EXPECT_NE(s.summary("cpu").find("median 50.00 ms, p99 99.00 ms"), std::string::npos);
}
