// The station pool: its schedule, expiry and taken stations, the rest of a freed slot, pausing, the
// run manager's gate, the seeded rows, and the coin path through the satellite and the run manager.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/core/StationTable.h"
#include "game/scenes/soloWorldSetup.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/dopScript.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"

namespace game {
namespace {

using engine::Vec3;

// A gate value that follows no run manager.
constexpr int kAlwaysRuns = 2;
// 2026-03-14 10:21:37.250 local time.
constexpr int kSeedAtStart = 21 * 60000 + 37 * 1000 + 250;

class StationPoolTest : public ::testing::Test {
protected:
    StationPoolTest()
        : services(platform::Services::InMemory{*platform::Clock::parseIso("2026-03-14T10:21:37.250Z")}) {
        e.log().setEcho(false);
        services.install(e);
    }

    dopScript& pool(int totalCount, float onDeltaTime = 5.0f, int tipeManager = kAlwaysRuns) {
        dopScript& p = setupStations(e, nullptr);
        p.totalCount = totalCount;
        p.onDeltaTime = onDeltaTime;
        p.tipeManager = tipeManager;
        return p;
    }
    static int litSlots(const dopScript& p) {
        int n = 0;
        for (int s : p.sost) n += s;
        return n;
    }
    // Steps until the pool's count changes; the number of steps taken, or -1 after `limit`.
    int stepsUntilCountChanges(const dopScript& p, int limit = 1000) {
        const int before = p.count;
        for (int i = 1; i <= limit; ++i) {
            e.steps(1);
            if (p.count != before) return i;
        }
        return -1;
    }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    engine::Engine e;
};

TEST_F(StationPoolTest, LightsOneStationEvery50Or51StepsUntilTotalCountAtTableRows) {
    dopScript& p = pool(6, 1000.0f);
    const StationTable& table = StationTable::instance();
    std::vector<int> gaps;
    for (int lit = 0; lit < 6; ++lit) {
        gaps.push_back(stepsUntilCountChanges(p));
        ASSERT_EQ(p.count, lit + 1);
    }
    for (int gap : gaps) EXPECT_TRUE(gap == 50 || gap == 51) << gap;
    EXPECT_EQ(stepsUntilCountChanges(p, 600), -1) << "a seventh station with totalCount 6";

    for (int i = 0; i < 6; ++i) {
        const auto s = static_cast<std::size_t>(i);
        ASSERT_EQ(p.sost[s], 1);
        const engine::GameObject& g = *p.g[s];
        EXPECT_TRUE(g.activeSelf());
        EXPECT_EQ(g.tag(), "vishka");
        ASSERT_GE(p.position[s], 0);
        ASSERT_LT(p.position[s], StationTable::kCount);
        EXPECT_LT(glm::length(g.transform().position() - table.position(p.position[s])), 1e-4f);
        const float same =
            std::fabs(glm::dot(g.transform().rotation(), engine::eulerToQuat(table.rotation(p.position[s]))));
        EXPECT_NEAR(same, 1.0f, 1e-5f);
    }
    for (std::size_t s = 6; s < dopScript::kSlots; ++s) EXPECT_FALSE(p.g[s]->activeSelf());
}

TEST_F(StationPoolTest, RowsComeFromAGeneratorSeededByTheLocalClock) {
    EXPECT_EQ(dopScript::clockSeed(e), kSeedAtStart);
    // A local offset of +3 h moves the hour only; the seed reads minutes and below.
    platform::ManualClock shifted(clock.now(), std::chrono::minutes(185));
    engine::Engine other;
    other.setService<platform::Clock>(&shifted);
    EXPECT_EQ(dopScript::clockSeed(other), (26 * 60000) + 37 * 1000 + 250);

    dopScript& p = pool(3, 1000.0f);
    e.steps(160);
    ASSERT_EQ(p.count, 3);
    engine::Random expected(0);
    expected.initState(kSeedAtStart);
    for (std::size_t s = 0; s < 3; ++s)
        EXPECT_EQ(p.position[s], expected.rangeInt(0, StationTable::kCount - 1));
}

// With one slot, the next station waits a little over a second after the last one went out or was
// taken: the freed slot rests before it is lit again.
TEST_F(StationPoolTest, WithOneSlotTheNextLightsJustOverASecondAfterThePreviousEnded) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken" : "went out");
        engine::Engine fresh;
        fresh.log().setEcho(false);
        fresh.setService<platform::Clock>(&clock);
        dopScript& p = setupStations(fresh, nullptr);
        p.totalCount = 1;
        p.tipeManager = kAlwaysRuns;
        auto until = [&](auto pred) {
            int n = 0;
            while (!pred() && n < 2000) {
                fresh.steps(1);
                ++n;
            }
            return n;
        };
        until([&] { return p.count == 1; });
        int ended;
        if (taken) {
            fresh.steps(20);
            p.g[0]->setActive(false);  // as the satellite does in its contact
            ended = until([&] { return p.count == 0; });
            EXPECT_EQ(ended, 1) << "the pool frees a taken slot on its next step";
        } else {
            ended = until([&] { return p.count == 0; });
            EXPECT_TRUE(ended == 250 || ended == 251) << ended;
        }
        const int wait = until([&] { return p.count == 1; });
        EXPECT_TRUE(wait == 50 || wait == 51) << wait;
        EXPECT_TRUE(p.g[0]->activeSelf());
    }
}

