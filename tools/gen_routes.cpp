// Writes the race start placements data/routes/starts.txt from the route cities data/routes/cities.tsv:
// the globe's fixed rotation in the race scene and the nine start tables of 11 rows.
//
//   gen_routes <cities.tsv> <output file>
//
// Routes 0 and 1 keep their designed rows verbatim. The globe is turned so that route 0's designed start
// lies kLeadArcDeg before Vladivostok, heading toward it, and, of all such turns, the one that brings
// route 1's designed start nearest Papeete. Routes 2 to 10 start kLeadArcDeg before their first city
// on the great circle through their first two cities, heading along it, so the satellite flies straight
// over its first city toward its second. Camera, light and ghosts keep the designed rows' arrangement in
// the satellite's frame. Deterministic: no randomness, values written with 4 decimals.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "engine/MathUtil.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr int kRoutes = 11;
// The first city is this far ahead of the start along the course (2.2 units at the flight radius, under
// a second of flight): near enough to be the obvious first target, clear of the satellite's contacts.
constexpr float kLeadArcDeg = 6.0f;

// Where camera and light stand in the satellite's frame (the designed rows hold exactly these), and the
// camera's tilt about the satellite's x axis.
constexpr Vec3 kCameraOffset{0, -15, -29};
constexpr Vec3 kLightOffset{0, 0, -19};
constexpr float kCameraTiltDeg = -30.0f;

constexpr const char* kTables[9] = {"posStartSp",       "anglStartSp",      "posStartCam",
                                    "anglStarCam",      "posStartLight",    "anglStartLight",
                                    "posStartSpPrizr1", "posStartSpPrizr2", "posStartSpPrizr3"};

// The designed rows of routes 0 and 1, as text so they are written bit for bit, per table.
constexpr const char* kDesigned[9][2][3] = {
    {{"-0.1314", "-12.0336", "-17.2098"}, {"3.1016", "-20.2014", "4.8256"}},
    {{"-34.962", "0.437", "46.359"}, {"-105.853", "32.73", "-97.893"}},
    {{"10.5873", "-37.1352", "-35.1267"}, {"-6.1868", "-48.6607", "17.8565"}},
    {{"-51.174", "-34.812", "71.079"}, {"-121.589", "-38.274", "-31.1"}},
    {{"-0.2503", "-22.921", "-32.7805"}, {"5.9055", "-38.479", "9.1928"}},
    {{"-34.962", "0.437", "46.359"}, {"-105.851", "32.702", "-97.866"}},
    {{"-0.06", "-14.24", "-15.71"}, {"1.24", "-20.28", "5.7"}},
    {{"1.42", "-13.14", "-16.45"}, {"0.57", "-20.72", "4.29"}},
    {{"2.89", "-12.0", "-17.22"}, {"1.81", "-19.89", "6.96"}},
};

Vec3 designed(int table, int route) {
    const auto& t = kDesigned[table][route];
    return {std::stof(t[0]), std::stof(t[1]), std::stof(t[2])};
}

struct City {
    float lat, lon;
};

std::array<std::vector<City>, kRoutes> readCities(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "gen_routes: cannot open " << path << "\n";
        std::exit(1);
    }
    std::array<std::vector<City>, kRoutes> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        int route = -1;
        City c{};
        if (!(ss >> route >> c.lat >> c.lon) || route < 0 || route >= kRoutes) {
            std::cerr << "gen_routes: bad line in " << path << ": " << line << "\n";
            std::exit(1);
        }
        out[static_cast<std::size_t>(route)].push_back(c);
    }
    for (const auto& r : out) {
        if (r.size() < 2) {
            std::cerr << "gen_routes: a route with fewer than two cities in " << path << "\n";
            std::exit(1);
        }
    }
    return out;
}

// The start kLeadArcDeg before `first` on the great circle from `second` through `first`, and the
// heading there toward `first` (unit vectors about the centre).
void startBefore(Vec3 first, Vec3 second, Vec3& start, Vec3& heading) {
    const Vec3 n = glm::normalize(glm::cross(first, second));
    const Vec3 t = glm::cross(n, first);  // at `first`, along the course toward `second`
    const float a = glm::radians(kLeadArcDeg);
    start = glm::normalize(first * std::cos(a) - t * std::sin(a));
    heading = glm::normalize(first * std::sin(a) + t * std::cos(a));
}

// The direction kLeadArcDeg ahead of a body at `pos` flying along `up`.
Vec3 ahead(Vec3 pos, Vec3 up) {
    const float a = glm::radians(kLeadArcDeg);
    return glm::normalize(glm::normalize(pos) * std::cos(a) + up * std::sin(a));
}

