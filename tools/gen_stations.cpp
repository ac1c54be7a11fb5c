// Writes the station table data/stations.txt: 813 places on the globe with upright orientations.
// Deterministic: a fixed seed, our own uniform mapping and our own shuffle, so a rerun gives the same file.
//
//   gen_stations <output file>
//
// Six rows are fixed by the game's design and copied verbatim; the other 807 are a jittered Fibonacci
// sphere (skipping points near the fixed rows), each standing upright with a small random tilt and a
// random yaw about its up axis. Euler angles (x, y, z) in degrees follow the engine's convention
// q = Ry(y) * Rx(x) * Rz(z) and are written in [0, 360).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 813;
constexpr std::uint64_t kSeed = 20240813;
constexpr double kMinRadius = 19.58;
constexpr double kMaxRadius = 20.28;
constexpr double kFixedClearance = 1.8;  // units kept free around a fixed row
constexpr double kJitter = 0.3;          // units of tangential jitter on the Fibonacci points

struct FixedRow {
    int index;
    const char* text[6];  // written exactly as designed
};

// Rows that other content relies on (route towers, tests); kept bit for bit.
constexpr FixedRow kFixed[] = {
    {0, {"0.0819", "-16.1938", "11.4351", "327.5953", "309.3195", "207.4093"}},
    {1, {"-0.134", "13.984", "-14.232", "310.5028", "352.716", "2.908"}},
    {2, {"-0.169", "9.08", "-17.738", "305.2048", "351.9484", "6.7901"}},
    {100, {"-11.8336", "14.3229", "-7.2222", "345.6208", "350.3257", "34.4967"}},
    {400, {"-17.4409", "9.0429", "-4.5019", "359.2122", "340.1111", "70.8571"}},
    {812, {"-9.937", "6.54", "-15.897", "323.9356", "315.0856", "69.6615"}},
};

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // [0, 1) from the top 53 bits: mt19937_64 is fixed by the standard, the distributions are not.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(uniform() * static_cast<double>(n)); }

private:
    std::mt19937_64 engine_;
};

double radians(double deg) {
    return deg * std::numbers::pi / 180.0;
}
double degrees(double rad) {
    return rad * 180.0 / std::numbers::pi;
}

// The engine's Euler convention on raw coordinates.
glm::dquat fromEuler(const glm::dvec3& e) {
    return glm::angleAxis(radians(e.y), glm::dvec3(0, 1, 0)) *
           glm::angleAxis(radians(e.x), glm::dvec3(1, 0, 0)) *
           glm::angleAxis(radians(e.z), glm::dvec3(0, 0, 1));
}

// Inverse of fromEuler for M = Ry(b) Rx(a) Rz(c); the caller keeps away from a = +-90 degrees.
glm::dvec3 toEuler(const glm::dquat& q) {
    const glm::dmat3 m = glm::mat3_cast(q);  // m[col][row]
    const double a = std::asin(std::clamp(-m[2][1], -1.0, 1.0));
    const double b = std::atan2(m[2][0], m[2][2]);
    const double c = std::atan2(m[0][1], m[1][1]);
    return {degrees(a), degrees(b), degrees(c)};
}

// Shortest decimal with at most four places, as the table is written.
std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.push_back('0');
    if (s == "-0.0") s = "0.0";
    return s;
}

// An angle in degrees as written: wrapped into [0, 360) after rounding to four places.
std::string fmtAngle(double deg) {
    double w = std::fmod(deg, 360.0);
    if (w < 0) w += 360.0;
    w = std::round(w * 1e4) / 1e4;
    if (w >= 360.0) w -= 360.0;
    return fmt(w);
}

glm::dvec3 anyPerpendicular(const glm::dvec3& n) {
    const glm::dvec3 other = std::abs(n.y) < 0.9 ? glm::dvec3(0, 1, 0) : glm::dvec3(1, 0, 0);
    return glm::normalize(glm::cross(n, other));
}

// Rotation taking +y onto u.
glm::dquat yOnto(const glm::dvec3& u) {
    const glm::dvec3 y(0, 1, 0);
    const double d = glm::dot(y, u);
    if (d < -0.999999) return glm::angleAxis(std::numbers::pi, glm::dvec3(1, 0, 0));
    const glm::dvec3 axis = glm::cross(y, u);
    if (glm::length(axis) < 1e-12) return glm::dquat(1, 0, 0, 0);
    return glm::angleAxis(std::acos(std::clamp(d, -1.0, 1.0)), glm::normalize(axis));
}

std::vector<glm::dvec3> fibonacci(int n, Random& rnd) {
    std::vector<glm::dvec3> dirs;
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / n;
        const double r = std::sqrt(1.0 - y * y);
        const double phi = golden * i;
        glm::dvec3 d(r * std::cos(phi), y, r * std::sin(phi));
        // Jitter along the surface so the grid does not show as spirals.
        const glm::dvec3 t1 = anyPerpendicular(d);
        const glm::dvec3 t2 = glm::cross(d, t1);
        const double ang = rnd.uniform(0.0, 2.0 * std::numbers::pi);
        const double len = rnd.uniform(0.0, kJitter) / 20.0;
        d = glm::normalize(d + len * (std::cos(ang) * t1 + std::sin(ang) * t2));
        dirs.push_back(d);
    }
    return dirs;
}

