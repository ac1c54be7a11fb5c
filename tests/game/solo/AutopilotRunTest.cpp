// The autopilot going for power-up pick-ups as well as stations, and a whole solo run flown by it from
// the first tap to the results.
#include <gtest/gtest.h>

#include "game/automation/Autopilot.h"
#include "game/solo/RocketController.h"
#include "tests/game/solo/TuningHelpers.h"

namespace game {
namespace {

using engine::Vec3;
using test::SoloWorld;

// A point on the globe ahead of the satellite and to one side (-1 left, +1 right).
Vec3 onGlobeAhead(SoloWorld& w, float ahead, float side) {
    engine::Transform& sat = w.ball().transform();
    return glm::normalize(sat.position() + sat.up() * ahead + sat.right() * side) * 20.0f;
}

void fitPilot(SoloWorld& w) {
    w.e.createObject("autopilot").addComponent<Autopilot>();
    w.frames(3);
}

TEST(SoloAutopilotTuning, TurnsTowardAPickUpAndTakesIt) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });
    fitPilot(w);
    ASSERT_TRUE(w.gm().isStartGame);
    w.calm();
    engine::GameObject& pu = test::putOut(w, 0, 3, onGlobeAhead(w, 4, -4));
    w.frames(2);
    EXPECT_EQ(w.ball().naprP, 1);
    for (int i = 0; i < 600 && pu.activeSelf(); ++i) w.frames(1);
    EXPECT_FALSE(pu.activeSelf());
    EXPECT_TRUE(w.ball().tunManevr);
}

TEST(SoloAutopilotTuning, LeavesAPickUpItWouldBeRefusedAndGoesForTheStation) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });
    fitPilot(w);
    w.calm();
    BallController& b = w.ball();
    for (int k : {0, 1, 3}) {
        ASSERT_TRUE(b.addTuning(k));
        ++b.countTuning;
        w.gm().addTuning(k);
    }
    test::putOut(w, 1, 5, onGlobeAhead(w, 3, -3));    // the nearer, but refused
    test::lightStation(w, 0, onGlobeAhead(w, 5, 5));  // farther, to the right
    w.frames(2);
    EXPECT_EQ(b.naprP, -1);
    // A repair is still worth the detour.
    test::putOut(w, 0, 4, onGlobeAhead(w, 3, -3.5f));
    w.frames(2);
    EXPECT_EQ(b.naprP, 1);
}

TEST(SoloAutopilotRun, FliesACompleteRunToTheResultsWithTheCoinsStoredAndTheEventLogged) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("coins", 40); });
    fitPilot(w);
    GameManager& gm = w.gm();
    BallController& b = w.ball();
    ASSERT_TRUE(gm.isStartGame);
    // Fifteen game minutes at most; rockets and debris end a run long before.
    int granted = 0;
    int lastCount = 0;
    for (int i = 0; i < 45000 && !gm.isEndGame; ++i) {
        w.frames(1);
        if (b.countTuning > lastCount) granted += b.countTuning - lastCount;
        lastCount = b.countTuning;
    }
    ASSERT_TRUE(gm.isEndGame) << "the run never ended";
    // Wait out a wreck's end panel, then OK as a player would (the autopilot lets go of the screen).
    for (int i = 0; i < 300 && !w.visible("okButton"); ++i) w.frames(1);
    ASSERT_TRUE(w.click("okButton"));
    EXPECT_EQ(gm.tipePanel, GameManager::kPanelResults);
    EXPECT_GT(gm.coinsP, 0) << "the autopilot took stations";
    EXPECT_EQ(gm.total, gm.coinsP + gm.coinsB);
    EXPECT_EQ(w.store.getInt("coins"), 40 + gm.total);
    ASSERT_EQ(w.analytics.events().size(), 1u);
    EXPECT_EQ(w.analytics.events().front().name, "level_end");
    EXPECT_NEAR(std::get<double>(w.analytics.events().front().params[0].second), gm.timer, 1e-3);
    RecordProperty("runSeconds", std::to_string(gm.timer));
    RecordProperty("coins", std::to_string(gm.total));
    RecordProperty("powerUps", std::to_string(granted));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(SoloAutopilotDodge, TurnAwayTable) {
    struct Case {
        float x, y;
        int side;
    } cases[] = {
        {2, 2, 1},      // ahead-right: break left
        {-2, 2, -1},    // ahead-left: break right
        {2, -2, 1},     // behind-right
        {-2, -2, -1},   // behind-left
        {0.1f, -4, 1},  // right behind: a hard turn one way
        {0, 4, 1},      // dead ahead
        {0, 0, 0},
    };
    for (auto& c : cases) EXPECT_EQ(Autopilot::turnAway(c.x, c.y), c.side) << c.x << ", " << c.y;
}

TEST(SoloAutopilotDodge, ARocketClosingInTakesOverFromTheStation) {
    test::SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });
    w.e.createObject("autopilot").addComponent<Autopilot>();
    w.frames(3);
    ASSERT_TRUE(w.gm().isStartGame);
    w.calm();
    engine::Transform& sat = w.ball().transform();
    // A station ahead on the right would pull the satellite right...
    test::lightStation(w, 0, glm::normalize(sat.position() + sat.up() * 5.0f + sat.right() * 5.0f) * 20.0f);
    w.frames(2);
    EXPECT_EQ(w.ball().naprP, -1);
    // ...until a rocket hunts in from the right, near: the autopilot breaks left.
    engine::GameObject& rocket = w.e.createObject("rocket", "racket");
    rocket.transform().setLocalPosition(sat.position() + sat.up() * 1.5f + sat.right() * 2.0f);
    rocket.addComponent<RocketController>();
    w.frames(2);
    EXPECT_EQ(w.ball().naprP, 1);
    // A rocket already exploding is no threat.
    rocket.getComponent<RocketController>()->stop = true;
    w.frames(2);
    EXPECT_EQ(w.ball().naprP, -1);
}

}  // namespace
}  // namespace game
