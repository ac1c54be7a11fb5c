// The satellite: the armed model and its curves, the battery, steering as seen through the camera, the
// damaged-flight bands with their draws, destruction, contacts and power-up timers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Visual.h"
#include "game/hud/BataryScript.h"
#include "tests/game/solo/SoloWorld.h"

namespace game {
namespace {

using test::SoloWorld;

// --- the armed model

struct ModelCase {
    // Used as the suffix of the generated test name, so it has to be unique in its suite and keep
    // to letters, digits and underscores.
    const char* name;
    // Handed to the world's constructor, so the stored levels are in place when the satellite
    // takes its values. The empty one leaves the store as on a first start.
    SoloWorld::Prep prep;
    int model;
    float rotateSpeed, speed, sheet, battery;
};

class ArmedModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ArmedModel, TakesItsCurvesFromTheStoredLevels) {
    const ModelCase& c = GetParam();
    SoloWorld w(c.prep);
    BallController& b = w.ball();
    EXPECT_EQ(b.tipeApparat, c.model);
    EXPECT_FLOAT_EQ(b.rotateSpeed, c.rotateSpeed);
    EXPECT_FLOAT_EQ(b.speed, c.speed);
    EXPECT_FLOAT_EQ(b.sheet, c.sheet);
    EXPECT_FLOAT_EQ(b.bataryTime, c.battery);
    // The remaining charge starts equal to the capacity: a run begins with a full battery.
    EXPECT_FLOAT_EQ(b.timerBatary, c.battery);
    // Only the chosen model is left in the scene.
    for (int m = 0; m < 3; ++m) {
        // The search includes inactive objects, so a model that was merely switched off would
        // still count as present. The two unchosen ones must be gone.
        const bool present = w.e.findIncludingInactive("apparat" + std::to_string(m)) != nullptr;
        EXPECT_EQ(present, m == c.model) << "model " << m;
    }
    EXPECT_EQ(b.air, w.e.findIncludingInactive("apparat" + std::to_string(c.model)));
}

INSTANTIATE_TEST_SUITE_P(
    Solo, ArmedModel,
    ::testing::Values(ModelCase{"FreshInstall", {}, 0, 100, 3, 2, 20},
                      ModelCase{"Model2AtTop",
                                [](platform::MemorySettingsStore& s) {
                                    s.setInt("tipeSputnik", 2);
                                    // The digit at the end of a key is the model number, so these
                                    // raise model 2 alone.
                                    for (const char* k : {"rotateSpeed2", "speed2", "sheet2", "timeBattary2"})
                                        s.setInt(k, 19);
                                },
                                2, 150, 5.5f, 6, 45},
                      // Levels are per model: model 1 flies on its own levels, not on model 0's.
                      ModelCase{"LevelsPerModel",
                                [](platform::MemorySettingsStore& s) {
                                    s.setInt("tipeSputnik", 1);
                                    // A decoy: if the satellite read model 0's level, the speed
                                    // would not come out at 3.695, which is three levels above
                                    // model 1's starting 3.5.
                                    s.setInt("speed0", 10);
                                    s.setInt("speed1", 3);
                                },
                                1, 120, 3.695f, 2, 20}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the battery

TEST(SoloBattery, EnergyPanelComesInTheStepTheBatteryReachesZero) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    int steps = 1;
    // Stops one step short of empty, so the single frame after the loop is the one that takes the
    // charge to zero, and the panel must come in that very step. The limit of 2000 ends the loop
    // if the battery does not drain.
    while (b.timerBatary - 0.02f > 0 && steps < 2000) {
        w.frames(1);
        ++steps;
        ASSERT_FALSE(w.gm().isEndGame) << "panel before the battery was empty, step " << steps;
    }
    w.frames(1);
    EXPECT_LE(b.timerBatary, 0);
    EXPECT_NEAR(steps, 1000, 2);  // 20 s of 0.02 s steps
    EXPECT_TRUE(b.stop);
    EXPECT_TRUE(w.gm().isEndGame);
    EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelGameOver);
    EXPECT_EQ(w.gm().textGameOver->text, "Energy is over");
    // Game time stands still while the panel is up.
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_FALSE(b.air->activeSelf());
    // The gauge shows empty and has sounded its empty sound.
    EXPECT_TRUE(w.gm().bataryScript->stop);
    EXPECT_TRUE(w.gm().bataryScript->isAudioStop);
    EXPECT_TRUE(w.gm().bataryScript->audioStop->isPlaying());
}

TEST(SoloBattery, Sputnik2WithIntactPanelsNeverDrainsAndTheSecondPanelHitEndsTheRecharge) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });
    w.tap();
    BallController& b = w.ball();
    // Longer than the 20 s this model's battery holds at its starting level, so even a normal
    // drain would have emptied it.
    w.fly(30);
    EXPECT_FLOAT_EQ(b.timerBatary, b.bataryTime);
    b.damagePanel();
    w.fly(1);
    EXPECT_FLOAT_EQ(b.timerBatary, b.bataryTime);
    b.damagePanel();
    w.fly(1);
    // One second of flight now costs one second of charge; the tolerance allows for about one 0.02
    // s step.
    EXPECT_NEAR(b.timerBatary, b.bataryTime - 1, 0.03f);
}

