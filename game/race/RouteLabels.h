// The race cities as the player reads them: the route table's names for Russian players, and English
// labels of our own (data/routes/cities_en.tsv, beside the route table) for English ones. Only what is
// shown changes: the route's own names, stored and uploaded with the runs, stay the table's.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/race/RouteTable.h"

namespace game {

class RouteLabels {
public:
    static constexpr const char* kFile = "cities_en.tsv";

    // The shared labels, read on first use from the routes folder. Throws RouteTableError.
    static const RouteLabels& instance();
    static RouteLabels load(const std::filesystem::path& file, const RouteTable& table);
    // Every row "route<TAB>name as in the table<TAB>English label", one per city of `table` in its
    // order; a row that names another city than the table's is refused. Throws RouteTableError.
    static RouteLabels parse(std::string_view text, const RouteTable& table,
                             const std::string& source = kFile);

    // City `city` of `route` in language `lang` (0 English, 1 Russian); "" for a city the route lacks.
    const std::string& label(int route, int city, int lang) const;
    // The whole route in that language, in route order.
    std::vector<std::string> route(int route, int lang) const;

private:
    RouteLabels() = default;
    std::array<std::vector<std::string>, RouteTable::kRoutes> english_;
    std::array<std::vector<std::string>, RouteTable::kRoutes> russian_;
};

}  // namespace game
