// The nickname filter: a text is refused when it holds, loosely spelled (look-alike characters, letter
// combinations, extra letters between the letters, any case), a word of the Russian or English list.
// Each listed word becomes one regular expression built from the analogue tables below.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A missing or malformed word list, or a pattern that does not compile: a setup problem, the message
// names the file (and line).
class FilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class filter {
public:
    static constexpr int kRusCount = 305;
    static constexpr int kEnglCount = 160;
    static constexpr int kWordCount = kRusCount + kEnglCount;
    // Beside the other fixed tables (StationTable::dataDir()).
    static constexpr const char* kRusFileName = "filter/rus_mat.txt";
    static constexpr const char* kEnglFileName = "filter/engl_mat.txt";

    // Analogue tables. The strings are fragments of pattern text: their backslashes are escapes.
    static constexpr std::u32string_view mass_orig_simv = U"абвгдеёжзийклмнопрстуфхцчшщьыъэюя";
    static const std::array<std::u32string_view, 33> mass_analog_simv;
    // The letters that have multi-character analogues, and those analogues, in the same order.
    static constexpr std::u32string_view kDublLetters = U"жкхцчшщыюя";
    static const std::array<std::span<const std::string_view>, 10> mass_analog_dubl_simv;
    static constexpr std::string_view mass_eng_simv = "abcdefghijklmnopqrstuvwxyz";
    static const std::array<std::span<const std::string_view>, 26> mass_analog_engl;

    // True when `t` (UTF-8) may be used as a nickname. Invalid UTF-8, and a text too costly to examine,
    // are refused. Throws FilterError when the word lists cannot be loaded.
    static bool getRecenz(const std::string& t);
    // The same answer, testing each word's pattern on its own in list order; the reference for the
    // faster path getRecenz takes.
    static bool getRecenzPerWord(const std::string& t);

    // Joins analogues as alternatives ("a|b", `uslili` true) or as class members ("ab").
    static std::string perebor(std::u32string_view simv_podstav, bool uslili);
    // Multi-character analogues: as alternatives each one preceded by "|", as class members joined.
    static std::string perebor(std::span<const std::string_view> simv_podstav_str, bool uslili);
    static std::string pereborEng(std::span<const std::string_view> simv_podstav_str, bool uslili);

    // The pattern of one listed word: its first letter a group of alternatives, each later letter a
    // class, word characters allowed between them, and the end or a word character after the last.
    static std::string patternRus(const std::string& word);
    static std::string patternEng(const std::string& word);

    // Word list files: '#' comment lines, blank lines, one entry a line. Throw FilterError naming the
    // file and line.
    static std::vector<std::string> loadRus(const std::filesystem::path& file);
    static std::vector<std::string> loadEngl(const std::filesystem::path& file);
    static std::vector<std::string> parseRus(std::string_view text, const std::string& source);
    static std::vector<std::string> parseEngl(std::string_view text, const std::string& source);

    // The lists read from the data directory, once per process, on first use (the game loads it at
    // start-up, so a broken list stops the start); their patterns are compiled by the first check.
    // Throws FilterError.
    static const filter& instance();

    const std::vector<std::string>& rus_mat() const { return rus_mat_; }
    const std::vector<std::string>& engl_mat() const { return engl_mat_; }

    ~filter();
    filter(const filter&) = delete;
    filter& operator=(const filter&) = delete;

private:
    struct Compiled;
    const Compiled& compiled() const;
    filter(std::vector<std::string> rus, std::vector<std::string> engl);
    // Logs why the word at `index` refused `t` (`rc` > 0 a match, < 0 the search's error); false.
    bool refused(std::size_t index, int rc, const std::string& t) const;

    std::vector<std::string> rus_mat_;
    std::vector<std::string> engl_mat_;
    mutable std::once_flag compiledOnce_;
    mutable std::unique_ptr<Compiled> compiled_;
};

}  // namespace game