TEST(SoloBattery, DoubleBatteryRefillsAndFreezesForAFullBattery) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    w.fly(5);
    ASSERT_TRUE(b.addTuning(2));
    // addTuning() answers true when the power-up needs a slot but does not count it. The caller
    // raises countTuning and tells the game manager, and both counts are taken back when the
    // effect ends.
    ++b.countTuning;
    w.gm().addTuning(2);
    // The five seconds flown had brought the charge down to about 15, so 20 shows the refill.
    EXPECT_FLOAT_EQ(b.timerBatary, 20);
    w.fly(19.9f);
    EXPECT_FLOAT_EQ(b.timerBatary, 20);
    // That makes 20.1 s since the pick-up. The freeze lasts 20 s, so about 0.1 s of drain follows,
    // which is why the charge must lie between 19.8 and 20.
    w.fly(0.2f);
    EXPECT_FALSE(b.tunDBatt);
    EXPECT_EQ(b.countTuning, 0);
    EXPECT_LT(b.timerBatary, 20);
    EXPECT_GT(b.timerBatary, 19.8f);
}

// --- steering

struct TurnCase {
    const char* name;
    std::function<void(SoloWorld&)> input;
    // 1 turns toward screen-left, -1 toward screen-right, 0 flies straight.
    int naprP;
};

class Steering : public ::testing::TestWithParam<TurnCase> {};

