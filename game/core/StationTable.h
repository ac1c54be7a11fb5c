// The fixed table of 813 station places (`posN`) and their upright orientations (`rotN`, Euler angles in
// degrees), loaded once from data/stations.txt and shared read-only by every component that places
// stations, pick-ups or route towers.
#pragma once

#include <array>
#include <filesystem>
#include <glm/vec3.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

// A missing or malformed table file: a setup problem, the message names the file (and line).
class StationTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StationTable {
public:
    static constexpr int kCount = 813;
    static constexpr const char* kFileName = "stations.txt";

    using Table = std::array<glm::vec3, kCount>;

    // The shared table, read on first use from the data directory. Throws StationTableError.
    static const StationTable& instance();
    // Where instance() looks: beside the executable (platform::ShareDirectory) unless set beforehand
    // (the game's --data option).
    // Throws std::logic_error once the shared table has been loaded, as it could no longer take effect.
    static void setDataDir(const std::filesystem::path& dir);
    static std::filesystem::path dataDir();

    // Reads one table file. Throws StationTableError.
    static StationTable load(const std::filesystem::path& file);
    // The file format from text; `source` names it in error messages. Throws StationTableError.
    static StationTable parse(std::string_view text, const std::string& source);

    const Table& posN() const { return posN_; }
    const Table& rotN() const { return rotN_; }

    // Row access for indices that came from elsewhere (stored or received): clamped into the table.
    static constexpr int clampIndex(int index) {
        return index < 0 ? 0 : (index >= kCount ? kCount - 1 : index);
    }
    const glm::vec3& position(int index) const { return posN_[static_cast<std::size_t>(clampIndex(index))]; }
    const glm::vec3& rotation(int index) const { return rotN_[static_cast<std::size_t>(clampIndex(index))]; }

private:
    StationTable() = default;

    Table posN_{};
    Table rotN_{};
};

// The lit slots of a station pool for its dump, space-separated: each slot's table row, prefixed by the
// slot ("3:120") when `withSlot`.
std::string litStations(std::span<const int> sost, std::span<const int> position, int count, bool withSlot);

}  // namespace game
