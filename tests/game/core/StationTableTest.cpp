// The shipped station table (designed rows, spread, upright orientations), the Euler convention it is
// written in, and the loader's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <tuple>

#include "engine/MathUtil.h"
#include "game/core/StationTable.h"

namespace game {
namespace {

// The engine's own Euler convention, the one every scene applies to the table.
glm::quat fromEuler(const glm::vec3& e) {
    return engine::eulerToQuat(e);
}

// The lengths of the vectors do not matter, but neither may be zero. Rounding can push the dot
// product of two parallel unit vectors just past 1, where acos gives NaN, hence the clamp.
float degreesBetween(const glm::vec3& a, const glm::vec3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

const StationTable& table() {
    return StationTable::instance();
}

// Compares floats exactly, with rows from the start, the middle and the very end (812), so a
// shifted or reordered table is noticed.
TEST(StationTable, DesignedRowsAreExact) {
    struct Row {
        int index;
        glm::vec3 pos, rot;
    };
    const Row rows[] = {
        {0, {0.0819f, -16.1938f, 11.4351f}, {327.5953f, 309.3195f, 207.4093f}},
        {1, {-0.134f, 13.984f, -14.232f}, {310.5028f, 352.716f, 2.908f}},
        {2, {-0.169f, 9.08f, -17.738f}, {305.2048f, 351.9484f, 6.7901f}},
        {100, {-11.8336f, 14.3229f, -7.2222f}, {345.6208f, 350.3257f, 34.4967f}},
        {400, {-17.4409f, 9.0429f, -4.5019f}, {359.2122f, 340.1111f, 70.8571f}},
        {812, {-9.937f, 6.54f, -15.897f}, {323.9356f, 315.0856f, 69.6615f}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(table().posN()[static_cast<std::size_t>(r.index)], r.pos) << "row " << r.index;
        EXPECT_EQ(table().rotN()[static_cast<std::size_t>(r.index)], r.rot) << "row " << r.index;
    }
}

TEST(StationTable, PlacesAreDistinctOnTheSurfaceAndSpreadOut) {
    const auto& pos = table().posN();
    std::set<std::tuple<float, float, float>> seen;
    // The minima start far above any real distance, so the first value measured replaces them.
    float minR = 1e9f, maxR = 0.0f, sumR = 0.0f, minDist = 1e9f;
    for (std::size_t i = 0; i < pos.size(); ++i) {
        seen.emplace(pos[i].x, pos[i].y, pos[i].z);
        const float r = glm::length(pos[i]);
        minR = std::min(minR, r);
        maxR = std::max(maxR, r);
        sumR += r;
        // Stopping at j < i measures each pair once and never a place against itself, which would
        // give 0. For 813 places that is 330078 pairs.
        for (std::size_t j = 0; j < i; ++j) minDist = std::min(minDist, glm::distance(pos[i], pos[j]));
    }
    // The set drops repeated positions, so a smaller size means that two rows hold the same place.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(StationTable::kCount));
    EXPECT_GE(minR, 19.40f);
    EXPECT_LE(maxR, 20.29f);
    EXPECT_NEAR(sumR / static_cast<float>(pos.size()), 19.93f, 0.02f);
    EXPECT_GE(minDist, 1.0f);

    // Evenly over the globe: every octant holds about an eighth of the places.
    int octant[8] = {};
    // The three signs form a number from 0 to 7: a place with positive x, negative y and positive
    // z goes to 1 + 0 + 4 = 5.
    for (const glm::vec3& p : pos) ++octant[(p.x > 0 ? 1 : 0) + (p.y > 0 ? 2 : 0) + (p.z > 0 ? 4 : 0)];
    // 813 / 8 is 101 in whole numbers, so each octant may hold 86 to 116 places.
    for (int n : octant) EXPECT_NEAR(n, StationTable::kCount / 8, 15);
}

TEST(StationTable, StationsStandUpright) {
    int within10 = 0;
    for (int i = 0; i < StationTable::kCount; ++i) {
        const glm::vec3 rot = table().rotation(i);
        // Angles lie in [0, 360): 0 is allowed and 360 is not, the same range that the loader
        // enforces.
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(rot[k], 0.0f) << "row " << i;
            EXPECT_LT(rot[k], 360.0f) << "row " << i;
        }
        // Turns the station's local y axis and compares it with its position, which is also the
        // outward direction because the globe is centred on the origin.
        const glm::vec3 up = fromEuler(rot) * glm::vec3(0, 1, 0);
        const float tilt = degreesBetween(up, table().position(i));
        EXPECT_LE(tilt, 25.0f) << "row " << i;
        if (tilt <= 10.0f) ++within10;
    }
    // No station may lean more than 25 degrees, and at least 650 of the 813 (813 * 8 / 10) must
    // stay within 10.
    EXPECT_GE(within10, StationTable::kCount * 8 / 10);
}

// The race start rows of routes 0 and 1 put the satellite's local z straight at the globe's centre; this
// pins the Euler order and handedness that the station table is written in.
TEST(StationTable, EulerConventionPutsRaceStartZTowardTheCentre) {
    struct Start {
        glm::vec3 pos, angles;
    };
    const Start starts[] = {
        {{-0.1314f, -12.0336f, -17.2098f}, {-34.962f, 0.437f, 46.359f}},
        {{3.1016f, -20.2014f, 4.8256f}, {-105.853f, 32.73f, -97.893f}},
    };
    for (const Start& s : starts) {
        // The negated position points from the start place to the centre, so a tiny angle means
        // that local z looks straight at it.
        const glm::vec3 z = fromEuler(s.angles) * glm::vec3(0, 0, 1);
        EXPECT_LT(degreesBetween(z, -s.pos), 0.01f);
    }
    // The other orders do not: Rz Rx Ry misses by far.
    const Start& s = starts[0];
    // Quaternion products act from right to left, so this one turns about y first, then x, then z.
    // It must miss, or the check above would not tell the orders apart.
    const glm::quat other = glm::angleAxis(glm::radians(s.angles.z), glm::vec3(0, 0, 1)) *
                            glm::angleAxis(glm::radians(s.angles.x), glm::vec3(1, 0, 0)) *
                            glm::angleAxis(glm::radians(s.angles.y), glm::vec3(0, 1, 0));
    EXPECT_GT(degreesBetween(other * glm::vec3(0, 0, 1), -s.pos), 1.0f);
}

TEST(StationTable, IndexFromOutsideIsClamped) {
    EXPECT_EQ(table().position(-1), table().posN()[0]);
    EXPECT_EQ(table().rotation(813), table().rotN()[812]);
}

TEST(StationTable, DataDirCannotChangeOnceLoaded) {
    (void)table();
    // The table is loaded just above, so the result does not depend on which tests ran before.
    // After that, setDataDir must throw and leave the directory as it was.
    const std::filesystem::path dir = StationTable::dataDir();
    EXPECT_THROW(StationTable::setDataDir("/elsewhere"), std::logic_error);
    EXPECT_EQ(StationTable::dataDir(), dir);
}

// Gives each test its own temporary file, which write fills and loadError or load reads back. No
// file exists until write is called.
class StationTableFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("stations-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".txt");
    }
    // Removing a path that does not exist is not an error, so this also suits the test that writes
    // nothing.
    void TearDown() override { std::filesystem::remove(path_); }

    // A valid table of kCount rows with line `bad` (0-based row) replaced when given.
    void write(int rows, int badRow = -1, const std::string& badLine = "") {
        // Opening truncates the file, so the cases of one test can reuse the path; the stream
        // closes on return, which puts the text on disk before the load.
        std::ofstream out(path_);
        // A comment and a blank line, which the loader must skip but still count as lines.
        out << "# test table\n\n";
        for (int i = 0; i < rows; ++i) {
            // The default of -1 matches no row, so all rows are then well formed.
            if (i == badRow) {
                out << badLine << "\n";
            } else {
                // Index, three coordinates, three angles. z grows by 0.01 per row, so row 812
                // holds 8.12 and a test can tell rows apart.
                out << i << " 0.5 -19.9 " << i * 0.01 << " 1.5 359.9999 0\n";
            }
        }
    }

    // Returns an empty string when the load succeeds, and the searches in the tests then fail.
    // Exceptions of other types are not caught and fail the test themselves.
    std::string loadError() {
        try {
            (void)StationTable::load(path_);
        } catch (const StationTableError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path path_;
};

TEST_F(StationTableFile, ReadsAWellFormedFile) {
    write(StationTable::kCount);
    const StationTable t = StationTable::load(path_);
    EXPECT_EQ(t.posN()[812], glm::vec3(0.5f, -19.9f, 8.12f));
    EXPECT_EQ(t.rotN()[3], glm::vec3(1.5f, 359.9999f, 0.0f));
}

// The row count is tried one below and one above 813. The other cases spoil row 5 alone: too few
// or too many fields, a wrong or unreadable index, a bad number, or an angle outside [0, 360).
TEST_F(StationTableFile, MalformedFilesAreNamedErrors) {
    struct Case {
        int rows, badRow;
        const char* badLine;
        const char* mentions;
    };
    const Case cases[] = {
        {812, -1, "", "812 rows"},
        {814, -1, "", "more than 813"},
        {813, 5, "5 1 2 3 4 5", "expected 7 fields"},
        {813, 5, "5 1 2 3 4 5 6 7", "expected 7 fields"},
        {813, 5, "6 1 2 3 4 5 6", "expected row 5"},
        {813, 5, "5 1 2 x 4 5 6", "bad number \"x\""},
        {813, 5, "5 1 2 3.0.1 4 5 6", "bad number"},
        {813, 5, "5 1 2 nan 4 5 6", "bad number"},
        {813, 5, "5 1 2 3 4 360 6", "angle"},
        {813, 5, "5 1 2 3 -0.5 5 6", "angle"},
        {813, 5, "five 1 2 3 4 5 6", "bad index"},
    };
    for (const Case& c : cases) {
        write(c.rows, c.badRow, c.badLine);
        const std::string err = loadError();
        EXPECT_NE(err.find(path_.string()), std::string::npos) << c.badLine << ": " << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.badLine << ": " << err;
        if (c.badRow >= 0) {
            EXPECT_NE(err.find(":" + std::to_string(c.badRow + 3) + ":"), std::string::npos)
                << "line number: " << err;
        }
    }
}

// Skips write on purpose, so the path built in SetUp names a file that does not exist.
TEST_F(StationTableFile, MissingFileNamesThePath) {
    const std::string err = loadError();
    EXPECT_NE(err.find(path_.string()), std::string::npos) << err;
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

}  // namespace
}  // namespace game
