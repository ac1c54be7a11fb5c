// A route built headless: what it shows at the start, passing its cities in order (and out of order),
// the finish rules of its gates, the towers on their stations, the markers' motion and the touch guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/StationTable.h"
#include "game/core/UiBuilder.h"
#include "game/race/GonkiRace.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/dopRaceScript.h"
#include "game/race/dopVishkiScript.h"
#include "game/race/raceVishkaScript.h"
#include "game/race/rotateScaleScript.h"
#include "game/race/routeSetup.h"
#include "game/race/startFinishDetector.h"
#include "game/run/detectorCursor.h"

namespace game {
namespace {

using engine::Vec3;

// Builds race routes in a headless engine and checks what they show, count and report. The fixture
// registers a recording race as the run's host and builds the map UI before a test builds its
// route. Tests then move a kinematic body onto the aiming points and gates, run physics steps so
// the contact is noticed, and compare the route's own state with the sounds and finishes the race
// recorded. The towers, the bobbing markers and the touch guard are built on their own in the same
// engine. Tests that loop over several routes destroy each one before building the next.
class RouteTest : public ::testing::Test {
protected:
    RouteTest() {
        e.log().setEcho(false);
        e.setService<RunHost>(&hooks);
        UiBuilder b(e);
        buildRouteMap(b, b.canvas("Canvas"), &hooks);
        // Icon and text are switched on here so that finding them hidden after the last city
        // proves the route did it.
        hooks.MapIcon->setActive(true);
        hooks.MapText->setActive(true);
    }

