// What the loaders of the fixed tables share: walking a file's lines (numbered from 1, a trailing CR
// dropped, so files saved on Windows read the same), splitting a line into words or tab fields, and
// reading a number that must fill its whole field.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <vector>

namespace game::tabletext {

// Calls fn(lineNo, line) for every line of `text`, blank ones and comments included: each table has its
// own rule for those.
template <class Fn>
void eachLine(std::string_view text, Fn fn) {
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        fn(lineNo, line);
    }
}

// The words of a line, separated by runs of spaces, tabs and carriage returns.
inline std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < s.size()) {
        while (i < s.size() && space(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !space(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The fields of a line, one per tab: empty fields are kept, so a line with n tabs has n + 1 fields.
inline std::vector<std::string_view> tabFields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = s.find('\t', start);
        if (tab == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, tab - start));
        start = tab + 1;
    }
}

// A number that is the whole of `s` (no sign prefix '+', no spaces, nothing after it).
template <typename T>
bool parseWhole(std::string_view s, T& value) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

}  // namespace game::tabletext
