// The texts of every scene in English and Russian (data/texts.tsv), loaded once and shared read-only,
// and the language choice every scene's text component makes when it starts.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class SettingsStore;
class SystemServices;
}  // namespace platform

namespace game {

// A missing or malformed text file, or a text a component needs that the file lacks: a setup problem.
class TextTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextTable {
public:
    static constexpr const char* kFileName = "texts.tsv";
    static constexpr int kEnglish = 0;
    static constexpr int kRussian = 1;
    static constexpr int kLanguageCount = 2;

    // One table entry: index 0 English, 1 Russian.
    using Pair = std::array<std::string, kLanguageCount>;
    using LogFn = std::function<void(const std::string&)>;

    // The shared table, read on first use from the data directory (the station table's). Throws
    // TextTableError.
    static const TextTable& instance();

    static TextTable load(const std::filesystem::path& file);
    // The file format from text; `source` names it in error messages.
    static TextTable parse(std::string_view text, const std::string& source);

    bool has(const std::string& component, const std::string& table) const;
    // Throws TextTableError naming the component and table when the entry is missing.
    const Pair& pair(const std::string& component, const std::string& table) const;
    // The numbered entries table.0 .. table.(count - 1).
    std::vector<Pair> list(const std::string& component, const std::string& table, int count) const;
    std::size_t size() const { return entries_.size(); }

    // A language index kept to 0..1: a stray index must not crash a table lookup.
    static constexpr int clampLang(int lang) { return lang <= kEnglish ? kEnglish : kRussian; }
    // The entry of a language index.
    static const std::string& pick(const Pair& p, int lang) {
        return p[static_cast<std::size_t>(clampLang(lang))];
    }

    // The language of a text component at its scene's start: a stored "lang" wins (clamped into 0..1
    // with a log line when tampered with); without one, a Russian system language gives 1, anything
    // else the component's preset, and the result is stored at once.
    static int chooseLang(platform::SettingsStore* store, const platform::SystemServices* system, int preset,
                          const LogFn& log = {});
    // Stores a language switch; the index is clamped into 0..1.
    static int storeLang(platform::SettingsStore* store, int lang);

private:
    std::map<std::pair<std::string, std::string>, Pair> entries_;
};

}  // namespace game