TEST_F(StationPoolTest, AStationTakenInTheStepItsTimeRunsOutIsFreedOnce) {
    dopScript& p = pool(2);
    while (p.count < 2) e.steps(1);
    // Up to the step whose pool check will find slot 0's time up.
    while (p.timer + 0.02f - p.timeStart[0] < p.onDeltaTime) e.steps(1);
    p.g[0]->setActive(false);
    e.steps(1);
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.sost[0], 0);
    EXPECT_EQ(p.sost[1], 1);
    e.steps(1);
    EXPECT_EQ(p.count, 1);
}

// Over a long run with stations taken at random moments, the count always matches the lit slots
// and never exceeds totalCount.
TEST_F(StationPoolTest, CountAlwaysMatchesTheLitSlots) {
    dopScript& p = pool(6);
    std::mt19937 pick(11);
    int taken = 0;
    for (int step = 0; step < 6000; ++step) {
        e.steps(1);
        ASSERT_EQ(p.count, litSlots(p)) << "step " << step;
        ASSERT_LE(p.count, 6);
        if (pick() % 40 == 0) {
            for (std::size_t s = 0; s < 6; ++s)
                if (p.sost[s] == 1 && p.g[s]->activeSelf()) {
                    p.g[s]->setActive(false);
                    ++taken;
                    break;
                }
        }
    }
    EXPECT_GT(taken, 50);
}

TEST_F(StationPoolTest, TwoSlotsCanShowTheSameRow) {
    dopScript& p = pool(3, 1000.0f);
    e.steps(10);
    p.setPosVishka(400);
    p.setPosVishka(400);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.position[0], 400);
    EXPECT_EQ(p.position[1], 400);
    EXPECT_TRUE(p.g[0]->activeSelf() && p.g[1]->activeSelf());
    EXPECT_EQ(p.g[0]->transform().position(), p.g[1]->transform().position());
    // A row from outside the table is clamped into it.
    p.setPosVishka(5000);
    EXPECT_EQ(p.position[2], StationTable::kCount - 1);
    EXPECT_EQ(p.count, 3);
    p.setPosVishka(7);  // full: nothing
    EXPECT_EQ(p.count, 3);
}

TEST_F(StationPoolTest, ATotalCountBeyondThePoolIsClampedAndLogged) {
    dopScript& p = pool(25, 1000.0f);
    e.steps(1);
    EXPECT_EQ(p.totalCount, dopScript::kSlots);
    ASSERT_FALSE(e.log().recent().empty());
    EXPECT_NE(e.log().recent().back().find("totalCount 25 clamped to 20"), std::string::npos);
    p.totalCount = -3;  // set after the start: the schedule still stays inside the pool
    e.steps(200);
    EXPECT_EQ(p.count, 0);
}

TEST_F(StationPoolTest, PausingFreezesTheScheduleAndLitStationsKeepTheirTime) {
    dopScript& p = pool(6);
    for (int i = 0; i < 60; ++i) e.frame(0.02f);  // one lit at 1.02 s, timer 1.2 s
    ASSERT_EQ(p.count, 1);
    const float timerAtPause = p.timer;
    const float remaining = p.onDeltaTime - (p.timer - p.timeStart[0]);

    e.time().timeScale = 0;
    for (int i = 0; i < 1000; ++i) e.frame(0.02f);
    EXPECT_EQ(p.timer, timerAtPause);
    EXPECT_EQ(p.count, 1);

    e.time().timeScale = 1;
    int frames = 0;
    while (p.sost[0] == 1 && frames < 1000) {
        e.frame(0.02f);
        ++frames;
    }
    EXPECT_NEAR(static_cast<float>(frames) * 0.02f, remaining, 0.021f);
}

