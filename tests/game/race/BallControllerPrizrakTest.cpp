// Ghost playback on hand-made records: the model and name a record brings, records with no path, an
// empty one, one shorter than its time or with fewer angles than positions, angles across 0°, and the
// race's end freezing the ghost.
#include <gtest/gtest.h>

#include "tests/game/race/RaceRig.h"

namespace game {
namespace {

using test::RaceRig;

// Builds a hand-made ghost record. Without `ang` the angles reuse the position path, so both lists
// have the same length; with `pos` empty and no `ang` the record has neither. Cases that need
// unequal lengths must pass both.
trassaClass record(int dead, int timeMs, std::optional<trassaClass::Path> pos,
                   std::optional<trassaClass::Path> ang = std::nullopt) {
    trassaClass r;
    r.name = "Altair";
    r.dead = dead;
    r.time = timeMs;
    r.position = std::move(pos);
    // Falls back to r.position, not `pos`, because `pos` has been moved from one line earlier.
    r.angle = ang ? std::move(ang) : r.position;
    return r;
}

TEST(BallControllerPrizrak, ARecordBringsItsModelAndName) {
    struct Case {
        int model;
        std::array<bool, 3> kept;
        bool trail;
    };
    // Each known model keeps its own object and drops the other two; of the three, only model 0
    // keeps its trail.
    const Case cases[] = {
        {0, {true, false, false}, true},
        {1, {false, true, false}, false},
        {2, {false, false, true}, false},
        {7, {true, true, true}, true},  // no such model: nothing changes
    };
    for (const Case& c : cases) {
        RaceRig rig;
        BallControllerPrizrak& g = rig.ghost();
        rig.frames(1);
        trassaClass r = record(2, 1000, trassaClass::Path{});
        r.tipeApparat = c.model;
        g.setTrassa(r);
        rig.frames(1);
        EXPECT_EQ(g.tipeApparat, c.model);
        EXPECT_EQ(g.tName->text, "Altair");
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(g.apparat[i] != nullptr, c.kept[i]) << c.model << " " << i;
            // The scene is searched as well as the array, so a model that was merely dropped from
            // `apparat` but still exists would fail here.
            EXPECT_EQ(rig.e.findIncludingInactive("apparat" + std::to_string(i)) != nullptr, c.kept[i]);
        }
        EXPECT_EQ(g.trail->enabled, c.trail) << c.model;
    }
}

TEST(BallControllerPrizrak, RecordsWithLittleOrNoPathBreakNothing) {
    const glm::vec3 a(1, 2, -20), b(1, 3, -20), c(1, 4, -20);
    struct Case {
        const char* what;
        trassaClass r;
        glm::vec3 after;  // where the ghost stands at 1 s
        bool stopped;     // by 1 s
    };
    // Samples are 0.1 s apart, so a path of four elements is used up after 0.3 s and the ghost
    // then holds its last one, c. A completed run (dead 2) does not stop the ghost even when its
    // time of 0.5 s is over, while dead 0 and 1 stop it once their time is reached, path or not.
    // With 5000 ms that moment lies beyond the second flown here.
    const Case cases[] = {
        {"no path", record(2, 500, std::nullopt), test::kStart, false},
        {"an empty path that vanishes", record(1, 500, trassaClass::Path{}), test::kStart, true},
        {"an empty path that explodes", record(0, 500, trassaClass::Path{}), test::kStart, true},
        {"a path shorter than the race", record(2, 500, trassaClass::Path{glm::vec3(0), a, b, c}), c, false},
        {"a path that ends before its time", record(1, 5000, trassaClass::Path{glm::vec3(0), a, b}), b,
         false},
        {"fewer angles than positions",
         record(2, 0, trassaClass::Path{glm::vec3(0), a, b, c}, trassaClass::Path{glm::vec3(0, 0, 0)}), c,
         false},
    };
    for (const Case& k : cases) {
        RaceRig rig;
        BallControllerPrizrak& g = rig.ghost();
        rig.frames(1);
        g.setTrassa(k.r);
        rig.race.isStartGame = true;
        rig.frames(50);
        EXPECT_EQ(g.stop, k.stopped) << k.what;
        if (!k.stopped) {
            EXPECT_NEAR(glm::distance(g.transform().position(), k.after), 0.0f, 1e-5f) << k.what;
            EXPECT_TRUE(g.apparat[0]->activeSelf()) << k.what << ": it stays in sight";
        }
        // Only a run recorded as wrecked burns, and only once its time has come.
        EXPECT_EQ(g.damageFire->activeSelf(), k.r.dead == 0 && k.stopped) << k.what;
        // The race is over: the ghost freezes where it is.
        const glm::vec3 at = g.transform().position();
        rig.race.isEndGame = true;
        rig.frames(10);
        EXPECT_EQ(g.transform().position(), at) << k.what;
    }
}

// Angles are blended number by number, with no wrap at 360°. From 350 to 10 the ghost therefore
// turns back through 340°: at u = 0.5 it faces 180°, where the short way would give 0°.
TEST(BallControllerPrizrak, AnglesAcrossZeroTurnTheLongWay) {
    RaceRig rig;
    BallControllerPrizrak& g = rig.ghost();
    rig.frames(1);
    const glm::vec3 p(0, 0, -21);
    g.setTrassa(record(2, 0, trassaClass::Path{glm::vec3(0), p, p},
                       trassaClass::Path{glm::vec3(0), glm::vec3(0, 350, 0), glm::vec3(0, 10, 0)}));
    rig.race.isStartGame = true;
    int seen = 0;
    for (int i = 0; i < 10; ++i) {
        rig.frames(1);
        // Only the stretch between samples 1 and 2, race time 0.1 to 0.2 s, holds the turn being
        // tested.
        if (g.pos != 1) continue;
        const float u = static_cast<float>(std::clamp((rig.race.timer - 0.1) / 0.1, 0.0, 1.0));
        const engine::Quat want = engine::eulerToQuat(glm::vec3(0, 350 - 340 * u, 0));
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(g.transform().rotation(), want)), 1.0f, 1e-5f) << rig.race.timer;
        ++seen;
    }
    // Five steps of 0.02 s fit in the stretch; one may fall outside through rounding. The count
    // also stops the test from passing with nothing compared.
    EXPECT_GE(seen, 4);
}

}  // namespace
}  // namespace game
