/*
 * Walks UTF-8 text one code point at a time and writes code points back as bytes. Decoding,
 * checking, repairing, counting and finding boundaries all loop on next until its position reaches
 * the end, so they agree on where a code point starts. append is the reverse step, shared by
 * encode and sanitize.
 */
#include "render/Utf8.h"

namespace render {

// The caller must keep pos below s.size(), since the first byte is read without a check.
char32_t Utf8::next(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int len = 0;
    char32_t cp = 0;
    // The smallest value that needs this length. C0 80 decodes to 0, below 0x80, so it is refused
    // as overlong.
    char32_t minimum = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end is repaired byte by byte: a final E2 82 gives two U+FFFD.
    if (pos + static_cast<std::size_t>(len) > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < len; ++i) {
        const unsigned char cc = byte(pos + static_cast<std::size_t>(i));
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: E2
        // 41 gives U+FFFD, then 'A'.
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += static_cast<std::size_t>(len);
    return cp;
}

std::u32string Utf8::decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out.push_back(next(s, i));
    return out;
}

void Utf8::append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // For example 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::encode(const std::u32string& cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) append(out, cp);
    return out;
}

bool Utf8::isValid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t before = i;
        if (next(s, i) == kReplacement) {
            // A literal U+FFFD in the text is valid; a repaired byte advances by exactly one.
            if (i - before != 3) return false;
        }
    }
    return true;
}

std::string Utf8::sanitize(std::string_view s) {
    if (isValid(s)) return std::string(s);
    std::string out;
    // A repaired byte grows from one to three, so the spare 8 covers four of them before the
    // string must grow.
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) append(out, next(s, i));
    return out;
}

std::size_t Utf8::length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) next(s, i);
    return n;
}

std::vector<std::size_t> Utf8::boundaries(std::string_view s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < s.size();) {
        out.push_back(i);
        next(s, i);
    }
    // The end is added even for empty text, so n code points give n + 1 offsets.
    out.push_back(s.size());
    return out;
}

}  // namespace render
