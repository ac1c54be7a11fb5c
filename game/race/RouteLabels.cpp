// Reading the English city labels and picking a city's label by language.
#include "game/race/RouteLabels.h"

#include <fstream>
#include <sstream>

#include "game/core/StationTable.h"
#include "game/core/TableText.h"
#include "game/core/TextTable.h"

namespace game {

namespace {

[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    std::string msg = "route table " + source;
    if (line > 0) msg += ":" + std::to_string(line);
    throw RouteTableError(msg + ": " + what);
}

}  // namespace

// Built once, on the first call. If loading throws, nothing is kept and the next call tries again.
const RouteLabels& RouteLabels::instance() {
    static const RouteLabels labels =
        load(StationTable::dataDir() / RouteTable::kDirName / kFile, RouteTable::instance());
    return labels;
}

RouteLabels RouteLabels::load(const std::filesystem::path& file, const RouteTable& table) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file.string(), 0, "cannot open the file (--data DIR points the game at its tables)");
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), table, file.string());
}

RouteLabels RouteLabels::parse(std::string_view text, const RouteTable& table, const std::string& source) {
    RouteLabels out;
    // The table's names go in first, because each row of the file is checked against them below.
    for (int r = 0; r < RouteTable::kRoutes; ++r)
        for (const RouteCity& c : table.cities(r))
            out.russian_[static_cast<std::size_t>(r)].push_back(c.name);
    tabletext::eachLine(text, [&](int line, std::string_view row) {
        // The blank test has to come first: it also catches an empty row, on which front() must
        // not be called.
        if (row.find_first_not_of(" \t") == std::string_view::npos || row.front() == '#') return;
        const auto f = tabletext::tabFields(row);
        if (f.size() != 3)
            fail(source, line,
                 "expected 3 tab-separated fields (route, name, English label), got " +
                     std::to_string(f.size()));
        int route = -1;
        if (!tabletext::parseWhole(f[0], route) || route < 0 || route >= RouteTable::kRoutes)
            fail(source, line, "bad route \"" + std::string(f[0]) + "\"");
        // The number of labels read so far for a route is also the index of the city its next row
        // must name. Rows of different routes may therefore be mixed, while those of one route
        // must keep the table's order.
        auto& english = out.english_[static_cast<std::size_t>(route)];
        const auto& names = out.russian_[static_cast<std::size_t>(route)];
        // This must precede the name comparison, which would otherwise index past the last city.
        if (english.size() >= names.size())
            fail(source, line, "route " + std::to_string(route) + " has more rows than cities");
        if (f[1] != names[english.size()])
            fail(source, line,
                 "\"" + std::string(f[1]) + "\" is not city " + std::to_string(english.size()) +
                     " of route " + std::to_string(route) + " (\"" + names[english.size()] + "\")");
        if (f[2].empty()) fail(source, line, "empty English label");
        english.emplace_back(f[2]);
    });
    // A route with too few rows shows only once the whole text is read. After this check both
    // lists of a route have the same length, which route() relies on.
    for (int r = 0; r < RouteTable::kRoutes; ++r) {
        const std::size_t have = out.english_[static_cast<std::size_t>(r)].size(),
                          want = out.russian_[static_cast<std::size_t>(r)].size();
        if (have != want)
            fail(source, 0,
                 "route " + std::to_string(r) + " has " + std::to_string(have) + " labels for " +
                     std::to_string(want) + " cities");
    }
    return out;
}

const std::string& RouteLabels::label(int route, int city, int lang) const {
    // Lets a missing city return a reference that stays valid, not one to a temporary.
    static const std::string none;
    // A route out of range is clamped to the nearest one, while a city out of range gives the
    // empty string. Any language that clampLang does not turn into Russian reads the English list.
    const auto& list = (TextTable::clampLang(lang) == TextTable::kRussian
                            ? russian_
                            : english_)[static_cast<std::size_t>(RouteTable::clampRoute(route))];
    return city >= 0 && city < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(city)] : none;
}

std::vector<std::string> RouteLabels::route(int route, int lang) const {
    const int n = static_cast<int>(russian_[static_cast<std::size_t>(RouteTable::clampRoute(route))].size());
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(label(route, i, lang));
    return out;
}

}  // namespace game
