// The fixed tables of the eleven race routes, loaded once from the tables directory's routes/ folder:
// each route's cities (name as shown, latitude, longitude), its 24 tower stations (`posVishki`), the
// nine start placement tables (`constants`), and the globe's fixed rotation in the race scene.
#pragma once

#include <array>
#include <filesystem>
#include <glm/vec3.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A missing or malformed route file: a setup problem, the message names the file (and line).
class RouteTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RouteCity {
    std::string name;  // exactly as shown, whatever the interface language
    float lat = 0;     // degrees, north positive
    float lon = 0;     // degrees, east positive
};

class RouteTable {
public:
    static constexpr int kRoutes = 11;
    static constexpr int kTowers = 24;
    static constexpr int kStartTables = 9;
    static constexpr std::array<int, kRoutes> kCityCounts{14, 14, 16, 14, 14, 14, 15, 13, 15, 15, 15};

    static constexpr const char* kDirName = "routes";
    static constexpr const char* kCitiesFile = "cities.tsv";
    static constexpr const char* kTowersFile = "towers.txt";
    static constexpr const char* kStartsFile = "starts.txt";

    // The start placement tables, in the order of kStartTableNames.
    enum StartTable {
        kPosStartSp,
        kAnglStartSp,
        kPosStartCam,
        kAnglStarCam,
        kPosStartLight,
        kAnglStartLight,
        kPosStartSpPrizr1,
        kPosStartSpPrizr2,
        kPosStartSpPrizr3,
    };
    static constexpr std::array<const char*, kStartTables> kStartTableNames{
        "posStartSp",     "anglStartSp",      "posStartCam",      "anglStarCam",     "posStartLight",
        "anglStartLight", "posStartSpPrizr1", "posStartSpPrizr2", "posStartSpPrizr3"};

    using Rows = std::array<glm::vec3, kRoutes>;
    using Towers = std::array<int, kTowers>;

    // The shared tables, read on first use from StationTable::dataDir()/routes. Throws RouteTableError.
    static const RouteTable& instance();
    // Reads the three files of a routes folder. Throws RouteTableError.
    static RouteTable load(const std::filesystem::path& dir);
    // The files' formats from text; the sources name them in error messages. Throws RouteTableError.
    static RouteTable parse(std::string_view cities, std::string_view towers, std::string_view starts,
                            const std::string& citiesSource = kCitiesFile,
                            const std::string& towersSource = kTowersFile,
                            const std::string& startsSource = kStartsFile);

    // A route number that came from elsewhere (stored or received), clamped into 0..10.
    static constexpr int clampRoute(int route) {
        return route < 0 ? 0 : (route >= kRoutes ? kRoutes - 1 : route);
    }

    const std::vector<RouteCity>& cities(int route) const { return cities_[at(route)]; }
    const Towers& towers(int route) const { return towers_[at(route)]; }
    const Rows& start(StartTable table) const { return starts_[static_cast<std::size_t>(table)]; }
    // Euler angles (degrees) of the globe object of the race scene: the Earth as the routes see it.
    const glm::vec3& globeEuler() const { return globeEuler_; }

private:
    RouteTable() = default;
    static std::size_t at(int route) { return static_cast<std::size_t>(clampRoute(route)); }

    std::array<std::vector<RouteCity>, kRoutes> cities_;
    std::array<Towers, kRoutes> towers_{};
    std::array<Rows, kStartTables> starts_{};
    glm::vec3 globeEuler_{0};
};

}  // namespace game
