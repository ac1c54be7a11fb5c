// The nickname filter: analogue tables, pattern building, the word list files, and matching with PCRE2.
//
// Sections: analogue tables | UTF-8 | joining and patterns | word lists | compiled patterns | checks
#include "game/core/filter.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "engine/Engine.h"
#include "game/core/StationTable.h"
#include "game/core/TableText.h"

namespace game {

// --- analogue tables -------------------------------------------------------------------------------

const std::array<std::u32string_view, 33> filter::mass_analog_simv = {
    U"аa@",    // а
    U"б6b",    // б
    U"вbv",    // в
    U"гrg",    // г
    U"дdg",    // д
    U"еeё",    // е
    U"ёеe",    // ё (then the Cyrillic е)
    U"ж",      // ж
    U"з3z",    // з
    U"иui",    // и
    U"йuyi",   // й
    U"кk",     // к
    U"лlji",   // л
    U"мm",     // м
    U"нhn",    // н
    U"оo0",    // о
    U"пnp",    // п
    U"рrp",    // р
    U"сcs",    // с
    U"тmt",    // т
    U"уyu",    // у
    U"фf",     // ф
    U"хxhкk",  // х (the fourth is the Cyrillic к)
    U"цc",     // ц
    U"ч4",     // ч
    U"ш",      // ш
    U"щ",      // щ
    U"ьb",     // ь
    U"ы",      // ы
    U"ъ",      // ъ
    U"эеe",    // э (then the Cyrillic е)
    U"ю",      // ю
    U"я",      // я
};

namespace {

using Sv = std::string_view;

constexpr Sv kDublZh[] = {"zh", R"(\*)"};
constexpr Sv kDublK[] = {R"(i\{)", R"(\|\{)"};
constexpr Sv kDublH[] = {R"(\}\{)"};
constexpr Sv kDublTs[] = {"u,"};
constexpr Sv kDublCh[] = {"ch"};
constexpr Sv kDublSh[] = {"sh"};
constexpr Sv kDublSch[] = {"sch"};
constexpr Sv kDublY[] = {"bi"};
constexpr Sv kDublYu[] = {"io"};
constexpr Sv kDublYa[] = {"ya"};

constexpr Sv kEngA[] = {"a", "4", "@", R"(\(L)", R"(/\\)", "д"};
constexpr Sv kEngB[] = {"b", "8", R"(\|3)", "13", "j3", "i3"};
constexpr Sv kEngC[] = {"c", R"(\()", R"(\[)", "<"};
constexpr Sv kEngD[] = {"d"};
constexpr Sv kEngE[] = {"e", "3", R"(\&)"};
constexpr Sv kEngF[] = {"f", "ph", "ƒ", "v"};
constexpr Sv kEngG[] = {"g", "6", R"(\&)", "9"};
constexpr Sv kEngH[] = {"h", R"(\#)", R"(\}\{)"};
constexpr Sv kEngI[] = {"i", "1", "!", "l"};
constexpr Sv kEngJ[] = {"j", R"(\])"};
constexpr Sv kEngK[] = {"k", R"(1\<)", R"(\|\<)", "1c"};
constexpr Sv kEngL[] = {"l", "1", "2", "7"};
constexpr Sv kEngM[] = {"m", "nn"};
constexpr Sv kEngN[] = {"n", R"(\№)"};
constexpr Sv kEngO[] = {"o", "0", R"(\(\))"};
constexpr Sv kEngP[] = {"p", "9"};
constexpr Sv kEngQ[] = {"q", "0_", R"(\&)", "2"};
constexpr Sv kEngR[] = {"r", "i2", "lz", "12"};
constexpr Sv kEngS[] = {"s", "5", "2", R"(\$)"};
constexpr Sv kEngT[] = {"t", "7", R"(\\+)"};
constexpr Sv kEngU[] = {"u", "v"};
constexpr Sv kEngV[] = {"v", R"(\\\/)"};
constexpr Sv kEngW[] = {"w", "uu", "2u"};
constexpr Sv kEngX[] = {"x", R"(\>\<)", R"(\)\()", R"(\}\{)"};
constexpr Sv kEngY[] = {"y", "j", "7", "ч"};
constexpr Sv kEngZ[] = {"z", "2", "s", "7_"};

}  // namespace

const std::array<std::span<const std::string_view>, 10> filter::mass_analog_dubl_simv = {
    kDublZh, kDublK, kDublH, kDublTs, kDublCh, kDublSh, kDublSch, kDublY, kDublYu, kDublYa,
};

const std::array<std::span<const std::string_view>, 26> filter::mass_analog_engl = {
    kEngA, kEngB, kEngC, kEngD, kEngE, kEngF, kEngG, kEngH, kEngI, kEngJ, kEngK, kEngL, kEngM,
    kEngN, kEngO, kEngP, kEngQ, kEngR, kEngS, kEngT, kEngU, kEngV, kEngW, kEngX, kEngY, kEngZ,
};

// --- UTF-8 -----------------------------------------------------------------------------------------

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Strict decoding (no overlong forms, surrogates or values past U+10FFFF); false on a bad sequence.
bool decodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1, c = b0 & 0x1Fu, min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2, c = b0 & 0x0Fu, min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3, c = b0 & 0x07u, min = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3Fu);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

