// The rocket launcher: the interval factor, the launch timetable and its priorities, full pools, the
// launch from the saucer, the life check, the run manager's gate, and stopping and resuming.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "RocketScene.h"

namespace game::test {
namespace {

TEST(dopScriptRacketFactor, StepsDownByLauncherTime) {
    struct Row {
        float t;
        float a;
    };
    const Row rows[] = {{0, 5},      {29.99f, 5},  {30, 4.5f},       {59.99f, 4.5f}, {60, 4},
                        {90, 3},     {120, 2.5f},  {150, 2.2f},      {180, 2},       {210, 1.8f},
                        {240, 1.5f}, {270, 1.25f}, {299.99f, 1.25f}, {300, 1},       {5000, 1}};
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(dopScriptRacket::intervalFactor(r.t), r.a) << "at " << r.t << " s";
}

class dopScriptRacketTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.buildRockets();
        l = s.launcher;
    }
    // No attempt falls due while this holds.
    void holdTimetable() { l->lastTime = 1e9f; }

    RocketScene s;
    dopScriptRacket* l = nullptr;
};

// Attempt times by colour, from the launcher stepped on its own (no flights end, so pools fill up;
// an attempt counts whether or not a rocket was free).
std::map<int, std::vector<float>> attempts(dopScriptRacket& l, float until) {
    std::map<int, std::vector<float>> out;
    while (l.timer < until) {
        const float w = l.lastTimeW, y = l.lastTimeY, r = l.lastTimeR;
        l.schedule(0.02f);
        if (l.lastTimeW != w) out[1].push_back(l.timer);
        if (l.lastTimeY != y) out[2].push_back(l.timer);
        if (l.lastTimeR != r) out[3].push_back(l.timer);
    }
    return out;
}

TEST_F(dopScriptRacketTest, TimetableFirstLaunchesAndLateIntervals) {
    const auto a = attempts(*l, 400);
    struct Row {
        int tipe;
        float first;     // seconds
        float interval;  // nominal gap from 300 s
    };
    for (const Row& r : {Row{1, 10, 2}, Row{2, 15, 3}, Row{3, 25, 5}}) {
        const std::vector<float>& t = a.at(r.tipe);
        ASSERT_FALSE(t.empty());
        // Attempts fall on the one-second checks, a step or so late each.
        EXPECT_NEAR(t.front(), r.first, 0.2f) << "colour " << r.tipe;
        std::vector<float> gaps;
        for (std::size_t i = 1; i < t.size(); ++i)
            if (t[i - 1] >= 305) gaps.push_back(t[i] - t[i - 1]);
        ASSERT_GE(gaps.size(), 10u);
        EXPECT_NEAR(*std::min_element(gaps.begin(), gaps.end()), r.interval, 0.15f) << "colour " << r.tipe;
        // Red goes first, so nothing ever holds it back.
        if (r.tipe == 3) {
            EXPECT_NEAR(*std::max_element(gaps.begin(), gaps.end()), r.interval, 0.15f);
        }
    }
    // One attempt a second at most, whatever the colour.
    std::vector<float> all;
    for (auto& [tipe, t] : a) all.insert(all.end(), t.begin(), t.end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i] - all[i - 1], 0.99f);
}

TEST_F(dopScriptRacketTest, DueRedHoldsBackDueYellowAndWhite) {
    l->timer = 100;
    l->lastTime = 99;
    l->lastTimeW = l->lastTimeY = l->lastTimeR = 0;  // all three long due
    l->schedule(0.02f);
    EXPECT_EQ(s.gm->rocketsR, 1);
    EXPECT_EQ(s.gm->rocketsB + s.gm->rocketsW, 0);
    EXPECT_FLOAT_EQ(l->lastTimeY, 0);
    l->lastTime = l->timer - 1;
    l->schedule(0.02f);
    EXPECT_EQ(s.gm->rocketsB, 1);
    EXPECT_EQ(s.gm->rocketsW, 0);
}

TEST_F(dopScriptRacketTest, LaunchTakesLowestFreeSlotOrNothing) {
    struct Row {
        std::array<int, 6> sost;
        int slot;  // -1: none free
    };
    const Row rows[] = {
        {{0, 0, 0, 0, 0, 0}, 0}, {{1, 1, 0, 1, 0, 0}, 2}, {{1, 1, 1, 1, 1, 0}, 5}, {{1, 1, 1, 1, 1, 1}, -1}};
    for (const Row& r : rows) {
        l->sostW = r.sost;
        for (auto* g : l->g) g->setActive(false);
        const int launched = s.gm->rocketsW;
        // A white launch falls due now.
        l->timer = 200;
        l->lastTime = 199;
        l->lastTimeR = l->lastTimeY = 200;
        l->lastTimeW = 0;
        l->schedule(0.02f);
        // Due and tried: its interval restarts whether or not a rocket was free.
        EXPECT_FLOAT_EQ(l->lastTimeW, l->timer);
        if (r.slot < 0) {
            EXPECT_EQ(s.gm->rocketsW, launched);
            EXPECT_EQ(std::count_if(l->g.begin(), l->g.end(), [](auto* g) { return g->activeSelf(); }), 0);
        } else {
            EXPECT_EQ(s.gm->rocketsW, launched + 1);
            EXPECT_EQ(l->sostW[static_cast<std::size_t>(r.slot)], 1);
            EXPECT_FLOAT_EQ(l->timeStartW[static_cast<std::size_t>(r.slot)], l->timer);
            EXPECT_TRUE(l->g[static_cast<std::size_t>(r.slot)]->activeSelf());
        }
    }
}