// The satellite's up axis is its heading. Projecting the heading after the turn on the camera's
// earlier right axis tells which side of the screen it swung to.
TEST_P(Steering, TurnsTheHeadingTowardTheHeldSideOfTheScreen) {
    const TurnCase& c = GetParam();
    SoloWorld w;
    w.tap();
    engine::Transform& sat = w.ball().transform();
    engine::GameObject* cam = w.e.find("Main Camera");
    ASSERT_NE(cam, nullptr);
    // Screen right is the camera's +x.
    const engine::Vec3 screenRight = cam->transform().right();
    const engine::Vec3 before = sat.up();
    // Applied only after both axes are stored, because the camera follows the satellite and its
    // right axis turns along.
    c.input(w);
    w.fly(0.5f);
    EXPECT_EQ(w.ball().naprP, c.naprP);
    const float sideways = glm::dot(sat.up(), screenRight);
    if (c.naprP > 0) {
        // A 50 degree turn gives a sideways part of about sin 50 = 0.77, well clear of the 0.5
        // asked for.
        EXPECT_LT(sideways, -0.5f);  // what was on screen-left is ahead now
    } else if (c.naprP < 0) {
        EXPECT_GT(sideways, 0.5f);
    } else {
        EXPECT_NEAR(sideways, 0.0f, 1e-3f);
    }
    if (c.naprP != 0) {
        // 100°/s for half a second, measured in the plane of the surface.
        const float turned = glm::degrees(std::atan2(std::fabs(sideways), glm::dot(sat.up(), before)));
        EXPECT_NEAR(turned, 50.0f, 1.0f);
    }
    // The camera rig follows: the satellite stays ahead of the camera, in its frame's middle.
    const engine::Vec3 inCam = cam->transform().inverseTransformPoint(sat.position());
    EXPECT_NEAR(inCam.x, 0, 1e-2f);
    EXPECT_GT(inCam.z, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Solo, Steering,
    ::testing::Values(
        TurnCase{"LeftHalf", [](SoloWorld& w) { w.holdLeft(); }, 1},
        TurnCase{"RightHalf", [](SoloWorld& w) { w.holdRight(); }, -1},
        TurnCase{"LeftArrow", [](SoloWorld& w) { w.e.input().setKey(engine::Key::Left, true); }, 1},
        TurnCase{"RightArrow", [](SoloWorld& w) { w.e.input().setKey(engine::Key::Right, true); }, -1},
        TurnCase{"BothArrows",
                 [](SoloWorld& w) {
                     w.e.input().setKey(engine::Key::Left, true);
                     w.e.input().setKey(engine::Key::Right, true);
                 },
                 0},
        // A second finger hands steering to the keys, which stops the turn.
        TurnCase{"SecondFinger",
                 [](SoloWorld& w) {
                     w.holdLeft();
                     w.e.input().touchCount = 2;
                 },
                 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SoloSteering, AFingerOnAControlFreezesTheTurnUntilLifted) {
    SoloWorld w;
    w.tap();
    w.holdLeft();
    w.frames(1);
    ASSERT_EQ(w.ball().naprP, 1);
    // While the focus is held the last direction is kept, not reset to zero, so the switch to the
    // right half has no effect yet. Once it is released, one frame is enough to pick up the side
    // still held.
    w.gm().cursorFocus = true;
    w.holdRight();
    w.frames(5);
    EXPECT_EQ(w.ball().naprP, 1);
    w.gm().cursorFocus = false;
    w.frames(1);
    EXPECT_EQ(w.ball().naprP, -1);
}

TEST(SoloSteering, NothingMovesBeforeTheFirstTap) {
    SoloWorld w;
    const engine::Vec3 p = w.ball().transform().position();
    // A key instead of a touch, because a tap is what starts the run; holding a key must neither
    // start it nor turn or drain anything.
    w.e.input().setKey(engine::Key::Left, true);
    w.fly(2);
    EXPECT_FALSE(w.gm().isStartGame);
    EXPECT_EQ(w.ball().transform().position(), p);
    EXPECT_FLOAT_EQ(w.ball().timerBatary, 20);
}

TEST(SoloSteering, FliesAtItsSpeedOnTheSphere) {
    SoloWorld w;
    w.tap();
    const engine::Vec3 p0 = w.ball().transform().position();
    w.fly(2);
    const engine::Vec3 p1 = w.ball().transform().position();
    EXPECT_NEAR(glm::length(p1), 21.0f, 1e-3f);
    // Distance along the sphere is radius times the angle between the two positions. Two seconds
    // at speed 3 make 6 units, an angle of about 0.286 radians.
    const float arc = 21.0f * std::acos(glm::dot(glm::normalize(p0), glm::normalize(p1)));
    EXPECT_NEAR(arc, 3.0f * 2.0f, 0.1f);
}

// --- damaged flight

struct BandCase {
    float damage;
    // 0 means no draw, 1 a random draw within the band, and 2 is the state from 80 damage up.
    // Steering suffers first: at 29.9 it is already 1 while thrust is still 0.
    int sostDvig, sostUpr;
    float speedLo, speedHi;  // factors of speed; 0 when no draw
    float rotLo, rotHi;      // factors of rotateSpeed
};

class DamageBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(DamageBand, DrawsWithinItsBand) {
    const BandCase& c = GetParam();
    SoloWorld w;
    BallController& b = w.ball();
    // The extremes start the wrong way round, so the first draw replaces both.
    float sMin = 1e9f, sMax = -1e9f, rMin = 1e9f, rMax = -1e9f;
    // The seeds are fixed, so the outcome repeats on every run. In the widest band, 0.3 to 2.0, a
    // 0.05 edge is about 3% of the width, so some 12 of the 400 draws should land in it.
    for (int seed = 0; seed < 400; ++seed) {
        w.e.random().initState(seed);
        b.damage = c.damage;
        // A draw is made only when its pause has run out; with the pauses at zero both are due in
        // this call.
        b.pausDvig = b.pausUpr = 0;
        b.updateDamageState();
        ASSERT_EQ(b.sostDvig, c.sostDvig);
        ASSERT_EQ(b.sostUpr, c.sostUpr);
        if (c.sostDvig == 1) {
            // Dividing by the base speed turns the draw back into a factor that can be held
            // against the table.
            sMin = std::min(sMin, b.damageSpeed / b.speed);
            sMax = std::max(sMax, b.damageSpeed / b.speed);
            EXPECT_GE(b.pausDvig, 0.1f);
            EXPECT_LE(b.pausDvig, 0.8f);
        }
        if (c.sostUpr == 1) {
            rMin = std::min(rMin, b.damageRotateSpeed / b.rotateSpeed);
            rMax = std::max(rMax, b.damageRotateSpeed / b.rotateSpeed);
        }
    }
    // Without a draw the extremes still hold their starting values, so there is nothing to
    // compare.
    if (c.sostDvig == 1) {
        EXPECT_GE(sMin, c.speedLo - 1e-4f);
        EXPECT_LE(sMax, c.speedHi + 1e-4f);
        EXPECT_LT(sMin, c.speedLo + 0.05f);  // the whole band is used
        EXPECT_GT(sMax, c.speedHi - 0.05f);
    }
    if (c.sostUpr == 1) {
        EXPECT_GE(rMin, c.rotLo - 1e-4f);
        EXPECT_LE(rMax, c.rotHi + 1e-4f);
        EXPECT_LT(rMin, c.rotLo + 0.05f);
        EXPECT_GT(rMax, c.rotHi - 0.05f);
    }
}

// Exactly 30, 50 and 80 fall into the higher band.
INSTANTIATE_TEST_SUITE_P(Solo, DamageBand,
                         ::testing::Values(BandCase{0, 0, 0, 0, 0, 0, 0},
                                           BandCase{29.9f, 0, 1, 0, 0, 0.8f, 1.2f},
                                           BandCase{30, 1, 1, 0.5f, 1.5f, 0.5f, 1.5f},
                                           BandCase{49.9f, 1, 1, 0.5f, 1.5f, 0.5f, 1.5f},
                                           BandCase{50, 1, 1, 0.3f, 2.0f, 0.3f, 2.0f},
                                           BandCase{79.9f, 1, 1, 0.3f, 2.0f, 0.3f, 2.0f},
                                           BandCase{80, 2, 2, 0, 0, 0, 0}, BandCase{150, 2, 2, 0, 0, 0, 0}));

TEST(SoloDamage, ThrustIsDrawnBeforeSteeringFromTheSharedGenerator) {
    SoloWorld w;
    BallController& b = w.ball();
    w.e.random().initState(7);
    // Falls in the 50 to 80 band, hence the factors 0.3 and 2.0 below.
    b.damage = 60;
    b.updateDamageState();
    engine::Random ref(0);
    // Both generators start from the same seed, so the reference must be asked in the order the
    // satellite draws: thrust speed, thrust pause, turn speed, turn pause. Swapping two draws, or
    // adding one between them, would shift the values after it.
    ref.initState(7);
    EXPECT_FLOAT_EQ(b.damageSpeed, ref.rangeFloat(0.3f * b.speed, 2.0f * b.speed));
    EXPECT_FLOAT_EQ(b.pausDvig, ref.rangeFloat(0.1f, 0.8f));
    EXPECT_FLOAT_EQ(b.damageRotateSpeed, ref.rangeFloat(0.3f * b.rotateSpeed, 2.0f * b.rotateSpeed));
    EXPECT_FLOAT_EQ(b.pausUpr, ref.rangeFloat(0.1f, 0.8f));
}

TEST(SoloDamage, ErraticDrawsRepeatWithinTheSameSecond) {
    // The flight step reseeds with the whole seconds of game time, so two draws in one second agree.
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    b.damageSnaryad(60, false, 2);
    w.frames(1);
    const float first = b.damageSpeed;
    // Forces a fresh draw in the next frame. Otherwise the old speed would simply be kept, and the
    // equality below would say nothing about the seed.
    b.pausDvig = 0;
    w.frames(1);
    EXPECT_FLOAT_EQ(b.damageSpeed, first);
}

TEST(SoloDamage, DecaysAtItsRecoveryRateAndHeals) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    // On a fresh install damage falls by 2 per second: 10 is down to 8 after one second and gone
    // after five. The 5.1 s flown in all lie just past that, and it must stop at exactly zero.
    b.damageSnaryad(10, false, 1);
    EXPECT_TRUE(b.damagePS->activeSelf());
    w.fly(1);
    EXPECT_NEAR(b.damage, 8, 0.05f);
    w.fly(4.1f);
    EXPECT_EQ(b.damage, 0);
    EXPECT_EQ(b.sostUpr, 0);
    EXPECT_FALSE(b.damagePS->activeSelf());
}

TEST(SoloDamage, TwoYellowHitsDestroyOnlyInTheSameStep) {
    {
        SoloWorld w;
        w.tap();
        BallController& b = w.ball();
        b.damageSnaryad(50, false, 2);
        b.damageSnaryad(50, false, 2);
        EXPECT_TRUE(b.stop);
        // Hits of kind 2 are counted in hitsB, those of kind 3 in hitsR.
        EXPECT_EQ(w.gm().hitsB, 2);
    }
    {
        SoloWorld w;
        w.tap();
        BallController& b = w.ball();
        b.damageSnaryad(50, false, 2);
        // One step heals about 0.04, so the second hit brings the damage to roughly 99.96, just
        // under the 100 that destroys.
        w.frames(1);
        b.damageSnaryad(50, false, 2);
        EXPECT_FALSE(b.stop);
        EXPECT_LT(b.damage, 100);
    }
}

struct HitsCase {
    const char* name;
    std::vector<float> hits;  // all in one step
    bool destroyed;
};

class Hits : public ::testing::TestWithParam<HitsCase> {};

TEST_P(Hits, DestroyAtAHundred) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    // No frame runs between the hits, so nothing heals. Three times 33.3 is 99.9 and the satellite
    // survives; 66.7 + 33.3 reaches 100 and it does not.
    for (float h : GetParam().hits) b.damageSnaryad(h, false, 1);
    EXPECT_EQ(b.stop, GetParam().destroyed);
}

INSTANTIATE_TEST_SUITE_P(Solo, Hits,
                         ::testing::Values(HitsCase{"ThreeWhites", {33.3f, 33.3f, 33.3f}, false},
                                           HitsCase{"WhiteOnTwoThirds", {66.7f, 33.3f}, true},
                                           HitsCase{"Red", {100}, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct WreckCase {
    const char* name;
    bool debris;
    const char* title;
};

class Wreck : public ::testing::TestWithParam<WreckCase> {};

TEST_P(Wreck, BurnsHidesAndShowsItsPanelAfterFourSeconds) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    // Debris goes in with kind 0, which adds nothing to hitsR; the rocket's kind 3 adds one.
    b.damageSnaryad(100, GetParam().debris, GetParam().debris ? 0 : 3);
    EXPECT_TRUE(b.damageFire->activeSelf());
    EXPECT_TRUE(b.air->activeSelf());
    // The model burns in view for about half a second before it is hidden, so the check comes just
    // after that.
    w.fly(0.52f);
    EXPECT_FALSE(b.air->activeSelf());
    // Now at 3.92 s, just short of the four seconds; the 0.2 s that follow lead past them to 4.12
    // s.
    w.fly(3.4f);
    EXPECT_FALSE(w.gm().isEndGame);
    w.fly(0.2f);
    EXPECT_TRUE(w.gm().isEndGame);
    EXPECT_EQ(w.gm().textGameOver->text, GetParam().title);
    EXPECT_FALSE(b.damageFire->activeSelf());
    EXPECT_EQ(w.gm().hitsR, GetParam().debris ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Solo, Wreck,
                         ::testing::Values(WreckCase{"Rocket", false, "Sputnik shot down"},
                                           WreckCase{"Debris", true, "Sputnik is crash"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SoloContacts, DebrisDestroysEvenWithArmour) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    ASSERT_TRUE(b.addTuning(0));
    engine::GameObject& rock = w.e.createObject("rock", "musor");
    auto& col = rock.addComponent<engine::Collider>();
    col.radius = 0.3f;
    rock.addComponent<engine::Rigidbody>().isKinematic = true;
    // Placed right on the satellite, so the two overlap in the very next step.
    rock.transform().setLocalPosition(b.transform().position());
    w.frames(1);
    EXPECT_TRUE(b.stop);
    EXPECT_GE(b.damage, 100);
}

TEST(SoloContacts, AStationRefillsTheBatteryPaysAndIsHidden) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    // Uses up about 3 of the 20 s first; with a battery still nearly full, a refill would be hard
    // to tell from none.
    w.fly(3);
    engine::GameObject& st = w.e.createObject("station", "vishka");
    st.addComponent<engine::Collider>().radius = 0.5f;
    // Ahead on the course, so the satellite flies into it.
    st.transform().setLocalPosition(b.transform().position() + b.transform().up() * 1.0f);
    // At speed 3 the gap closes within a third of a second, so some drain follows the refill. That
    // is why the charge is checked against 19 and not 20; with no refill it would be near 16.
    w.fly(1);
    EXPECT_FALSE(st.activeSelf());
    EXPECT_GT(b.timerBatary, 19);
    EXPECT_EQ(w.gm().coinsP, 1);
}

// --- power-ups

TEST(SoloTuning, SecondPickUpOfARunningKindRefreshesWithoutANewSlot) {
    SoloWorld w;
    BallController& b = w.ball();
    EXPECT_TRUE(b.addTuning(1));
    // Pretends that most of the time is used up, so the jump back to 30 shows the refresh.
    b.uskorenie = 3;
    EXPECT_FALSE(b.addTuning(1));
    EXPECT_FLOAT_EQ(b.uskorenie, 30);
    b.damage = 40;
    // A false answer means no new slot, not that nothing happened: the repair works at once and
    // takes none. Kinds outside the known range, such as 9 and -1, are answered with false as
    // well.
    EXPECT_FALSE(b.addTuning(4));
    EXPECT_EQ(b.damage, 0);
    EXPECT_FALSE(b.addTuning(9));
    EXPECT_FALSE(b.addTuning(-1));
}

TEST(SoloTuning, AccelerationDoublesSpeedAndManoeuvreTheTurnUntilTheyRunOut) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });  // no drain
    w.tap();
    w.calm();
    BallController& b = w.ball();
    for (int k : {1, 3}) {
        ASSERT_TRUE(b.addTuning(k));
        ++b.countTuning;
        w.gm().addTuning(k);
    }
    w.holdLeft();
    w.frames(1);
    EXPECT_EQ(b.poprUsk, 2);
    EXPECT_EQ(b.poprUpr, 2);
    // This model's starting speed is 3.5, doubled by the factor 2 in poprUsk.
    EXPECT_NEAR(glm::length(b.body->velocity), 7.0f, 1e-2f);
    // Just past the 30 s both effects last, so the factors return to 1 and the slot counts of
    // satellite and game manager go back to 0 together.
    w.fly(30.1f);
    EXPECT_EQ(b.poprUsk, 1);
    EXPECT_EQ(b.poprUpr, 1);
    EXPECT_EQ(b.countTuning, 0);
    EXPECT_EQ(w.gm().countTuning, 0);
}

TEST(SoloTuning, ArmourAbsorbsARocketAndEndsOnTheNextStep) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    ASSERT_TRUE(b.addTuning(0));
    ++b.countTuning;
    w.gm().addTuning(0);
    EXPECT_TRUE(b.bronyaEffect[0]->activeSelf());
    b.bronya = 0;  // what a rocket contact does with the armour up
    // Using up the armour does not clear its flag, effect and slot at the hit itself; the
    // following step does.
    w.frames(1);
    EXPECT_FALSE(b.tunBronya);
    EXPECT_FALSE(b.bronyaEffect[0]->activeSelf());
    EXPECT_EQ(w.gm().countTuning, 0);
}

