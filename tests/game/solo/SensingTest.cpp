// The satellite's proximity scans: rocket markers, the dodge bonus and the rocket alarm; station
// pointers, the station signal and the magnet; pick-up pointers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Audio.h"
#include "engine/Visual.h"
#include "tests/game/solo/TuningHelpers.h"

namespace game {
namespace {

using engine::Vec3;
using test::fromSatellite;
using test::SoloWorld;

// --- dodging

struct DodgeCase {
    // Also used as the test's name in gtest, so it may hold only letters and digits.
    const char* name;
    int tipe;
    std::vector<float> depths;  // the rocket's depth at successive scans; < 0: it leaves flight there
    bool doubleMnoj;
    // The expected gain; at zero the bonus caption is not checked.
    int coins;
};

class Dodge : public ::testing::TestWithParam<DodgeCase> {};

// Each depth is set by hand and followed by a direct scan. No frame runs in between, so the rocket
// neither moves nor strikes, and the result depends only on the sequence of depths.
TEST_P(Dodge, PaysOnceForARocketThatCameWithinReachAndFellBack) {
    const DodgeCase& c = GetParam();
    SoloWorld w;
    w.tap();
    w.calm();
    w.gm().doubleMnoj = c.doubleMnoj;
    // Only the difference counts, so coins already held do not disturb the check.
    const int before = w.gm().coinsB;
    for (float z : c.depths) {
        if (z < 0) {
            (*test::launcher(w).sost(c.tipe))[2] = 0;
        } else {
            // The same slot is reused for every depth, so the scans see one rocket moving. The -1
            // puts the measured depth on the lower side of z: 0.5 is not yet past the limit, while
            // 0.51 is.
            test::rocketAt(w, c.tipe, 2, test::atDepth(w, Vec3(0, 2, z), -1));
        }
        w.ball().scanProximity();
    }
    EXPECT_EQ(w.gm().coinsB - before, c.coins);
    if (c.coins > 0) {
        EXPECT_TRUE(w.gm().bonusObgect[0]->activeSelf());
        EXPECT_EQ(w.gm().bonusText[0]->text, "+ " + std::to_string(c.coins));
    }
}

// Coming within 0.02 arms the slot, and passing 0.5 on the way out pays and disarms it. In
// OnlyOnce, 0.02 arms, 0.3 does nothing, 0.51 pays 1, and 0.8 and 4 find nothing left to pay. A
// closest approach of 0.04 does not arm at all.
INSTANTIATE_TEST_SUITE_P(
    Solo, Dodge,
    ::testing::Values(DodgeCase{"PassingAt004PaysNothing", 1, {3, 0.04f, 0.51f, 3}, false, 0},
                      DodgeCase{"WhiteReaching002AndReceding", 1, {3, 0.02f, 0.51f}, false, 1},
                      DodgeCase{"YellowPaysTwo", 2, {3, 0.02f, 0.51f}, false, 2},
                      DodgeCase{"RedPaysThree", 3, {3, 0.02f, 0.51f}, false, 3},
                      DodgeCase{"OnlyOnce", 1, {3, 0.02f, 0.3f, 0.51f, 0.8f, 4}, false, 1},
                      DodgeCase{"NotYetAt05", 1, {3, 0.02f, 0.5f}, false, 0},
                      DodgeCase{"DoubledByTheDoubleMultiplier", 3, {3, 0.02f, 0.51f}, true, 6},
                      // A rocket that struck leaves flight at once: the slot is disarmed.
                      DodgeCase{"LeavingFlightDisarms", 1, {3, 0.02f, -1, 0.51f}, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// --- rocket markers

struct MarkerCase {
    float z;
    bool shown;
    // Compared only when the marker is shown.
    float alpha;
};

TEST(SoloSensing, RocketMarkersFadeWithDepthAndPointAtTheRocket) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    // The expected alphas fit (z - 0.5) * 2 close in and (11 - z) / 10 farther out: 0.75 gives
    // 0.5, 1.5 gives 2.0, 6 gives 0.5 and 10 gives 0.1. Alpha is not capped at 1. Both ends, 0.5
    // and 11, are hidden.
    const MarkerCase cases[] = {{0.5f, false, 0},   {0.75f, true, 0.5f}, {1.5f, true, 2.0f},
                                {6.0f, true, 0.5f}, {10.0f, true, 0.1f}, {11.0f, false, 0}};
    for (const MarkerCase& c : cases) {
        // Yellow slot 4 is marker 10; the rocket stands off to the satellite's left.
        test::rocketAt(w, 2, 4, test::atDepth(w, Vec3(-3, 0, c.z), c.z < 11 ? -1 : 1));
        b.scanProximity();
        // Markers are grouped by colour, six slots each: (2 - 1) * 6 + 4 = 10.
        engine::GameObject* marker = b.cube[10];
        ASSERT_EQ(marker->activeSelf(), c.shown) << "depth " << c.z;
        if (!c.shown) continue;
        EXPECT_NEAR(b.cubeSprite[10]->color.w, c.alpha, 1e-4f) << "depth " << c.z;
        EXPECT_EQ(b.cubeSprite[10]->color.x, 255);
        EXPECT_EQ(b.cubeSprite[10]->color.y, 0);
        // Bearing 180 (-x), so the pointer is turned 90 and its arrow sits on the satellite's left.
        EXPECT_NEAR(marker->transform().localEulerAngles().z, 90, 1e-3f);
        // The arrow is read in the satellite's frame, since left and right are meant relative to
        // the satellite and not to the world.
        const Vec3 arrow =
            b.transform().inverseTransformPoint(marker->transform().children().front()->position());
        EXPECT_LT(arrow.x, -1);
        EXPECT_NEAR(arrow.y, 0, 1e-3f);
    }
    // A slot without a rocket in flight hides its marker.
    (*test::launcher(w).sost(2))[4] = 0;
    // The rocket is put at depth 3, where a marker would show, and then its slot is cleared, so
    // only the slot's state can hide the marker.
    test::rocketAt(w, 2, 4, fromSatellite(w, Vec3(-3, 0, 3)));
    (*test::launcher(w).sost(2))[4] = 0;
    b.scanProximity();
    EXPECT_FALSE(b.cube[10]->activeSelf());
}

// --- the rocket alarm

struct AlarmRocket {
    int tipe;
    int slot;
    float z;
    bool ending;  // exploding or vanishing
};

// `volume` is compared only when `playing` is true.
struct AlarmCase {
    const char* name;
    std::vector<AlarmRocket> rockets;
    bool playing;
    float volume;
};

class Alarm : public ::testing::TestWithParam<AlarmCase> {};

TEST_P(Alarm, FollowsTheNearestRocketStillHunting) {
    const AlarmCase& c = GetParam();
    SoloWorld w;
    w.tap();
    w.calm();
    // The flag is set after the rocket is placed. A rocket that is ending stays in the scene with
    // its slot taken, so the scan has to tell it apart by `stop`.
    for (const AlarmRocket& r : c.rockets)
        test::rocketAt(w, r.tipe, r.slot, fromSatellite(w, Vec3(2, 0, r.z))).stop = r.ending;
    BallController& b = w.ball();
    b.scanProximity();
    ASSERT_EQ(b.audioRacket->isPlaying(), c.playing);
    if (c.playing) {
        EXPECT_NEAR(b.audioRacket->volume, c.volume, 1e-5f);
    }
}

// The volume is (5 - depth) / 15: depth 2 gives 0.2 and depth 3 gives 2/15. The ending rocket at
// depth 1 would give 4/15, so a volume of 0.2 shows it was passed over for the one at depth 2.
INSTANTIATE_TEST_SUITE_P(
    Solo, Alarm,
    ::testing::Values(AlarmCase{"NoRocket", {}, false, 0},
                      AlarmCase{"OneAtDepth2", {{1, 0, 2, false}}, true, 0.2f},
                      AlarmCase{
                          "TheNearestOfSeveral", {{1, 0, 4.5f, false}, {3, 5, 3, false}}, true, 2.0f / 15},
                      AlarmCase{"AnEndingRocketIsNoThreat", {{1, 0, 2, false}, {3, 1, 1, true}}, true, 0.2f},
                      AlarmCase{"SilentFromDepth5", {{2, 3, 5.00001f, false}}, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SoloSensing, AlarmStopsOnceTheRocketIsGone) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    test::rocketAt(w, 1, 0, fromSatellite(w, Vec3(2, 0, 1)));
    b.scanProximity();
    // The alarm must be sounding first, or the silence checked below would prove nothing.
    ASSERT_TRUE(b.audioRacket->isPlaying());
    (*test::launcher(w).sost(1))[0] = 0;
    b.scanProximity();
    EXPECT_FALSE(b.audioRacket->isPlaying());
}

// --- station and pick-up pointers

struct PointerStep {
    float z;
    int side;  // which side of z the measured depth must lie on, where a rule's boundary is z itself
    bool shown;
    float alpha;
};

// Depth 1.2 shows nothing, 1.6 half, 2.0 0.9; from 11 on the pointer keeps its last state.
const PointerStep kPointerSteps[] = {{1.2f, -1, false, 0},  {1.6f, 0, true, 0.5f},  {2.0f, 1, true, 0.9f},
                                     {6.0f, 0, true, 0.5f}, {11.0f, 1, true, 0.5f}, {1.0f, 0, false, 0},
                                     {12.0f, 0, false, 0}};

TEST(SoloSensing, StationPointersShowFromDepth12AndStopUpdatingAt11) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    // The steps share one pointer, so their order matters. At 11 it keeps the 0.5 left by depth 6;
    // at 12 it stays hidden because depth 1.0 hid it just before.
    for (const PointerStep& p : kPointerSteps) {
        test::lightStation(w, 3, test::atDepth(w, Vec3(1, 1, p.z), p.side));
        b.scanProximity();
        ASSERT_EQ(b.v[3]->activeSelf(), p.shown) << "depth " << p.z;
        if (!p.shown) continue;
        EXPECT_NEAR(b.vSprite[3]->color.w, p.alpha, 1e-4f) << "depth " << p.z;
        // The alpha was checked above, so it is copied into the expected value and only the colour
        // is tested here.
        EXPECT_EQ(b.vSprite[3]->color, engine::Vec4(255, 255, 0, b.vSprite[3]->color.w));
        // Bearing 45: round(acos(0.7071) * 180 / 3.14) = 45, less 90.
        EXPECT_NEAR(b.v[3]->transform().localEulerAngles().z, 315, 1e-3f);
    }
    // A slot that is not lit hides its pointer.
    test::lightStation(w, 3, fromSatellite(w, Vec3(1, 1, 3)));
    // The table ends with the pointer hidden. This scan at depth 3 brings it back, so that
    // clearing the slot has something to hide.
    b.scanProximity();
    stations(w).sost[3] = 0;
    b.scanProximity();
    EXPECT_FALSE(b.v[3]->activeSelf());
}

TEST(SoloSensing, PickUpPointersFollowTheStationRulesInGreen) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    for (const PointerStep& p : kPointerSteps) {
        // The same table serves as for the stations, so the thresholds and the kept state at 11
        // must stay equal for both kinds of pointer.
        test::putOut(w, 1, 6, test::atDepth(w, Vec3(1, 1, p.z), p.side));
        b.scanProximity();
        ASSERT_EQ(b.tunUkazat[1]->activeSelf(), p.shown) << "depth " << p.z;
        if (!p.shown) continue;
        EXPECT_NEAR(b.tunUkazatSpr[1]->color.w, p.alpha, 1e-4f) << "depth " << p.z;
        EXPECT_EQ(b.tunUkazatSpr[1]->color, engine::Vec4(0, 255, 0, b.tunUkazatSpr[1]->color.w));
    }
    test::tunings(w).sost[1] = 0;
    b.scanProximity();
    EXPECT_FALSE(b.tunUkazat[1]->activeSelf());
}

// --- the station signal

struct SignalCase {
    // Stored as the chosen satellite and also the index of the clip that must play.
    int model;
    // Volume gained for each unit of depth the station is nearer than 5.
    float factor;
};

class Signal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Signal, GrowsAsTheNearestLitStationComesClose) {
    const SignalCase& c = GetParam();
    SoloWorld w([&c](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", c.model); });
    w.tap();
    BallController& b = w.ball();
    test::lightStation(w, 0, fromSatellite(w, Vec3(0, 3, 8)));
    // Slot 1 is nearer than slot 0, so the nearest station sets the volume, not the first one lit.
    test::lightStation(w, 1, fromSatellite(w, Vec3(0, 3, 4)));
    b.scanProximity();
    EXPECT_NEAR(b.r, 4, 1e-5f);
    ASSERT_TRUE(b.audioSignal->isPlaying());
    // With model 1 this is (5 - 4) * 0.017 = 0.017. Volumes this small need the tight tolerance.
    EXPECT_NEAR(b.audioSignal->volume, (5 - 4) * c.factor, 1e-7f);
    EXPECT_EQ(b.audioSignal->clip, b.audioClip[static_cast<std::size_t>(c.model)]);
    // Moving the near station to a measured depth of at least 5 silences the signal, as the other
    // one, at 8, is out of range too.
    test::lightStation(w, 1, test::atDepth(w, Vec3(0, 3, 5), 1));
    b.scanProximity();
    EXPECT_FALSE(b.audioSignal->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Solo, Signal,
                         ::testing::Values(SignalCase{0, 0.005f}, SignalCase{1, 0.017f},
                                           SignalCase{2, 0.02f}),
                         [](const auto& p) { return "Model" + std::to_string(p.param.model); });

// --- the magnet

struct MagnetCase {
    const char* name;
    bool magnet;
    float distance;
    bool taken;
};

class Magnet : public ::testing::TestWithParam<MagnetCase> {};

// The scan is called directly, so no contact can take the station and no time drains the battery.
// What changes is the magnet's doing.
TEST_P(Magnet, TakesALitStationWithinTwoUnitsWithoutContact) {
    const MagnetCase& c = GetParam();
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    if (c.magnet) {
        ASSERT_TRUE(b.addTuning(5));
    }
    // A value well below full makes a recharge visible: a taken station fills the timer to
    // `bataryTime`, and otherwise it stays at exactly 4.
    b.timerBatary = 4;
    // Straight below, where the distance is the depth: 2.0 is measured as at least 2.0.
    engine::GameObject& st = test::lightStation(w, 2, test::atDepth(w, Vec3(0, 0, c.distance), 1));
    b.scanProximity();
    EXPECT_EQ(!st.activeSelf(), c.taken);
    EXPECT_EQ(w.gm().coinsP, c.taken ? 1 : 0);
    EXPECT_FLOAT_EQ(b.timerBatary, c.taken ? b.bataryTime : 4);
    EXPECT_EQ(b.forCoins[0]->activeSelf(), c.taken);
    EXPECT_EQ(b.audioCoins->isPlaying(), c.taken);
}

// The limit is strict: 1.9 is taken and 2.0 is not. The case without the magnet lies well within
// reach, so distance cannot be what refuses it.
INSTANTIATE_TEST_SUITE_P(Solo, Magnet,
                         ::testing::Values(MagnetCase{"At19", true, 1.9f, true},
                                           MagnetCase{"At20", true, 2.0f, false},
                                           MagnetCase{"WithoutTheMagnet", false, 1.2f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SoloSensing, MagnetCoinEffectsTakeTheFirstFreeOfThreeTurnedToTheStation) {
    SoloWorld w;
    w.tap();
    BallController& b = w.ball();
    ASSERT_TRUE(b.addTuning(5));
    // Four stations in one scan, to the satellite's right: three effects, the fourth goes without.
    for (int j = 0; j < 4; ++j) test::lightStation(w, j, fromSatellite(w, Vec3(1.5f, 0, 1.0f)));
    // All four are taken in a single scan, with no frame between them in which an effect could
    // finish and become free again.
    b.scanProximity();
    // The four payments add up to 12, so the station left without a coin effect is still paid.
    EXPECT_EQ(w.gm().coinsP, 1 + 3 + 3 + 5);
    for (engine::GameObject* fx : b.forCoins) {
        EXPECT_TRUE(fx->activeSelf());
        // Bearing 0 less 90: the coin comes in from the right.
        EXPECT_NEAR(fx->transform().localEulerAngles().z, 270, 1e-3f);
    }
}

}  // namespace
}  // namespace game
