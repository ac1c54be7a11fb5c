// Parsing of the route files. cities.tsv: '#' comments, rows "route<TAB>lat<TAB>lon<TAB>name" grouped
// by route in order, each route with its city count. towers.txt: rows "route s0 .. s23" for routes 0..10
// in order. starts.txt: one "globe x y z" row and one "table route x y z" row per table and route.
#include "game/race/RouteTable.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/core/StationTable.h"
#include "game/core/TableText.h"

namespace game {

namespace {

[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    std::string msg = "route table " + source;
    if (line > 0) msg += ":" + std::to_string(line);
    throw RouteTableError(msg + ": " + what);
}

// Calls fn(lineNo, line) for every line that is neither blank nor a comment.
template <class Fn>
void eachEntry(std::string_view text, Fn fn) {
    // The blank test comes first, so front() is never called on an empty view. Only a '#' in the
    // very first column makes a comment; an indented one is passed on as data.
    tabletext::eachLine(text, [&fn](int lineNo, std::string_view line) {
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') return;
        fn(lineNo, line);
    });
}

using tabletext::parseWhole;

// `what` names the column in the message, so the reader of the error knows which field of the row
// to mend.
int intField(std::string_view s, const std::string& source, int line, const char* what) {
    int v = 0;
    if (!parseWhole(s, v)) fail(source, line, std::string("bad ") + what + " \"" + std::string(s) + "\"");
    return v;
}

// The value must be finite as well as readable: a NaN compares false with everything, so it would
// slip through the latitude and longitude limits in parse.
float numberField(std::string_view s, const std::string& source, int line) {
    float v = 0;
    if (!parseWhole(s, v) || !std::isfinite(v)) fail(source, line, "bad number \"" + std::string(s) + "\"");
    return v;
}

// The caller must have checked the field count first, since f[first] to f[first + 2] are read
// without a test. The braces evaluate left to right, so the leftmost bad number is the one
// reported.
glm::vec3 vecFields(const std::vector<std::string_view>& f, std::size_t first, const std::string& source,
                    int line) {
    return {numberField(f[first], source, line), numberField(f[first + 1], source, line),
            numberField(f[first + 2], source, line)};
}

// Binary mode hands the bytes over without newline translation. An empty file comes back as an
// empty string and is refused later by parse, which finds its rows missing.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file.string(), 0, "cannot open the file (--data DIR points the game at its tables)");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) fail(file.string(), 0, "read error");
    return ss.str();
}

}  // namespace

// If load throws, the static stays uninitialised and the next call reads the files again. Once it
// succeeds, the same table is returned for the life of the process.
const RouteTable& RouteTable::instance() {
    // Constant data, so one copy per process serves every engine running in it.
    static const RouteTable table = load(StationTable::dataDir() / kDirName);
    return table;
}

// All three files are read before any is parsed, so a missing one is reported ahead of a malformed
// one. The full paths go along as sources for the messages.
RouteTable RouteTable::load(const std::filesystem::path& dir) {
    const std::filesystem::path cities = dir / kCitiesFile, towers = dir / kTowersFile,
                                starts = dir / kStartsFile;
    return parse(readFile(cities), readFile(towers), readFile(starts), cities.string(), towers.string(),
                 starts.string());
}

