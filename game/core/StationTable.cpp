// Parsing of the station table file. Format: '#' comment lines, blank lines, and kCount rows
// "index px py pz ex ey ez" with the indices 0..812 in order.
#include "game/core/StationTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "game/core/TableText.h"
#include "platform/ShareDirectory.h"

namespace game {

namespace {

// Guards both the override and the loaded flag below. It is not recursive, so no caller may hold
// it while calling dataDir().
std::mutex& dirMutex() {
    static std::mutex m;
    return m;
}
std::optional<std::filesystem::path>& dirOverride() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}
bool& loaded() {
    static bool flag = false;
    return flag;
}

[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    std::string msg = "station table " + source;
    if (line > 0) msg += ":" + std::to_string(line);
    throw StationTableError(msg + ": " + what);
}

using tabletext::parseWhole;

}  // namespace

void StationTable::setDataDir(const std::filesystem::path& dir) {
    const std::lock_guard lock(dirMutex());
    if (loaded()) throw std::logic_error("StationTable::setDataDir after the station table was loaded");
    dirOverride() = dir;
}

std::filesystem::path StationTable::dataDir() {
    const std::lock_guard lock(dirMutex());
    // The copy is made while the lock is held, so a later setDataDir() cannot change it under the
    // caller.
    if (dirOverride()) return *dirOverride();
    return platform::ShareDirectory::defaultPath();
}

const StationTable& StationTable::instance() {
    // Constant data, so one copy per process serves every engine running in it.
    static const StationTable table = [] {
        // The lock is taken only after load(), since dataDir() locks the same mutex and would
        // deadlock. If load() throws, the flag stays false and the static stays uninitialised, so
        // the next call tries again and setDataDir() is still accepted.
        StationTable t = load(dataDir() / kFileName);
        const std::lock_guard lock(dirMutex());
        loaded() = true;
        return t;
    }();
    return table;
}

StationTable StationTable::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file.string(), 0, "cannot open the file (--data DIR points the game at its tables)");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) fail(file.string(), 0, "read error");
    return parse(ss.str(), file.string());
}

StationTable StationTable::parse(std::string_view text, const std::string& source) {
    StationTable t;
    int rows = 0;
    tabletext::eachLine(text, [&](int lineNo, std::string_view line) {
        const std::vector<std::string_view> f = tabletext::words(line);
        // words() returns no empty word, so front() has a character to read; a '#' after leading
        // spaces still starts a comment.
        if (f.empty() || f[0].front() == '#') return;
        if (f.size() != 7)
            fail(source, lineNo,
                 "expected 7 fields (index, 3 position, 3 angles), got " + std::to_string(f.size()));
        int index = -1;
        if (!parseWhole(f[0], index)) fail(source, lineNo, "bad index \"" + std::string(f[0]) + "\"");
        // `rows` counts the rows stored so far, so a gap, a repeat or a swapped row fails here:
        // after rows 0 and 1, an index of 3 is refused.
        if (index != rows)
            fail(source, lineNo, "expected row " + std::to_string(rows) + ", got " + std::to_string(index));
        // A surplus row numbered 813 passes the order check, so it must be stopped here, before it
        // is written past the arrays.
        if (rows >= kCount) fail(source, lineNo, "more than " + std::to_string(kCount) + " rows");
        float v[6];
        for (std::size_t k = 0; k < 6; ++k) {
            // from_chars also accepts "inf" and "nan"; the range test below skips positions and
            // lets NaN through.
            if (!parseWhole(f[k + 1], v[k]) || !std::isfinite(v[k])) {
                fail(source, lineNo, "bad number \"" + std::string(f[k + 1]) + "\"");
            }
        }
        for (std::size_t k = 3; k < 6; ++k) {
            if (v[k] < 0.0f || v[k] >= 360.0f) fail(source, lineNo, "angle outside [0, 360)");
        }
        t.posN_[static_cast<std::size_t>(rows)] = glm::vec3(v[0], v[1], v[2]);
        t.rotN_[static_cast<std::size_t>(rows)] = glm::vec3(v[3], v[4], v[5]);
        ++rows;
    });
    if (rows != kCount)
        fail(source, 0, "has " + std::to_string(rows) + " rows, expected " + std::to_string(kCount));
    return t;
}

std::string litStations(std::span<const int> sost, std::span<const int> position, int count, bool withSlot) {
    std::string lit;
    // The shorter span also bounds the loop, and a negative count gives an empty string. With sost
    // {1, 0, 1} and position {5, 9, 120}, a count of 3 gives "5 120", or "0:5 2:120" with slots.
    const int n = std::min(count, static_cast<int>(std::min(sost.size(), position.size())));
    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (sost[s] != 1) continue;
        if (!lit.empty()) lit += ' ';
        if (withSlot) lit += std::to_string(i) + ":";
        lit += std::to_string(position[s]);
    }
    return lit;
}

}  // namespace game
