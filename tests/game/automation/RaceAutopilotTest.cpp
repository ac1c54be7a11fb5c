// The autopilot in a race: a headless race with a real route, globe and towers, the satellite at the
// route's start, and a stand-in race manager that starts on a tap and ends at the finish gate or an
// empty battery. It flies every city in order, worse with less skill, the same for the same seed, and
// gives up when told to.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SputnikModels.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/dopRaceScript.h"
#include "game/race/dopVishkiScript.h"
#include "game/race/raceVishkaScript.h"
#include "game/race/routeSetup.h"
#include "platform/MemorySettingsStore.h"
#include "tests/game/race/RaceRig.h"

namespace game {
namespace {

// The race manager's tap to start, without the countdown: a finger down starts the race.
struct TapToStart : engine::Component {
    GonkiRace* race = nullptr;
    void fixedUpdate() override {
        if (race && !race->isStartGame && !race->cursorFocus && engine().input().getMouseButton(0))
            race->isStartGame = true;
    }
};

struct Flight {
    bool finished = false;
    bool batteryOut = false;
    double time = 0;         // race clock at the end
    int cities = 0;          // the route's pos at the end
    std::vector<int> order;  // cities in the order they were passed
    int towers = 0;
    engine::Vec3 end{0};  // where the satellite was at the end
};

std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

struct Pilot {
    float skill = 1.0f;
    std::uint32_t seed = 1;
    int giveUpAfter = -1;
};

// Flies route `route` with `model` at upgrade `level` (all four curves) until it ends or `limit`
// seconds of race time have passed.
Flight race(int route, int model, int level, Pilot pilot = {}, double limit = 200) {
    test::RaceRig rig;
    platform::MemorySettingsStore store;
    rig.e.setService<platform::SettingsStore>(&store);
    store.setInt(PrefsKeys::kTipeSputnik, model);
    for (int respect = 0; respect < SputnikModels::kRespectCount; ++respect)
        store.setInt(PrefsKeys::upgradeLevel(respect, model), level);

    Flight out;
    rig.race.onFinish = [&] {
        if (rig.race.isEndGame) return;
        rig.race.isEndGame = true;
        out.finished = true;
    };

    buildRaceGlobe(rig.e);
    BallControllerGonki& ball = rig.sputnik(model);
    // The hulls are the satellite's for the gates, as in the race scene.
    for (engine::GameObject* m : ball.apparat) m->setTag("sputnik");
    const auto r = static_cast<std::size_t>(route);
    ball.transform().setPosition(constants::posStartSp()[r]);
    ball.transform().setEulerAngles(constants::anglStartSp()[r]);
    dopRaceScript& drs = buildRoute(rig.e, route);
    buildRaceTowers(rig.e).setPosV(RouteTable::instance().towers(route));
    rig.e.createObject("tap").addComponent<TapToStart>().race = &rig.race;

    Autopilot::setBot(rig.e, true);
    Autopilot* ap = rig.e.findIncludingInactive("autopilot")->getComponent<Autopilot>();
    ap->racing.skill = pilot.skill;
    ap->racing.seed = pilot.seed;
    ap->racing.giveUpAfter = pilot.giveUpAfter;

    int lastPos = 0;
    while (!rig.race.isEndGame && rig.race.timer < limit) {
        rig.frames(1);
        if (drs.pos != lastPos) {
            out.order.push_back(drs.pos - 1);
            lastPos = drs.pos;
        }
        if (rig.race.batteries > 0) {
            out.batteryOut = true;
            rig.race.isEndGame = true;
        }
        if (ball.stop) break;
    }
    out.time = rig.race.timer;
    out.cities = drs.pos;
    out.towers = rig.race.coins;
    out.end = ball.transform().position();
    return out;
}

TEST(RaceAutopilot, FliesEveryCityInOrderToTheFinish) {
    for (int route : {0, 1}) {
        const Flight f = race(route, 0, 0);
        const int n = static_cast<int>(RouteTable::instance().cities(route).size());
        EXPECT_TRUE(f.finished) << route;
        EXPECT_FALSE(f.batteryOut) << route;
        EXPECT_EQ(f.order, upTo(n)) << route;
        // Measured about 49 s and 52 s; twice the straight course would be a pilot gone astray.
        EXPECT_LT(f.time, 80) << route;
        EXPECT_GT(f.towers, 0) << route << ": a 20 s battery needs towers on the way";
    }
}

TEST(RaceAutopilot, FinishesWithEveryModelAtLowAndHighLevels) {
    for (int model = 0; model < 3; ++model) {
        double before = 1e9;
        for (int level : {0, 10, SputnikModels::kMaxLevel}) {
            const Flight f = race(0, model, level);
            EXPECT_TRUE(f.finished) << model << " " << level;
            EXPECT_LT(f.time, before) << model << " " << level << ": upgrades fly faster";
            before = f.time;
        }
    }
}

TEST(RaceAutopilot, LessSkillFliesSlowerAndTheSameSeedFliesTheSameRace) {
    const Flight best = race(0, 0, 0);
    ASSERT_TRUE(best.finished);
    std::vector<Flight> sloppy;
    for (std::uint32_t seed : {1u, 2u, 3u}) sloppy.push_back(race(0, 0, 0, {0.3f, seed}));
    for (const Flight& f : sloppy) {
        EXPECT_EQ(f.order, upTo(14));
        EXPECT_GT(f.time, best.time + 5);
    }
    EXPECT_NE(sloppy[0].time, sloppy[1].time) << "another seed, another race";

    const Flight again = race(0, 0, 0, {0.3f, 1u});
    EXPECT_EQ(again.time, sloppy[0].time);
    EXPECT_EQ(again.end, sloppy[0].end);
    EXPECT_EQ(again.towers, sloppy[0].towers);
}

TEST(RaceAutopilot, GivesUpAfterTheCitiesItIsTold) {
    // Sputnik 1's battery runs out away from the course.
    const Flight out = race(0, 0, 0, {1.0f, 1u, 5});
    EXPECT_EQ(out.order, upTo(5));
    EXPECT_TRUE(out.batteryOut);
    EXPECT_FALSE(out.finished);
    // Sputnik 2 never runs dry: it keeps away from the next city until the race is ended for it.
    const Flight on = race(0, 1, 0, {1.0f, 1u, 5}, 90);
    EXPECT_EQ(on.order, upTo(5));
    EXPECT_FALSE(on.batteryOut);
    EXPECT_FALSE(on.finished);
    // None: every city.
    EXPECT_EQ(race(0, 0, 0, {1.0f, 1u, 0}).cities, 0);
}

// Which point the pilot flies to with one tower beside a 12-unit leg to the next city.
class RaceAutopilotTowers : public ::testing::Test {
protected:
    struct Case {
        int model;
        float along;    // the tower's place along the leg, share of it (negative: behind)
        float lateral;  // units off the course
        float battery;  // seconds left
        bool takesTower;
    };