// --- joining and patterns --------------------------------------------------------------------------

std::string filter::perebor(std::u32string_view simv_podstav, bool uslili) {
    std::string out;
    for (std::size_t i = 0; i < simv_podstav.size(); ++i) {
        if (uslili && i > 0) out += '|';
        appendUtf8(out, simv_podstav[i]);
    }
    return out;
}

std::string filter::perebor(std::span<const std::string_view> simv_podstav_str, bool uslili) {
    std::string out;
    for (const std::string_view s : simv_podstav_str) {
        if (uslili) out += '|';
        out += s;
    }
    return out;
}

std::string filter::pereborEng(std::span<const std::string_view> simv_podstav_str, bool uslili) {
    std::string out;
    for (std::size_t i = 0; i < simv_podstav_str.size(); ++i) {
        if (uslili && i > 0) out += '|';
        out += simv_podstav_str[i];
    }
    return out;
}

namespace {

// The frame both pattern kinds share; `letter(c, first)` gives a character's analogues, or nothing
// for a character the tables lack (in a later position that leaves "[" right before "]", which the
// matcher reads as a literal "]" opening a class that merges with the next one).
template <typename Letter>
std::string buildPattern(const std::u32string& w, Letter letter) {
    std::string out = R"((?:|\w)((?:)";
    const std::size_t n = w.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (j == 1) out += R"()\w*[)";
        if (j >= 2) out += R"(]\w*[)";
        out += letter(w[j], j == 0);
        if (j + 1 == n) out += R"(])(?:$|\w))";
    }
    return out;
}

std::u32string decodeLenient(const std::string& s) {
    std::u32string out;
    if (!decodeUtf8(s, out)) {
        // A word that is not UTF-8 has no letters in the tables; keep its length.
        out.assign(s.size(), U'\uFFFD');
    }
    return out;
}

std::string rusLetter(char32_t c, bool first) {
    std::string out;
    const std::size_t i = filter::mass_orig_simv.find(c);
    if (i == std::u32string_view::npos) return out;
    out += filter::perebor(filter::mass_analog_simv[i], first);
    const std::size_t d = filter::kDublLetters.find(c);
    if (d != std::u32string_view::npos) out += filter::perebor(filter::mass_analog_dubl_simv[d], first);
    return out;
}

std::string engLetter(char32_t c, bool first) {
    if (c >= 0x80) return {};
    const std::size_t i = filter::mass_eng_simv.find(static_cast<char>(c));
    if (i == std::string_view::npos) return {};
    return filter::pereborEng(filter::mass_analog_engl[i], first);
}

}  // namespace

std::string filter::patternRus(const std::string& word) {
    return buildPattern(decodeLenient(word), rusLetter);
}

std::string filter::patternEng(const std::string& word) {
    return buildPattern(decodeLenient(word), engLetter);
}

// --- word lists ------------------------------------------------------------------------------------

namespace {

[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    std::string msg = "word list " + source;
    if (line > 0) msg += ":" + std::to_string(line);
    throw FilterError(msg + ": " + what);
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file.string(), 0, "cannot open the file (--data DIR points the game at its tables)");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) fail(file.string(), 0, "read error");
    return ss.str();
}

bool isLatinOrDigit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

// `entryError` gives what is wrong with one entry, empty when it is in form.
template <typename Check>
std::vector<std::string> parseList(std::string_view text, const std::string& source, int count,
                                   Check entryError) {
    std::vector<std::string> out;
    tabletext::eachLine(text, [&](int lineNo, std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        std::u32string chars;
        if (!decodeUtf8(line, chars)) fail(source, lineNo, "the entry is not valid UTF-8");
        const std::string what = entryError(chars);
        if (!what.empty()) fail(source, lineNo, "entry \"" + std::string(line) + "\" " + what);
        out.emplace_back(line);
    });
    if (static_cast<int>(out.size()) != count)
        fail(source, 0, "has " + std::to_string(out.size()) + " entries, expected " + std::to_string(count));
    return out;
}

}  // namespace

