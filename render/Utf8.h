// UTF-8 helpers for text drawing: decoding to code points, repairing bad bytes (text can come from
// stored values or the network), and code-point boundaries for line breaking and the caret.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace render {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes one code point at `pos`, advancing it. Malformed, overlong or surrogate sequences give
    // U+FFFD and advance by one byte, so decoding always makes progress.
    static char32_t next(std::string_view s, std::size_t& pos);
    static std::u32string decode(std::string_view s);
    static void append(std::string& out, char32_t cp);
    static std::string encode(const std::u32string& cps);
    // The same text with every malformed byte replaced by U+FFFD (valid text comes back unchanged).
    static std::string sanitize(std::string_view s);
    static bool isValid(std::string_view s);
    static std::size_t length(std::string_view s);
    // Byte offsets where each code point starts, plus the end.
    static std::vector<std::size_t> boundaries(std::string_view s);
};

}  // namespace render
