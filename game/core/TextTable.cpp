// Parsing of the text file. Format: '#' comment lines, blank lines, and rows of four tab-separated
// fields "component table English Russian" with the escapes \n, \t and \\.
#include "game/core/TextTable.h"

#include <fstream>
#include <sstream>

#include "game/core/PrefsKeys.h"
#include "game/core/StationTable.h"
#include "game/core/TableText.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

// Reads the bilingual texts into a map keyed by component and table name, and settles which
// language a scene starts in. The shared table comes through load, which reads the bytes, and
// parse, which splits each row and unescapes its two texts. A bad row throws out of the whole
// parse, so no half-filled table is handed on. The language functions keep no state here; their
// only memory is the settings store, which may be null.
[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    std::string msg = "text table " + source;
    if (line > 0) msg += ":" + std::to_string(line);
    throw TextTableError(msg + ": " + what);
}

// Runs on a field already cut out at the tabs, so an escaped tab inside a text is never taken for
// a separator. The four characters a\nb come out as three, with a real line break in the middle.
std::string unescape(std::string_view s, const std::string& source, int line) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // Must come before the ++i below, which would otherwise read past the end of the view.
        if (i + 1 >= s.size()) fail(source, line, "a text ends in a lone backslash");
        const char c = s[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == '\\')
            out += '\\';
        else
            fail(source, line, std::string("unknown escape \\") + c);
    }
    return out;
}

}  // namespace

// If load throws, the static stays unbuilt and the next call tries the file again.
const TextTable& TextTable::instance() {
    // Constant data, so one copy per process serves every engine running in it.
    static const TextTable table = load(StationTable::dataDir() / kFileName);
    return table;
}

TextTable TextTable::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file.string(), 0, "cannot open the file (--data DIR points the game at its tables)");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) fail(file.string(), 0, "read error");
    return parse(ss.str(), file.string());
}

TextTable TextTable::parse(std::string_view text, const std::string& source) {
    TextTable t;
    tabletext::eachLine(text, [&](int lineNo, std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        const std::vector<std::string_view> f = tabletext::tabFields(line);
        if (f.size() != 4)
            fail(source, lineNo,
                 "expected 4 tab-separated fields (component, table, English, Russian), got " +
                     std::to_string(f.size()));
        if (f[0].empty() || f[1].empty()) fail(source, lineNo, "empty component or table name");
        // The key copies its strings because the fields are views into the text, which load passes
        // as a temporary.
        auto key = std::make_pair(std::string(f[0]), std::string(f[1]));
        if (t.entries_.count(key)) fail(source, lineNo, "duplicate entry " + key.first + "." + key.second);
        t.entries_[key] = Pair{unescape(f[2], source, lineNo), unescape(f[3], source, lineNo)};
    });
    return t;
}

bool TextTable::has(const std::string& component, const std::string& table) const {
    return entries_.count({component, table}) != 0;
}

const TextTable::Pair& TextTable::pair(const std::string& component, const std::string& table) const {
    auto it = entries_.find({component, table});
    if (it == entries_.end()) throw TextTableError("text table has no entry " + component + " " + table);
    return it->second;
}

// A count of 3 for "tip" looks up tip.0, tip.1 and tip.2. A gap in the numbers throws through
// pair, and a count of zero or less gives an empty list.
std::vector<TextTable::Pair> TextTable::list(const std::string& component, const std::string& table,
                                             int count) const {
    std::vector<Pair> out;
    for (int i = 0; i < count; ++i) out.push_back(pair(component, table + "." + std::to_string(i)));
    return out;
}

int TextTable::chooseLang(platform::SettingsStore* store, const platform::SystemServices* system, int preset,
                          const LogFn& log) {
    int lang = clampLang(preset);
    if (store && store->hasKey(PrefsKeys::kLang)) {
        const int stored = store->getInt(PrefsKeys::kLang);
        if (stored == kEnglish || stored == kRussian) return stored;
        // A stored 5 becomes 1 and a stored -2 becomes 0. The store keeps the stray value, so the
        // next start logs it again unless storeLang has replaced it.
        lang = clampLang(stored);
        if (log)
            log("stored \"lang\" = " + std::to_string(stored) + " is out of range 0..1, using " +
                std::to_string(lang));
        return lang;
    }
    // Only Russian overrides the preset: a preset of 1 stays 1 on an English system.
    if (system && system->systemLanguage() == kRussian) lang = kRussian;
    if (store) store->setInt(PrefsKeys::kLang, lang);
    return lang;
}

// Returns the clamped index, so the caller can show the same language that was stored, even with
// no store.
int TextTable::storeLang(platform::SettingsStore* store, int lang) {
    const int l = clampLang(lang);
    if (store) store->setInt(PrefsKeys::kLang, l);
    return l;
}

}  // namespace game