TEST_F(dopScriptRacketTest, RocketLeavesSaucerInOneOfTwelveHeadings) {
    placeOnSphere(s.saucer->transform(), engine::Vec3(0.3f, 0.5f, -0.8f), engine::Vec3(1, 0, 0));
    const engine::Transform& saucer = s.saucer->transform();
    for (int seed = 0; seed < 12; ++seed) {
        std::fill(l->sostY.begin(), l->sostY.end(), 0);
        s.e.random().initState(seed);
        engine::Random same(0);
        same.initState(seed);
        const int k = same.rangeInt(0, 11);
        l->setPosRacket(2);
        const engine::Transform& rt = s.rocket(2, 0).transform();
        EXPECT_NEAR(glm::distance(rt.position(), saucer.position()), 0, 1e-4f);
        EXPECT_NEAR(glm::dot(rt.forward(), saucer.forward()), 1, 1e-5f);  // still toward the centre
        // Turned about its own z by 30 k degrees from the saucer's heading.
        const engine::Vec3 expected = saucer.rotation() *
                                      engine::angleAxisDeg(30.0f * k, engine::Vec3(0, 0, 1)) *
                                      engine::Vec3(0, 1, 0);
        EXPECT_NEAR(glm::distance(rt.up(), expected), 0, 1e-4f) << "seed " << seed;
        EXPECT_FALSE(s.rocket(2, 0).stop);
        EXPECT_FLOAT_EQ(s.rocket(2, 0).timer, 0);
    }
    EXPECT_EQ(s.gm->rocketsB, 12);
}

TEST_F(dopScriptRacketTest, RocketsEndAtTheirLifeTimeAndFreeTheSlotTwoSecondsLater) {
    s.underWay();
    holdTimetable();
    struct Row {
        int tipe;
        float life;
    };
    for (const Row& r : {Row{1, 15}, Row{2, 12}, Row{3, 10}}) {
        l->setPosRacket(r.tipe);
        RocketController& rc = s.rocket(r.tipe, 0);
        s.fly(r.life - 0.1f);
        EXPECT_FALSE(rc.stop) << "colour " << r.tipe;
        s.fly(0.2f);
        EXPECT_TRUE(rc.stop) << "colour " << r.tipe;
        EXPECT_EQ((*l->sost(r.tipe))[0], 1);
        s.fly(2.0f);
        EXPECT_EQ((*l->sost(r.tipe))[0], 0);
        EXPECT_FALSE(rc.gameObject().activeSelf());
        EXPECT_FALSE(rc.stop);
    }
}

TEST_F(dopScriptRacketTest, ClockStandsStillOutsideTheRunButRocketsFlyOn) {
    holdTimetable();
    struct Row {
        bool start, end, stopped;
        bool runs;
    };
    for (const Row& r : {Row{false, false, false, false}, Row{true, true, false, false},
                         Row{true, false, true, false}, Row{true, false, false, true}}) {
        s.gm->isStartGame = r.start;
        s.gm->isEndGame = r.end;
        l->stopRacket = r.stopped;
        l->sostW[0] = 0;
        l->setPosRacket(1);
        RocketController& rc = s.rocket(1, 0);
        const float clock = l->timer;
        const engine::Vec3 at = rc.transform().position();
        s.fly(1.0f);
        EXPECT_EQ(l->timer > clock, r.runs);
        EXPECT_NEAR(rc.timer, 1.0f, 0.03f);
        EXPECT_GT(glm::distance(rc.transform().position(), at), 4.0f);
    }
}

TEST_F(dopScriptRacketTest, StopExplodesEveryRocketInFlightUntilContinue) {
    s.underWay();
    holdTimetable();
    l->setPosRacket(1);
    l->setPosRacket(1);
    l->setPosRacket(2);
    l->setPosRacket(3);
    s.fly(1.0f);
    ASSERT_EQ(l->inFlight(), 4);
    const float clock = l->timer;
    l->stopRackets();
    EXPECT_TRUE(l->stopRacket);
    EXPECT_EQ(l->inFlight(), 0);
    for (auto [tipe, slot] : {std::pair{1, 0}, {1, 1}, {2, 0}, {3, 0}})
        EXPECT_TRUE(s.rocket(tipe, slot).stop);
    EXPECT_FALSE(s.rocket(1, 2).gameObject().activeSelf());

    // Long enough for every colour to fall due: nothing leaves the saucer.
    l->lastTime = l->lastTimeW = l->lastTimeY = l->lastTimeR = -100;
    const int launched = s.gm->rocketsLaunched();
    s.fly(40);
    EXPECT_EQ(s.gm->rocketsLaunched(), launched);
    EXPECT_FLOAT_EQ(l->timer, clock);
    for (RocketController* rc : l->gRC) EXPECT_FALSE(rc->gameObject().activeSelf());

    l->continueRackets();
    s.fly(1.1f);
    EXPECT_GT(s.gm->rocketsLaunched(), launched);
    // The clock went on from where it stood, so the intervals keep their level.
    EXPECT_NEAR(l->timer, clock + 1.1f, 0.05f);
}

TEST_F(dopScriptRacketTest, UnknownColourLaunchesNothing) {
    for (int tipe : {0, 4, -1}) l->setPosRacket(tipe);
    EXPECT_EQ(s.gm->rocketsLaunched(), 0);
    EXPECT_EQ(l->inFlight(), 0);
    l->freeSlot(5, 0);
    l->freeSlot(1, 6);
}

}  // namespace
}  // namespace game::test
