// Upgrade curves: spot values, per-model independence, and clamping of tampered indices.
#include <gtest/gtest.h>

#include <string>

#include "game/core/SputnikModels.h"

namespace game {
namespace {

using M = SputnikModels;

// The two corners of the curves: lowest model at the first level and highest model at the last
// one, 19.
TEST(SputnikModels, FreshModelZeroAndMaxedModelTwo) {
    EXPECT_EQ(M::rotateSpeed(0, 0), 100.0f);
    EXPECT_EQ(M::speed(0, 0), 3.0f);
    EXPECT_EQ(M::sheet(0, 0), 2.0f);
    EXPECT_EQ(M::bataryTime(0, 0), 20.0f);

    EXPECT_EQ(M::rotateSpeed(2, 19), 150.0f);
    EXPECT_EQ(M::speed(2, 19), 5.5f);
    EXPECT_EQ(M::sheet(2, 19), 6.0f);
    EXPECT_EQ(M::bataryTime(2, 19), 45.0f);
}

// Exact comparison is intended: a literal and a table entry written with the same digits round to
// the same float. Working the values out from a formula could differ in the last bit and fail
// here.
TEST(SputnikModels, SpotValuesAreTheExactFloats) {
    struct Case {
        int respect, model, level;
        float expected;
    };
    const Case cases[] = {
        {M::kRotateSpeed, 0, 2, 113.5f},  {M::kRotateSpeed, 1, 2, 131.57f}, {M::kRotateSpeed, 2, 18, 149.79f},
        {M::kRotateSpeed, 1, 13, 171.0f}, {M::kSpeed, 0, 2, 3.154f},        {M::kSpeed, 1, 10, 4.005f},
        {M::kSpeed, 2, 6, 4.996f},        {M::kSpeed, 0, 19, 3.8f},         {M::kSheet, 0, 12, 8.48f},
        {M::kSheet, 1, 9, 6.023f},        {M::kSheet, 2, 3, 3.114f},        {M::kTimeBattary, 0, 2, 23.86f},
        {M::kTimeBattary, 1, 17, 39.63f}, {M::kTimeBattary, 2, 11, 39.18f}, {M::kTimeBattary, 2, 1, 22.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::value(c.respect, c.model, c.level), c.expected)
            << "respect " << c.respect << " model " << c.model << " level " << c.level;
    }
}

// Every curve rises with the level; a mistyped entry almost always breaks this.
TEST(SputnikModels, EveryCurveRisesStrictly) {
    // Levels start at 1 because each is compared with the one before it. The comparison is strict,
    // so two equal neighbours fail as well.
    for (int r = 0; r < M::kRespectCount; ++r) {
        for (int m = 0; m < M::kModelCount; ++m) {
            for (int l = 1; l < M::kLevelCount; ++l) {
                EXPECT_LT(M::value(r, m, l - 1), M::value(r, m, l))
                    << "respect " << r << " model " << m << " level " << l;
            }
        }
    }
}

TEST(SputnikModels, ModelsHaveTheirOwnCurvesButShareTheBatteryOfZeroAndOne) {
    EXPECT_NE(M::speed(0, 5), M::speed(1, 5));
    EXPECT_NE(M::speed(1, 5), M::speed(2, 5));
    // Models 0 and 1 must agree at every level, so a change to the battery curve of one has to be
    // made to the other.
    for (int l = 0; l < M::kLevelCount; ++l) EXPECT_EQ(M::bataryTime(0, l), M::bataryTime(1, l));
    EXPECT_NE(M::bataryTime(1, 5), M::bataryTime(2, 5));
}

// Each index is clamped on its own: speed(3, 4) becomes model 2 and keeps level 4, while speed(1,
// 20) keeps model 1 and becomes level 19.
TEST(SputnikModels, OutOfRangeIndicesAreClamped) {
    EXPECT_EQ(M::speed(-1, 0), M::SC[0][0]);
    EXPECT_EQ(M::speed(3, 4), M::SC[2][4]);
    EXPECT_EQ(M::speed(1, -5), M::SC[1][0]);
    EXPECT_EQ(M::speed(1, 20), M::SC[1][19]);
    // The respect number is clamped too: -1 lands on the first table, rotation speed, and 9 on the
    // last, battery time.
    EXPECT_EQ(M::value(-1, 0, 0), M::RSC[0][0]);
    EXPECT_EQ(M::value(9, 0, 0), M::BC[0][0]);
    EXPECT_EQ(std::string(M::name(-2)), "Sputnik 1");
    EXPECT_EQ(M::loudness(5), 0.02f);
}

TEST(SputnikModels, NamesAndLoudness) {
    // Wrapped in std::string so that the text is compared; two plain character pointers would be
    // compared by address.
    EXPECT_EQ(std::string(M::name(0)), "Sputnik 1");
    EXPECT_EQ(std::string(M::name(1)), "Sputnik 2");
    EXPECT_EQ(std::string(M::name(2)), "Sputnik 3");
    EXPECT_EQ(M::loudness(0), 0.005f);
    EXPECT_EQ(M::loudness(1), 0.017f);
    EXPECT_EQ(M::loudness(2), 0.02f);
}

}  // namespace
}  // namespace game