// Which run manager lets the schedule run.
TEST_F(StationPoolTest, TheGateFollowsTheRunManager) {
    struct Case {
        const char* name;
        int tipeManager;
        bool manager, started, ended;
        bool runs;
    };
    const Case cases[] = {
        {"solo, no manager", dopScript::kManagerSolo, false, false, false, false},
        {"solo, before the first tap", dopScript::kManagerSolo, true, false, false, false},
        {"solo, under way", dopScript::kManagerSolo, true, true, false, true},
        {"solo, game over", dopScript::kManagerSolo, true, true, true, false},
        {"race manager, not in this scene", dopScript::kManagerGonki, true, true, false, false},
        {"any other value", 7, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine fresh;
        fresh.log().setEcho(false);
        fresh.setService<platform::SettingsStore>(&store);
        fresh.setService<platform::Clock>(&clock);
        GameManager* gm = nullptr;
        if (c.manager) gm = &fresh.createObject("GameManager").addComponent<GameManager>();
        dopScript& p = setupStations(fresh, nullptr);
        p.tipeManager = c.tipeManager;
        fresh.steps(1);
        if (gm) {
            gm->isStartGame = c.started;
            gm->isEndGame = c.ended;
        }
        fresh.steps(100);
        EXPECT_EQ(p.timer > 0, c.runs);
        EXPECT_EQ(p.count > 0, c.runs);
    }
}

// The whole coin path with the real satellite and run manager: flying over a lit station takes it,
// pays with the multiplier, refills the battery, and the pool frees the slot on its next step.
class StationCoinPathTest : public StationPoolTest {
protected:
    StationCoinPathTest() {
        gm = &e.createObject("GameManager").addComponent<GameManager>();
        engine::GameObject& sp = e.createObject("sputnik", "sputnik");
        sp.addComponent<engine::Rigidbody>();
        sp.addComponent<engine::SphereJoint>().radius = assets::kFlightRadius;
        ball = &sp.addComponent<BallController>();
        engine::GameObject& model = e.createObject("apparat0", "sputnik", &sp);
        auto& col = model.addComponent<engine::Collider>();
        col.radius = 0.5f;
        ball->apparat[0] = &model;
        ball->apparatCollider[0] = &col;
        gm->ballController = ball;
        gm->ball = &sp;
        stations = &setupStations(e, ball);
        e.steps(1);
        gm->isStartGame = true;
    }

    // Puts the satellite `back` units before the station at `row`, flying toward it, `side` units
    // off its course.
    void approach(int row, float back, float side) {
        const Vec3 up = glm::normalize(StationTable::instance().position(row));
        Vec3 course = glm::normalize(glm::cross(up, Vec3(0.3f, 1, 0.1f)));
        const Vec3 across = glm::cross(up, course);
        const Vec3 pos = glm::normalize(up * assets::kFlightRadius - course * back + across * side) *
                         assets::kFlightRadius;
        const Vec3 fwd = -glm::normalize(pos);
        course = glm::normalize(course - fwd * glm::dot(course, fwd));
        engine::Transform& t = ball->transform();
        t.setPosition(pos);
        t.setRotation(glm::quat_cast(glm::mat3(glm::cross(course, fwd), course, fwd)));
    }
    // Flies until the station in slot `slot` is hidden or `steps` pass; true when taken.
    bool flyOver(std::size_t slot, int steps = 200) {
        for (int i = 0; i < steps; ++i) {
            e.steps(1);
            if (!stations->g[slot]->activeSelf()) return true;
        }
        return false;
    }

    GameManager* gm = nullptr;
    BallController* ball = nullptr;
    dopScript* stations = nullptr;
};

TEST_F(StationCoinPathTest, TakingStationsPaysWithTheMultiplierAndRefillsTheBattery) {
    stations->totalCount = 1;
    for (const int expectPay : {1, 3, 3}) {
        SCOPED_TRACE(testing::Message() << "paying " << expectPay);
        while (stations->count == 0) e.steps(1);
        approach(stations->position[0], 2.0f, 0.0f);
        ball->timerBatary = 3.0f;
        const int coinsBefore = gm->coins;
        ASSERT_TRUE(flyOver(0));
        EXPECT_EQ(gm->coins - coinsBefore, expectPay);
        EXPECT_FLOAT_EQ(ball->timerBatary, ball->bataryTime);
        EXPECT_EQ(stations->sost[0], 1) << "freed by the pool, not the satellite";
        e.steps(1);
        EXPECT_EQ(stations->sost[0], 0);
        EXPECT_EQ(stations->count, 0);
    }
    EXPECT_EQ(gm->mnojitCoins, 5);
}

// Every station of the table, however low or tilted, reaches the flight sphere: flying straight over
// it takes it; passing two units to the side does not.
TEST_F(StationCoinPathTest, FlyingOverAnyStationTouchesItPassingBesideDoesNot) {
    const StationTable& table = StationTable::instance();
    int lowest = 0, highest = 0, mostTilted = 0;
    float tilt = 1.0f;
    for (int i = 0; i < StationTable::kCount; ++i) {
        const float r = glm::length(table.position(i));
        if (r < glm::length(table.position(lowest))) lowest = i;
        if (r > glm::length(table.position(highest))) highest = i;
        const float c =
            glm::dot(engine::upOf(engine::eulerToQuat(table.rotation(i))), glm::normalize(table.position(i)));
        if (c < tilt) {
            tilt = c;
            mostTilted = i;
        }
    }
    // The schedule stays shut (no race manager here); each case lights the next slot by hand.
    stations->tipeManager = dopScript::kManagerGonki;
    stations->totalCount = dopScript::kSlots;
    std::size_t slot = 0;
    for (const int row : {lowest, highest, mostTilted}) {
        for (const float side : {0.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " side " << side);
            stations->setPosVishka(row);
            ASSERT_EQ(stations->position[slot], row);
            approach(row, 2.0f, side);
            EXPECT_EQ(flyOver(slot, 120), side == 0.0f);
            stations->g[slot]->setActive(false);
            ++slot;
        }
    }
}

}  // namespace
}  // namespace game