// Fills the table file by file and throws at the first fault, so a caller gets a complete table or
// none. Completeness is checked after each file's rows, because a missing row can only be noticed
// at the end.
RouteTable RouteTable::parse(std::string_view cities, std::string_view towers, std::string_view starts,
                             const std::string& citiesSource, const std::string& towersSource,
                             const std::string& startsSource) {
    RouteTable t;

    // Rows may repeat a route but not go back to a lower one. A skipped route is not caught here
    // but by the count below: after 0 and then 2, route 1 has 0 cities where 14 are expected.
    int lastRoute = 0;
    eachEntry(cities, [&](int line, std::string_view text) {
        const auto f = tabletext::tabFields(text);
        if (f.size() != 4)
            fail(citiesSource, line,
                 "expected 4 tab-separated fields (route, latitude, longitude, name), got " +
                     std::to_string(f.size()));
        const int route = intField(f[0], citiesSource, line, "route");
        // Checked before the number is used as an index into cities_.
        if (route < 0 || route >= kRoutes)
            fail(citiesSource, line, "route " + std::to_string(route) + " outside 0..10");
        if (route < lastRoute)
            fail(citiesSource, line,
                 "route " + std::to_string(route) + " after route " + std::to_string(lastRoute));
        lastRoute = route;
        RouteCity c;
        c.lat = numberField(f[1], citiesSource, line);
        c.lon = numberField(f[2], citiesSource, line);
        // The limits themselves are allowed: 90 and -180 pass, 90.5 does not.
        if (std::abs(c.lat) > 90 || std::abs(c.lon) > 180)
            fail(citiesSource, line, "latitude or longitude out of range");
        if (f[3].empty()) fail(citiesSource, line, "empty city name");
        c.name = std::string(f[3]);
        t.cities_[static_cast<std::size_t>(route)].push_back(std::move(c));
    });
    for (int r = 0; r < kRoutes; ++r) {
        const auto n = t.cities_[static_cast<std::size_t>(r)].size();
        if (n != static_cast<std::size_t>(kCityCounts[static_cast<std::size_t>(r)]))
            fail(citiesSource, 0,
                 "route " + std::to_string(r) + " has " + std::to_string(n) + " cities, expected " +
                     std::to_string(kCityCounts[static_cast<std::size_t>(r)]));
    }

    // Serves both as the number of rows read and as the route the next row must carry, which rules
    // out gaps, repeats and disorder in one test.
    int towerRows = 0;
    eachEntry(towers, [&](int line, std::string_view text) {
        const auto f = tabletext::words(text);
        if (f.size() != kTowers + 1)
            fail(towersSource, line,
                 "expected the route and 24 stations, got " + std::to_string(f.size()) + " fields");
        const int route = intField(f[0], towersSource, line, "route");
        if (route != towerRows)
            fail(towersSource, line,
                 "expected route " + std::to_string(towerRows) + ", got " + std::to_string(route));
        // A twelfth row numbered 11 passes the order test above, as towerRows is then 11. This
        // stops it before it would write past the end of towers_.
        if (towerRows >= kRoutes) fail(towersSource, line, "more than 11 routes");
        // Field 0 is the route, so station i sits in field i + 1.
        for (std::size_t i = 0; i < kTowers; ++i) {
            const int s = intField(f[i + 1], towersSource, line, "station");
            if (s < 0 || s >= StationTable::kCount)
                fail(towersSource, line, "station " + std::to_string(s) + " outside 0..812");
            t.towers_[static_cast<std::size_t>(route)][i] = s;
        }
        ++towerRows;
    });
    if (towerRows != kRoutes)
        fail(towersSource, 0, "has " + std::to_string(towerRows) + " routes, expected 11");

    bool globe = false;
    // One flag per table and route. It lets the rows come in any order while still catching both a
    // repeated row and, after the loop, a missing one.
    std::array<std::array<bool, kRoutes>, kStartTables> seen{};
    eachEntry(starts, [&](int line, std::string_view text) {
        const auto f = tabletext::words(text);
        // The globe row is known by its name and its four fields together. With a fifth field it
        // would fall through and be refused as an unknown table.
        if (f.size() == 4 && f[0] == "globe") {
            if (globe) fail(startsSource, line, "a second globe row");
            t.globeEuler_ = vecFields(f, 1, startsSource, line);
            globe = true;
            return;
        }
        if (f.size() != 5)
            fail(startsSource, line,
                 "expected \"table route x y z\", got " + std::to_string(f.size()) + " fields");
        // kStartTables doubles as "not found". A found index equals the StartTable value, since
        // the names are in the enum's order: "posStartCam" gives 2, which is kPosStartCam.
        std::size_t table = kStartTables;
        for (std::size_t k = 0; k < kStartTables; ++k)
            if (f[0] == kStartTableNames[k]) table = k;
        if (table == kStartTables) fail(startsSource, line, "unknown table \"" + std::string(f[0]) + "\"");
        const int route = intField(f[1], startsSource, line, "route");
        if (route < 0 || route >= kRoutes)
            fail(startsSource, line, "route " + std::to_string(route) + " outside 0..10");
        const auto r = static_cast<std::size_t>(route);
        if (seen[table][r])
            fail(startsSource, line, "a second row for " + std::string(f[0]) + " " + std::to_string(route));
        seen[table][r] = true;
        t.starts_[table][r] = vecFields(f, 2, startsSource, line);
    });
    if (!globe) fail(startsSource, 0, "no globe row");
    // All 9 x 11 = 99 rows must be there, otherwise start() would hand out a zero vector as if it
    // were a real placement.
    for (std::size_t k = 0; k < kStartTables; ++k)
        for (std::size_t r = 0; r < kRoutes; ++r)
            if (!seen[k][r])
                fail(startsSource, 0,
                     "no row for " + std::string(kStartTableNames[k]) + " " + std::to_string(r));
    return t;
}

}  // namespace game