    // A satellite-like body: a kinematic sphere the size of the hull, far from everything.
    engine::GameObject& flyer(const std::string& tag = "sputnik") {
        engine::GameObject& g = e.createObject("flyer", tag);
        // Kinematic, so the body stays where touch() puts it instead of being moved by forces
        // during a step.
        g.addComponent<engine::Rigidbody>().isKinematic = true;
        auto& c = g.addComponent<engine::Collider>();
        c.radius = 0.625f;
        g.transform().setPosition(kAway);
        return g;
    }
    // Flies `g` into the object at `target`, then out again.
    void touch(engine::GameObject& g, Vec3 target) {
        g.transform().setPosition(target);
        // The step between the two moves is what lets physics see the overlap; without it the body
        // would leave again before a contact could be reported.
        e.steps(1);
        g.transform().setPosition(kAway);
        e.steps(1);
    }
    // The index counts from zero and is not checked here, so it must be below cityCount().
    void pass(dopRaceScript& drs, engine::GameObject& g, int city) {
        touch(g, drs.tchk[static_cast<std::size_t>(city)]->position());
    }
    // Collects indices in rising order, so callers can compare with a plain sorted list. It reads
    // each marker's own active flag, not that of its parents.
    static std::vector<int> shownMarkers(const dopRaceScript& drs) {
        std::vector<int> out;
        for (std::size_t i = 0; i < drs.sityObject.size(); ++i)
            if (drs.sityObject[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }

    // Waiting here between touches means the next touch enters its target from outside instead of
    // starting inside it.
    static constexpr Vec3 kAway{0, 0, 60};
    engine::Engine e;
    // The race as the route's pieces see it: what they told it.
    struct Race : GonkiRace {
        std::vector<int> sounds;
        int finishes = 0;
        // Keeps the numbers in the order they were asked for, so a test can check which sounds
        // came and how often.
        void playAudio(int n) override { sounds.push_back(n); }
        // A count rather than a flag, so a finish reported twice would show up as 2.
        void finishTrassa() override { ++finishes; }
    };
    Race hooks;
    // These are references into the race object, not copies: clearing sounds or setting endGame in
    // a test changes what the route's pieces find there.
    std::vector<int>& sounds = hooks.sounds;
    int& finishes = hooks.finishes;
    bool& endGame = hooks.isEndGame;
    bool& cursorFocus = hooks.cursorFocus;
};

TEST_F(RouteTest, EveryRouteBuildsWithItsCitiesAimingPointsAndGates) {
    for (int r = 0; r < RouteTable::kRoutes; ++r) {
        SCOPED_TRACE("route " + std::to_string(r));
        dopRaceScript& drs = buildRoute(e, r);
        e.steps(1);
        const auto& cities = RouteTable::instance().cities(r);
        // The sizes are asserted before the loop below because it indexes all these lists with one
        // counter; a shorter list would be read past its end.
        ASSERT_EQ(drs.cityCount(), static_cast<int>(cities.size()));
        ASSERT_EQ(drs.nazv.size(), cities.size());
        ASSERT_EQ(drs.tchk.size(), cities.size());
        ASSERT_EQ(drs.nazvGor.size(), cities.size());
        for (std::size_t i = 0; i < cities.size(); ++i) {
            EXPECT_EQ(drs.nazvGor[i], cities[i].name);
            EXPECT_EQ(drs.nazv[i]->getComponent<engine::FloatingText>()->text, cities[i].name);
            const Vec3 aim = drs.tchk[i]->position();
            EXPECT_LT(glm::distance(aim, cityPosition(r, static_cast<int>(i), assets::kFlightRadius)), 1e-3f);
        }
        // At the start: the first city with its label and the second, no finish flag.
        EXPECT_EQ(shownMarkers(drs), (std::vector<int>{0, 1}));
        for (std::size_t i = 0; i < cities.size(); ++i) EXPECT_EQ(drs.nazv[i]->activeSelf(), i == 0);
        EXPECT_TRUE(drs.startFlag->activeSelf());
        EXPECT_FALSE(drs.stopFlag->activeSelf());
        EXPECT_EQ(drs.pos, 0);
        // The start gate holds the satellite's start; the finish lies just past the last city.
        EXPECT_LT(glm::distance(drs.startDetector->transform().position(),
                                constants::posStartSp()[static_cast<std::size_t>(r)]),
                  1e-3f);
        const Vec3 finish = drs.stopDetector->transform().position();
        // The gate must sit on the flight sphere itself, otherwise a satellite flying at that
        // radius could pass above or below it.
        EXPECT_NEAR(glm::length(finish), assets::kFlightRadius, 1e-3f);
        const Vec3 last = cityPosition(r, drs.cityCount() - 1, assets::kFlightRadius);
        // Measured as a straight line between the two points, not along the sphere.
        EXPECT_NEAR(glm::distance(finish, last), 2.2f, 0.05f);
        // A positive dot product means the gate's up axis points onward from the last city; a gate
        // turned round would give a negative one.
        EXPECT_GT(glm::dot(drs.stopDetector->transform().up(), finish - last), 0.0f) << "facing on";
        // Dropped before the next pass builds in the same engine, so two routes do not stand in
        // one scene. The frame after it advances no time.
        e.destroy(drs.gameObject());
        e.frame(0);
    }
}

// pos is both the number of cities passed and the index of the next target, so a touch counts only
// when the city's index equals pos. After city i it must read i + 1, and at n no target is left.
TEST_F(RouteTest, CitiesCountOnlyInOrderAndTheLastOneHidesTheMap) {
    dopRaceScript& drs = buildRoute(e, 7);  // 13 cities
    engine::GameObject& sputnik = flyer();
    e.steps(1);
    const int n = drs.cityCount();

    // The second city before the first: sound 1, nothing changes.
    pass(drs, sputnik, 1);
    EXPECT_EQ(sounds, (std::vector<int>{1}));
    EXPECT_EQ(drs.pos, 0);
    EXPECT_EQ(shownMarkers(drs), (std::vector<int>{0, 1}));

    // Forgets the sound of the wrong-order touch, so the check after the loop can demand exactly n
    // sounds, all of them 3.
    sounds.clear();
    for (int i = 0; i < n; ++i) {
        pass(drs, sputnik, i);
        ASSERT_EQ(drs.pos, i + 1);
        if (i + 1 < n) {
            EXPECT_EQ(hooks.TextMap->text, drs.nazvGor[static_cast<std::size_t>(i + 1)]);
            EXPECT_TRUE(drs.nazv[static_cast<std::size_t>(i + 1)]->activeSelf());
            EXPECT_TRUE(hooks.MapIcon->activeSelf());
        }
        // The target and the one after it, or the finish flag once the last city is the target.
        const std::vector<int> expected = i + 2 < n
                                              ? std::vector<int>{i + 1, i + 2}
                                              : (i + 1 < n ? std::vector<int>{i + 1} : std::vector<int>{});
        EXPECT_EQ(shownMarkers(drs), expected) << "after city " << i;
        // With 13 cities: after city 10, markers 11 and 12 show and the flag is hidden, since 12
        // >= 13 is false. After city 11 only marker 12 is left and the flag comes up; after city
        // 12 no marker shows and the flag stays.
        EXPECT_EQ(drs.stopFlag->activeSelf(), i + 2 >= n) << "after city " << i;
    }
    EXPECT_EQ(sounds, std::vector<int>(static_cast<std::size_t>(n), 3));
    EXPECT_FALSE(hooks.MapIcon->activeSelf());
    EXPECT_FALSE(hooks.MapText->activeSelf());
    EXPECT_EQ(finishes, 0) << "passing the last city is not the finish";

    // A passed city no longer counts, and next() past the end changes nothing.
    drs.next();
    EXPECT_EQ(drs.pos, n);
}

// Finish and fireworks are expected separately because they part in the last case: once the race
// has ended, a touch still sets off the fireworks but reports no second finish.
TEST_F(RouteTest, GatesFinishOnlyForTheSatelliteAfterEveryCity) {
    struct Case {
        const char* what;
        const char* tag;
        bool allPassed;
        bool endGame;
        bool viaStartGate;
        int finishes;
        bool fireworks;
    };
    const Case cases[] = {
        {"satellite at the finish", "sputnik", true, false, false, 1, true},
        {"satellite back at the start gate", "sputnik", true, false, true, 1, true},
        {"satellite with a city left", "sputnik", false, false, false, 0, false},
        {"another object", "prizrak", true, false, false, 0, false},
        {"race already ended", "sputnik", true, true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dopRaceScript& drs = buildRoute(e, 0);
        engine::GameObject& g = flyer(c.tag);
        e.steps(1);
        // The progress is set directly instead of flying the cities; cityCount() - 1 leaves
        // exactly one unvisited.
        drs.pos = c.allPassed ? drs.cityCount() : drs.cityCount() - 1;
        // The race object outlives each case while route and body are new, so the count and the
        // end flag have to be set again every time.
        finishes = 0;
        endGame = c.endGame;
        startFinishDetector* gate = c.viaStartGate ? drs.startDetector : drs.stopDetector;
        touch(g, gate->transform().position());
        EXPECT_EQ(finishes, c.finishes);
        EXPECT_EQ(gate->ps1->isPlaying(), c.fireworks);
        EXPECT_EQ(gate->ps2->isPlaying(), c.fireworks);
        e.destroy(drs.gameObject());
        e.destroy(g);
        e.frame(0);
    }
}

TEST_F(RouteTest, StartGateFireworksOnCall) {
    dopRaceScript& drs = buildRoute(e, 2);
    e.steps(1);
    EXPECT_FALSE(drs.startDetector->ps1->isPlaying());
    drs.startDetector->feerverk();
    EXPECT_TRUE(drs.startDetector->ps1->isPlaying());
    EXPECT_TRUE(drs.startDetector->ps2->isPlaying());
}

TEST_F(RouteTest, ATemplateOutsideTheRoutesHasNoCityNames) {
    // One index below the range and one just past index 10, which is read below: neither may be
    // used to look up city names.
    for (int tipe : {-1, 11}) {
        engine::GameObject& g = e.createObject("template");
        auto& drs = g.addComponent<dopRaceScript>();
        drs.tipeTrassa = tipe;
        e.steps(1);
        EXPECT_TRUE(drs.nazvGor.empty()) << tipe;
        EXPECT_EQ(drs.nazvTrassa[10].size(), 15u);
    }
}

TEST_F(RouteTest, TowersStandAtTheRouteStationsAndRoute1HasTwoAt724) {
    dopVishkiScript& towers = buildRaceTowers(e);
    ASSERT_EQ(towers.massV.size(), 24u);
    // Only hands over the stations; the towers stand there after the step that follows.
    towers.setPosV(RouteTable::instance().towers(1));
    e.steps(1);
    const StationTable& st = StationTable::instance();
    for (std::size_t i = 0; i < 24; ++i) {
        const int station = RouteTable::instance().towers(1)[i];
        const engine::Transform& t = towers.massV[i]->transform();
        EXPECT_EQ(towers.massV[i]->position, station);
        EXPECT_LT(glm::distance(t.position(), st.position(station)), 1e-4f) << "tower " << i;
        // Compares the raw angle triples, so 0 and 360 degrees about one axis would count as
        // different.
        EXPECT_LT(glm::distance(t.eulerAngles(), st.rotation(station)), 0.01f) << "tower " << i;
        EXPECT_TRUE(t.gameObject().compareTag("vishka"));
    }
    // Collecting one of the two towers at 724 leaves the other.
    engine::GameObject& first = towers.massV[1]->gameObject();
    engine::GameObject& last = towers.massV[23]->gameObject();
    EXPECT_EQ(first.transform().position(), last.transform().position());
    first.setActive(false);
    e.steps(3);
    EXPECT_TRUE(last.activeSelf());
    EXPECT_EQ(last.transform().position(), st.position(724));

    // A later list moves the towers on the next step; a short list leaves the rest.
    towers.setPosV(std::vector<int>{100, 400});
    e.steps(1);
    EXPECT_EQ(towers.massV[0]->transform().position(), st.position(100));
    // The list had two entries, so tower 2 is the first that must keep its old station.
    EXPECT_EQ(towers.massV[2]->position, RouteTable::instance().towers(1)[2]);
}

TEST_F(RouteTest, MarkersSpinAndBobBetweenTheirBounds) {
    engine::GameObject& g = e.createObject("marker");
    auto& m = g.addComponent<rotateScaleScript>();
    m.rotateSpeedX = 0;
    m.rotateSpeedY = 90;
    m.rotateSpeedZ = 0;
    // The bob reaches this far to either side of the starting height: 21 gives 20.5 to 21.5.
    m.razbeg = 0.5f;
    m.speed = 1;
    g.transform().setLocalPosition(Vec3(0, 21, 0));
    float lo = 21, hi = 21;
    int turns = 0, dir = m.popr;
    for (int i = 0; i < 200; ++i) {
        // Called directly with a fixed step, so the result does not hang on engine frames: 200
        // steps of 0.02 make 4 s.
        m.move(0.02f);
        const float y = g.transform().localPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        // A change of popr marks a reversal. The first bound is 0.5 units away and the later ones
        // 1 unit apart, so reversals fall near 0.5, 1.5, 2.5 and 3.5 s.
        if (m.popr != dir) ++turns, dir = m.popr;
        EXPECT_EQ(g.transform().localPosition().x, 0.0f);
    }
    // An exact bound means the height is held at the limit; one step covers 0.02 units, so an
    // overshoot would show.
    EXPECT_FLOAT_EQ(hi, 21.5f);
    EXPECT_FLOAT_EQ(lo, 20.5f);
    EXPECT_EQ(turns, 4);  // 4 s at 1 unit/s over a 1 unit span: out, back, out, back
    // 4 s at 90 degrees per second about y: a full turn.
    EXPECT_NEAR(std::abs(glm::dot(g.transform().localRotation(), engine::Quat(1, 0, 0, 0))), 1.0f, 1e-3f);
}

TEST_F(RouteTest, TouchGuardHoldsTheFocusWhileDown) {
    UiBuilder b(e);
    engine::GameObject& area = b.box("guard", b.canvas("Hud"), engine::Vec2(0), engine::Vec2(100, 100));
    auto& guard = area.addComponent<detectorGonkiCursor>();
    e.frame(0);
    auto* h = area.getComponent<engine::UIPointerHandler>();
    ASSERT_NE(h, nullptr);
    h->onPointerDown();
    EXPECT_TRUE(cursorFocus);
    h->onPointerUp();
    EXPECT_FALSE(cursorFocus);
    // Gone while pressed: the focus is let go.
    guard.onPointerDown();
    // No pointer-up comes for an area that vanishes, so the guard has to release the focus as it
    // goes; otherwise the flag would stay set with nobody left to clear it.
    e.destroy(area);
    e.frame(0);
    EXPECT_FALSE(cursorFocus);
}

}  // namespace
}  // namespace game