std::vector<std::string> filter::parseRus(std::string_view text, const std::string& source) {
    return parseList(text, source, kRusCount, [](const std::u32string& w) -> std::string {
        if (w.size() < 3 || w.size() > 14) return "must have 3 to 14 letters";
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (mass_orig_simv.find(w[i]) != std::u32string_view::npos) continue;
            // A Latin letter or digit standing in for a Cyrillic one, never first or last.
            if (i > 0 && i + 1 < w.size() && isLatinOrDigit(w[i])) continue;
            return "must be lower-case Russian letters (a Latin letter or digit only inside)";
        }
        return {};
    });
}

std::vector<std::string> filter::parseEngl(std::string_view text, const std::string& source) {
    return parseList(text, source, kEnglCount, [](const std::u32string& w) -> std::string {
        if (w.size() < 3 || w.size() > 12) return "must have 3 to 12 letters";
        for (const char32_t c : w) {
            if (c < U'a' || c > U'z') return "must be lower-case Latin letters";
        }
        return {};
    });
}

std::vector<std::string> filter::loadRus(const std::filesystem::path& file) {
    return parseRus(readFile(file), file.string());
}

std::vector<std::string> filter::loadEngl(const std::filesystem::path& file) {
    return parseEngl(readFile(file), file.string());
}

// --- compiled patterns -----------------------------------------------------------------------------

namespace {

// Bounds on one pattern's search, so a text of any length is decided in bounded time: the "\w*"
// between letters backtracks quadratically over a long run of word characters.
constexpr std::uint32_t kMatchLimit = 100'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 4096;
constexpr std::size_t kJitStackMin = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

constexpr std::uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS;

std::string errorText(int code) {
    PCRE2_UCHAR buf[256];
    if (pcre2_get_error_message(code, buf, sizeof buf) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buf);
}

pcre2_code* compile(const std::string& pattern, const std::string& word) {
    int code = 0;
    PCRE2_SIZE at = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   kCompileOptions, &code, &at, nullptr);
    if (!re)
        throw FilterError("word list entry \"" + word + "\": its pattern does not compile at offset " +
                          std::to_string(at) + ": " + errorText(code));
    // Where the JIT is unavailable the interpreter runs the same pattern.
    (void)pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    return re;
}

// The per-thread state a search needs: limits, the JIT's stack and room for the match.
struct Matcher {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    pcre2_match_data* data = nullptr;

    Matcher() {
        context = pcre2_match_context_create(nullptr);
        stack = pcre2_jit_stack_create(kJitStackMin, kJitStackMax, nullptr);
        data = pcre2_match_data_create(1, nullptr);
        if (!context || !stack || !data) {
            release();
            throw std::bad_alloc();
        }
        pcre2_set_match_limit(context, kMatchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKiB);
        pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~Matcher() { release(); }
    void release() {
        pcre2_match_data_free(data);
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    static Matcher& forThisThread() {
        thread_local Matcher m;
        return m;
    }

    // > 0 matched, 0 no match, < 0 the PCRE2 error that stopped the search.
    int search(const pcre2_code* re, std::string_view text, std::uint32_t options) {
        const int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, options,
                                   data, context);
        if (rc >= 0) return 1;  // 0 only says the room for captures was short
        if (rc == PCRE2_ERROR_NOMATCH) return 0;
        return rc;
    }
};

void warn(const std::string& line) {
    if (engine::Engine* e = engine::Engine::current())
        e->log().warning(line);
    else
        std::cerr << "warning: " << line << '\n';
}

void note(const std::string& line) {
    if (engine::Engine* e = engine::Engine::current()) e->log().info(line);
}

// The fast path. A word's pattern can only match where its first letter's alternatives match, so one
// search for those alternatives (shared by every word with that first letter) rules out the whole
// group when it fails. On such a text the word's search would stop at the first letter everywhere,
// cheaply and with no limit in reach, so skipping it changes no answer; longer texts, where that
// argument would need the limits' exact accounting, take the plain path.
constexpr std::size_t kProbeMaxBytes = 4096;

}  // namespace