// Rounded as it is written, so what follows from a value is computed from the value the game reads.
Vec3 rounded(Vec3 v) {
    for (int k = 0; k < 3; ++k) v[k] = std::round(v[k] * 10000.0f) / 10000.0f;
    return v;
}

std::string text(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gen_routes <cities.tsv> <output file>\n";
        return 2;
    }
    const auto cities = readCities(argv[1]);
    auto dir = [&](int route, int i) {
        const City& c = cities[static_cast<std::size_t>(route)][static_cast<std::size_t>(i)];
        return assets::latLonToDirection(c.lat, c.lon);
    };

    // The globe: Vladivostok onto the point kLeadArcDeg ahead of route 0's designed start along its
    // heading, then turned about that point so that route 1's designed start comes as near Papeete as
    // any such turn allows (searched in steps of 0.01 degrees).
    const Vec3 start0 = designed(0, 0);
    const Vec3 first0 = ahead(start0, engine::upOf(engine::eulerToQuat(designed(1, 0))));
    const Quat onto = engine::rotationBetween(dir(0, 0), first0);
    const Vec3 start1 = glm::normalize(designed(0, 1));
    int bestStep = 0;
    float bestDot = -2;
    for (int step = 0; step < 36000; ++step) {
        const float d = glm::dot(
            (engine::angleAxisDeg(0.01f * static_cast<float>(step), first0) * onto) * dir(1, 0), start1);
        if (d > bestDot) {
            bestDot = d;
            bestStep = step;
        }
    }
    const Vec3 globeEuler = rounded(
        engine::quatToEuler(engine::angleAxisDeg(0.01f * static_cast<float>(bestStep), first0) * onto));
    const Quat globe = engine::eulerToQuat(globeEuler);

    // The ghosts' places in the satellite's frame, from the designed rows: even routes take route 0's
    // arrangement, odd ones route 1's.
    Vec3 ghost[2][3];
    for (int r = 0; r < 2; ++r) {
        const Quat inv = glm::inverse(engine::eulerToQuat(designed(1, r)));
        for (int k = 0; k < 3; ++k) ghost[r][k] = inv * (designed(6 + k, r) - designed(0, r));
    }

    std::array<std::array<std::string, kRoutes>, 9> rows;
    for (int t = 0; t < 9; ++t)
        for (int r = 0; r < 2; ++r) {
            const auto& d = kDesigned[t][r];
            rows[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)] =
                std::string(d[0]) + " " + d[1] + " " + d[2];
        }
    for (int r = 2; r < kRoutes; ++r) {
        Vec3 s, h;
        startBefore(globe * dir(r, 0), globe * dir(r, 1), s, h);
        const Vec3 pos = rounded(s * assets::kFlightRadius);
        const Vec3 angl = rounded(engine::quatToEuler(engine::sphereFrame(pos, h)));
        const Quat q = engine::eulerToQuat(angl);
        const Quat cam = q * engine::angleAxisDeg(kCameraTiltDeg, Vec3(1, 0, 0));
        const Vec3 values[9] = {
            pos,
            angl,
            rounded(pos + q * kCameraOffset),
            rounded(engine::quatToEuler(cam)),
            rounded(pos + q * kLightOffset),
            angl,
            rounded(pos + q * ghost[r % 2][0]),
            rounded(pos + q * ghost[r % 2][1]),
            rounded(pos + q * ghost[r % 2][2]),
        };
        for (int t = 0; t < 9; ++t)
            rows[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)] = text(values[t]);
    }

    std::ofstream out(argv[2], std::ios::binary);
    if (!out) {
        std::cerr << "gen_routes: cannot write " << argv[2] << "\n";
        return 1;
    }
    out << "# Race start placements. Generated by tools/gen_routes.cpp from cities.tsv; rerun it instead of\n"
           "# editing by hand. Positions are world coordinates (the globe's centre at the origin), angles "
           "are\n"
           "# Euler angles in degrees (q = Ry(y) Rx(x) Rz(z)).\n"
           "# globe: the Earth's fixed rotation in the race scene (cities are placed on the turned globe).\n"
        << "globe " << text(globeEuler) << "\n"
        << "# table route x y z: rows 0 and 1 as designed, rows 2..10 start " << kLeadArcDeg
        << " degrees before the route's first city, heading toward it.\n";
    for (int t = 0; t < 9; ++t)
        for (int r = 0; r < kRoutes; ++r)
            out << kTables[t] << " " << r << " "
                << rows[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)] << "\n";
    return out ? 0 : 1;
}
