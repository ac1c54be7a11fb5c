// The run tells the front end what happened: a taken station with its pay, each hit with where it
// came from, and the destruction once. The station rings show the time each lit station has left.
#include <gtest/gtest.h>

#include "engine/Visual.h"
#include "game/solo/StationTimerLook.h"
#include "game/solo/dopScript.h"
#include "tests/game/solo/SoloWorld.h"

using game::dopScript;
using game::StationTimerLook;
using game::test::SoloWorld;
using Kind = engine::FeedbackEvent::Kind;

TEST(SoloFeedback, AStationTakenPostsItsPlaceAndPay) {
    SoloWorld w;
    w.tap();
    auto& b = w.ball();
    w.fly(3);
    engine::GameObject& st = w.e.createObject("station", "vishka");
    st.addComponent<engine::Collider>().radius = 0.5f;
    // One unit ahead along the ball's up axis with a radius of 0.5, so one second of flight is
    // enough to take the station.
    const engine::Vec3 at = b.transform().position() + b.transform().up() * 1.0f;
    st.transform().setLocalPosition(at);
    // The last serial before the event is the mark: since() then leaves out whatever the tap and
    // the first three seconds posted.
    const std::uint64_t before = w.e.feedback().lastSerial();
    w.fly(1);
    ASSERT_FALSE(st.activeSelf());
    const auto events = w.e.feedback().since(before);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Collected);
    EXPECT_EQ(events[0].amount, w.gm().coinsP);
    // A station pays its multiplier, so for this single station amount, multiplier and coinsP
    // agree.
    EXPECT_EQ(events[0].multiplier, events[0].amount);
    EXPECT_LT(glm::length(events[0].position - at), 1e-4f);
}

TEST(SoloFeedback, HitsPostTheirSourceAndTheFatalOneTheDestructionOnce) {
    SoloWorld w;
    w.tap();
    auto& b = w.ball();
    const engine::Vec3 from = b.transform().position() + engine::Vec3(1, 0, 0);
    const std::uint64_t before = w.e.feedback().lastSerial();
    // The amount is posted as a whole number, so 33.3 arrives as 33. The second hit brings the
    // damage past 100 and is fatal.
    b.damageSnaryad(33.3f, false, 1, from);
    b.damageSnaryad(100, false, 3, from);
    w.fly(1);
    const auto events = w.e.feedback().since(before);
    // Two hits and one destruction: the second of flight after the fatal hit must not post the
    // destruction again.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Hit);
    EXPECT_EQ(events[0].amount, 33);
    EXPECT_EQ(events[0].source, from);
    EXPECT_EQ(events[1].kind, Kind::Hit);
    EXPECT_EQ(events[2].kind, Kind::Destroyed);
    EXPECT_LT(events[0].serial, events[2].serial);
}

TEST(Feedback, KeepsTheNewestAndHandsOutOnlyUnseenOnes) {
    engine::Feedback f;
    // Ten more posts than the buffer keeps, so the ten oldest fall out. Each amount is its own
    // index and each time half of it, which lets the newest event be checked against both: its
    // amount is kKept + 9.
    for (int i = 0; i < static_cast<int>(engine::Feedback::kKept) + 10; ++i) {
        engine::FeedbackEvent e;
        e.amount = i;
        f.post(e, i * 0.5);
    }
    const auto all = f.since(0);
    ASSERT_EQ(all.size(), engine::Feedback::kKept);
    EXPECT_EQ(all.back().amount, static_cast<int>(engine::Feedback::kKept) + 9);
    EXPECT_EQ(all.back().serial, f.lastSerial());
    EXPECT_DOUBLE_EQ(all.back().time, all.back().amount * 0.5);
    // since() excludes the serial it is given, so going back by two returns exactly two events,
    // and passing the last serial returns none.
    const auto last = f.since(f.lastSerial() - 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_TRUE(f.since(f.lastSerial()).empty());
}

TEST(SoloStationRings, ShowTheShareOfTimeLeftAndNothingWhenOut) {
    dopScript pool;
    // A station stays lit for 5 seconds. Slot 0 has used 12 - 11 = 1 of them, leaving 4/5 = 0.8.
    // Slot 1 has used 8, which would give -0.6 and is held at 0.
    pool.onDeltaTime = 5;
    pool.timer = 12;
    pool.sost[0] = 1;
    pool.timeStart[0] = 11;  // lit a second ago
    pool.sost[1] = 1;
    pool.timeStart[1] = 4;  // overdue until the pool's next step
    // An unlit slot has nothing left whatever its start time, and an index just below or just
    // above the slots also gives 0 instead of reading outside the arrays.
    pool.sost[2] = 0;
    EXPECT_FLOAT_EQ(StationTimerLook::remaining(pool, 0), 0.8f);
    EXPECT_FLOAT_EQ(StationTimerLook::remaining(pool, 1), 0.0f);
    EXPECT_FLOAT_EQ(StationTimerLook::remaining(pool, 2), 0.0f);
    EXPECT_FLOAT_EQ(StationTimerLook::remaining(pool, -1), 0.0f);
    EXPECT_FLOAT_EQ(StationTimerLook::remaining(pool, dopScript::kSlots), 0.0f);
}

TEST(SoloStationRings, FollowTheLitStationsInTheRun) {
    SoloWorld w;
    w.tap();
    w.calm();
    w.fly(4);
    auto* look = w.e.findObjectOfType<StationTimerLook>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->pool, nullptr);
    int lit = 0;
    for (int i = 0; i < dopScript::kSlots; ++i) {
        engine::SpriteRenderer* ring = look->ring[static_cast<std::size_t>(i)];
        ASSERT_NE(ring, nullptr);
        const float left = StationTimerLook::remaining(*look->pool, i);
        // The ring's fill must equal the share computed from the same pool, slot by slot, so unlit
        // slots have to be empty as well.
        EXPECT_FLOAT_EQ(ring->fill, left) << i;
        if (left > 0) ++lit;
    }
    // Without a lit station the comparisons above would all be 0 against 0 and prove nothing.
    EXPECT_GT(lit, 0);
}