struct filter::Compiled {
    // One pattern per entry: the Russian list, then the English one, in list order.
    std::vector<pcre2_code*> words;
    // Each word's first-letter group, and one search per group for its alternatives alone.
    std::vector<std::size_t> group;
    std::vector<pcre2_code*> probes;
    // The empty pattern: a search with it checks the text's UTF-8 the way PCRE2 reads it.
    pcre2_code* utf8Check = nullptr;

    ~Compiled() {
        for (pcre2_code* re : words) pcre2_code_free(re);
        for (pcre2_code* re : probes) pcre2_code_free(re);
        pcre2_code_free(utf8Check);
    }
};

filter::filter(std::vector<std::string> rus, std::vector<std::string> engl)
    : rus_mat_(std::move(rus)), engl_mat_(std::move(engl)) {}

const filter::Compiled& filter::compiled() const {
    // Compiling (and JIT-compiling) 465 patterns is most of the filter's cost: only a run that checks a
    // name pays it. A compile that throws leaves the flag unset, so the next check tries again.
    std::call_once(compiledOnce_, [this] {
        auto c = std::make_unique<Compiled>();
        std::map<std::string, std::size_t> groups;
        const auto add = [&](const std::string& w, const std::string& pattern, const std::string& first) {
            c->words.push_back(compile(pattern, w));
            const auto [it, fresh] = groups.try_emplace(first, c->probes.size());
            if (fresh) c->probes.push_back(compile("(?:" + first + ")", w));
            c->group.push_back(it->second);
        };
        for (const std::string& w : rus_mat_) add(w, patternRus(w), rusLetter(decodeLenient(w).at(0), true));
        for (const std::string& w : engl_mat_) add(w, patternEng(w), engLetter(decodeLenient(w).at(0), true));
        c->utf8Check = compile("", "");
        compiled_ = std::move(c);
    });
    return *compiled_;
}

filter::~filter() = default;

const filter& filter::instance() {
    // Constant once built, so one copy per process serves every engine and thread.
    static const filter f = [] {
        std::vector<std::string> rus = loadRus(StationTable::dataDir() / kRusFileName);
        return filter(std::move(rus), loadEngl(StationTable::dataDir() / kEnglFileName));
    }();
    return f;
}

// --- checks ----------------------------------------------------------------------------------------

namespace {

bool validUtf8(Matcher& m, const pcre2_code* check, const std::string& t) {
    const int rc = m.search(check, t, 0);
    if (rc >= 0) return true;
    warn("filter: refused a nickname that is not valid UTF-8 (" + errorText(rc) + ")");
    return false;
}

}  // namespace

bool filter::refused(std::size_t index, int rc, const std::string& t) const {
    const std::size_t rusCount = rus_mat_.size();
    const std::string& word = index < rusCount ? rus_mat_[index] : engl_mat_[index - rusCount];
    if (rc > 0) {
        note("filter: nickname refused, it holds \"" + word + "\"");
    } else {
        warn("filter: refused a nickname of " + std::to_string(t.size()) +
             " bytes unchecked, the search for \"" + word + "\" stopped: " + errorText(rc));
    }
    return false;
}

bool filter::getRecenzPerWord(const std::string& t) {
    const filter& f = instance();
    const Compiled& c = f.compiled();
    Matcher& m = Matcher::forThisThread();
    if (!validUtf8(m, c.utf8Check, t)) return false;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
        const int rc = m.search(c.words[i], t, PCRE2_NO_UTF_CHECK);
        if (rc != 0) return f.refused(i, rc, t);
    }
    return true;
}

bool filter::getRecenz(const std::string& t) {
    const filter& f = instance();
    if (t.size() > kProbeMaxBytes) return getRecenzPerWord(t);
    const Compiled& c = f.compiled();
    Matcher& m = Matcher::forThisThread();
    if (!validUtf8(m, c.utf8Check, t)) return false;
    // Per group: 0 not searched yet, 1 its first letter occurs, 2 it does not.
    std::vector<std::uint8_t> present(c.probes.size(), 0);
    for (std::size_t i = 0; i < c.words.size(); ++i) {
        std::uint8_t& p = present[c.group[i]];
        if (p == 0) p = m.search(c.probes[c.group[i]], t, PCRE2_NO_UTF_CHECK) == 0 ? 2 : 1;
        if (p == 2) continue;
        const int rc = m.search(c.words[i], t, PCRE2_NO_UTF_CHECK);
        if (rc != 0) return f.refused(i, rc, t);
    }
    return true;
}

}  // namespace game