struct Row {
    std::array<std::string, 6> text;
    glm::dvec3 pos{};    // as written
    glm::dvec3 euler{};  // as written
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gen_stations <output file>\n";
        return 2;
    }
    Random rnd(kSeed);

    std::vector<Row> rows(kCount);
    std::vector<bool> fixed(kCount, false);
    std::vector<glm::dvec3> fixedDirs;
    for (const FixedRow& f : kFixed) {
        Row& r = rows[static_cast<std::size_t>(f.index)];
        for (int k = 0; k < 6; ++k) r.text[static_cast<std::size_t>(k)] = f.text[k];
        r.pos = {std::stod(f.text[0]), std::stod(f.text[1]), std::stod(f.text[2])};
        r.euler = {std::stod(f.text[3]), std::stod(f.text[4]), std::stod(f.text[5])};
        fixed[static_cast<std::size_t>(f.index)] = true;
        fixedDirs.push_back(glm::normalize(r.pos));
    }
    const int needed = kCount - static_cast<int>(fixedDirs.size());

    // Smallest Fibonacci sphere that leaves enough points clear of the fixed rows; any surplus is dropped
    // starting with the points nearest a fixed row.
    std::vector<std::pair<double, glm::dvec3>> clear;  // (distance to the nearest fixed row, direction)
    for (int n = needed; clear.size() < static_cast<std::size_t>(needed); ++n) {
        Random trial(kSeed ^ static_cast<std::uint64_t>(n));
        clear.clear();
        for (const glm::dvec3& d : fibonacci(n, trial)) {
            double nearest = 1e9;
            for (const glm::dvec3& f : fixedDirs) nearest = std::min(nearest, glm::length(d - f) * 20.0);
            if (nearest >= kFixedClearance) clear.emplace_back(nearest, d);
        }
    }
    std::stable_sort(clear.begin(), clear.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    clear.resize(static_cast<std::size_t>(needed));
    std::vector<glm::dvec3> dirs;
    for (const auto& c : clear) dirs.push_back(c.second);
    // Fisher-Yates with our own draws, so index order carries no latitude pattern.
    for (std::size_t i = dirs.size() - 1; i > 0; --i) std::swap(dirs[i], dirs[rnd.below(i + 1)]);

    std::size_t next = 0;
    for (int i = 0; i < kCount; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (fixed[ui]) continue;
        const glm::dvec3 n = dirs[next++];
        const double radius = rnd.uniform(kMinRadius, kMaxRadius);
        Row& r = rows[ui];
        for (int k = 0; k < 3; ++k) r.text[static_cast<std::size_t>(k)] = fmt(n[k] * radius);

        // Mostly within 10 degrees of upright, a few leaning up to 22.
        const double tilt = rnd.uniform() < 0.88 ? rnd.uniform(0.0, 9.0) : rnd.uniform(10.0, 22.0);
        const glm::dvec3 t1 = anyPerpendicular(n);
        const glm::dvec3 t2 = glm::cross(n, t1);
        const double dirAng = rnd.uniform(0.0, 2.0 * std::numbers::pi);
        const glm::dvec3 axis = std::cos(dirAng) * t1 + std::sin(dirAng) * t2;
        const glm::dvec3 up = glm::angleAxis(radians(tilt), axis) * n;
        glm::dvec3 e;
        for (;;) {
            const double yaw = rnd.uniform(0.0, 360.0);
            const glm::dquat q = yOnto(up) * glm::angleAxis(radians(yaw), glm::dvec3(0, 1, 0));
            e = toEuler(q);
            if (std::abs(e.x) < 85.0) break;  // stay clear of the Euler singularity
        }
        for (int k = 0; k < 3; ++k) r.text[static_cast<std::size_t>(3 + k)] = fmtAngle(e[k]);
        r.pos = {std::stod(r.text[0]), std::stod(r.text[1]), std::stod(r.text[2])};
        r.euler = {std::stod(r.text[3]), std::stod(r.text[4]), std::stod(r.text[5])};
    }

    // Check what was written, not what was meant.
    double minR = 1e9, maxR = 0, sumR = 0, maxTilt = 0, minDist = 1e9;
    int within10 = 0;
    for (int i = 0; i < kCount; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        const double rad = glm::length(r.pos);
        minR = std::min(minR, rad);
        maxR = std::max(maxR, rad);
        sumR += rad;
        const glm::dvec3 up = fromEuler(r.euler) * glm::dvec3(0, 1, 0);
        const double tilt = degrees(std::acos(std::clamp(glm::dot(up, r.pos / rad), -1.0, 1.0)));
        maxTilt = std::max(maxTilt, tilt);
        if (tilt <= 10.0) ++within10;
        for (int j = 0; j < i; ++j)
            minDist = std::min(minDist, glm::length(r.pos - rows[static_cast<std::size_t>(j)].pos));
    }
    const double meanR = sumR / kCount;
    std::cerr << "gen_stations: radius " << minR << ".." << maxR << " mean " << meanR << ", min distance "
              << minDist << ", max tilt " << maxTilt << ", within 10 deg " << within10 << "/" << kCount
              << "\n";
    if (minR < 19.40 || maxR > 20.29 || std::abs(meanR - 19.93) > 0.02 || minDist < 1.0 || maxTilt > 25.0 ||
        within10 * 2 <= kCount) {
        std::cerr << "gen_stations: table out of bounds, not written\n";
        return 1;
    }

    std::ofstream out(argv[1], std::ios::binary);
    out << "# Station table: index, position x y z, Euler angles x y z (degrees, q = Ry(y) Rx(x) Rz(z)).\n"
        << "# Generated by tools/gen_stations.cpp (seed " << kSeed
        << "); rerun it instead of editing by hand.\n";
    for (int i = 0; i < kCount; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        out << i;
        for (const std::string& t : r.text) out << ' ' << t;
        out << '\n';
    }
    if (!out) {
        std::cerr << "gen_stations: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