// --- banking

TEST(SoloBanking, Sputnik2BanksIntoATurnAndLevelsAfterIt) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });
    w.tap();
    BallController& b = w.ball();
    // Taken before the turn, because the model's own resting rotation need not be the identity;
    // the bank is measured relative to it.
    const engine::Quat level = b.airTr->localRotation();
    w.holdLeft();
    w.frames(3);
    // The angle has no sign, so a left and a right bank both read 15 here.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(level) * b.airTr->localRotation())), 15, 0.1f);
    w.holdRight();
    w.frames(3);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(level) * b.airTr->localRotation())), 15, 0.1f);
    w.lift();
    w.frames(2);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(level) * b.airTr->localRotation())), 0, 0.1f);
    // With this model the direction returns to zero once the finger lifts, unlike the first model
    // in the next test, which keeps its last one.
    EXPECT_EQ(b.napr, 0);
}

TEST(SoloBanking, Sputnik1SpinsTheWayOfItsLastTurn) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    // The spin has a direction before any turn is made, so the right turn below has to change it
    // to -1.
    EXPECT_EQ(b.napr, 1);
    w.holdRight();
    w.frames(1);
    w.lift();
    w.frames(1);
    EXPECT_EQ(b.napr, -1);
}

// --- continue

TEST(SoloContinue, RestoresTheModelWithZeroDamage) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    // More than the 100 needed, so continuing must clear the excess as well.
    b.damageSnaryad(120, false, 3);
    // The end panel comes four seconds after the wreck, and the run is continued from that panel.
    w.fly(4.1f);
    ASSERT_TRUE(w.gm().isEndGame);
    w.gm().continueGame();
    EXPECT_FALSE(b.stop);
    EXPECT_EQ(b.damage, 0);
    EXPECT_TRUE(b.air->activeSelf());
    EXPECT_TRUE(b.apparatCollider[0]->enabled);
    EXPECT_FALSE(b.damageFire->activeSelf());
    EXPECT_FLOAT_EQ(b.timerBatary, b.bataryTime);
    const engine::Vec3 p = b.transform().position();
    w.fly(1);
    // Speed 3 for one second covers about 3 units, so more than 2.5 shows that time runs again and
    // the satellite really flies.
    EXPECT_GT(glm::distance(p, b.transform().position()), 2.5f);
}

}  // namespace
}  // namespace game