    bool aimsAtTower(const Case& c) {
        test::RaceRig rig;
        BallControllerGonki& ball = rig.sputnik(c.model);
        dopRaceScript& drs = buildRoute(rig.e, 0);
        dopVishkiScript& towers = buildRaceTowers(rig.e);
        Autopilot::setBot(rig.e, true);
        rig.frames(1);
        drs.pos = 3;
        const engine::Vec3 g = glm::normalize(drs.tchk[3]->position());
        const engine::Vec3 before = glm::normalize(drs.tchk[2]->position());
        // The satellite 12 units short of the city, on the great circle from the city before.
        const engine::Vec3 axis = glm::normalize(glm::cross(before, g));
        const float leg = 12.0f / 21.0f;
        const engine::Vec3 s = glm::angleAxis(-leg, axis) * g;
        ball.transform().setPosition(s * 21.0f);
        ball.transform().setRotation(engine::sphereFrame(s, glm::cross(axis, s)));
        const engine::Vec3 along = glm::angleAxis(leg * c.along, axis) * s;
        const engine::Vec3 side = glm::angleAxis(c.lateral / 21.0f, glm::cross(along, axis)) * along;
        for (std::size_t i = 1; i < towers.massV.size(); ++i) towers.massV[i]->gameObject().setActive(false);
        engine::GameObject& tower = towers.massV[0]->gameObject();
        tower.transform().setPosition(side * 20.0f);
        ball.timerBatary = c.battery;
        rig.race.isStartGame = true;
        Autopilot* ap = rig.e.findIncludingInactive("autopilot")->getComponent<Autopilot>();
        ap->update();
        const auto& aim = ap->racing.aim();
        EXPECT_TRUE(aim.has_value());
        return aim && glm::distance(*aim, tower.transform().position()) < 1e-4f;
    }
};

TEST_F(RaceAutopilotTowers, TakesATowerWhenTheBatteryWantsItAndTheDetourIsWorthIt) {
    const Case cases[] = {
        {0, 0.5f, 0.0f, 20, true},    // on the course: taken whatever the battery
        {0, 0.5f, 2.5f, 20, false},   // a detour of about 1 unit with a full battery: skipped
        {0, 0.5f, 2.5f, 10, true},    // half a battery: worth it
        {0, 0.5f, 7.0f, 10, false},   // a detour of over 6 units: not even at half a battery
        {0, 0.5f, 7.0f, 5, true},     // the city and then the tower are out of reach: any tower in reach
        {0, -0.3f, 0.0f, 11, false},  // behind: over 6 units back and forth, too long
        {1, 0.5f, 0.0f, 5, false},    // Sputnik 2's panels: never a turn for a tower
    };
    for (const Case& c : cases)
        EXPECT_EQ(aimsAtTower(c), c.takesTower) << "model " << c.model << " along " << c.along << " lateral "
                                                << c.lateral << " battery " << c.battery;
}

}  // namespace
}  // namespace game
