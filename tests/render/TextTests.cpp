// Text handling that runs without fonts: UTF-8 decoding and repair, and line breaking.
#include <gtest/gtest.h>

#include "render/TextLayout.h"
#include "render/Utf8.h"

using render::TextLayout;
using render::Utf8;

TEST(Utf8, DecodesLatinCyrillicAndSymbols) {
    EXPECT_EQ(Utf8::decode("Zx"), std::u32string(U"Zx"));
    EXPECT_EQ(Utf8::decode("Собирай"), std::u32string(U"Собирай"));
    EXPECT_EQ(Utf8::decode("×3 ★ 🚀"), std::u32string(U"×3 ★ 🚀"));
    // Length counts code points, not bytes: twelve Cyrillic letters of two bytes each, a comma and
    // a space make 14, not 26.
    EXPECT_EQ(Utf8::length("Москва, Россия"), 14u);
    EXPECT_EQ(Utf8::encode(U"Ёлка ×2"), "Ёлка ×2");
}

TEST(Utf8, RepairsMalformedBytesAndNeverStalls) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Each byte that cannot be part of a valid sequence becomes its own U+FFFD, so the four bytes
    // above U+10FFFF give four marks, and decoding goes on at the very next byte.
    const Case cases[] = {
        {"ok", "ok"},
        {"\xFF", r},                          // never a lead byte
        {"a\xD0", "a" + r},                   // truncated two-byte sequence
        {"\xC0\xAF", r + r},                  // overlong '/'
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xD0\x9F\x80", "П" + r},            // stray continuation byte
        {"\xEF\xBF\xBD", r},                  // a real U+FFFD stays as it is
    };
    for (const Case& c : cases) {
        // A failure prints the input's length, as the malformed bytes themselves would not print
        // well.
        EXPECT_EQ(Utf8::sanitize(c.in), c.out) << c.in.size();
        EXPECT_TRUE(Utf8::isValid(Utf8::sanitize(c.in)));
        // Repairing twice must change nothing more, so text can pass through sanitize again
        // without harm.
        EXPECT_EQ(Utf8::sanitize(Utf8::sanitize(c.in)), Utf8::sanitize(c.in));
    }
    EXPECT_FALSE(Utf8::isValid("\xD0"));
    EXPECT_TRUE(Utf8::isValid("Звук"));
}

TEST(Utf8, BoundariesFallBetweenCodePoints) {
    auto b = Utf8::boundaries("aЖ€🚀");
    // The characters take 1, 2, 3 and 4 bytes, so they start at 0, 1, 3 and 6; the final 10 is the
    // end of the text. Empty text still has one boundary, at 0.
    EXPECT_EQ(b, (std::vector<std::size_t>{0, 1, 3, 6, 10}));
    EXPECT_EQ(Utf8::boundaries(""), std::vector<std::size_t>{0});
}

namespace {
// Every code point is 10 pixels wide.
float fixedWidth(std::string_view s) {
    // Stands in for a font, so the expected breaks can be counted by hand.
    return 10.0f * static_cast<float>(Utf8::length(s));
}
}  // namespace

TEST(TextLayout, WrapsAtSpacesNewlinesAndInsideOverlongWords) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // At 110, "lit stations" needs 120 and is split; at 120 it stays whole, so a line may fill the
    // width exactly. The space at a break is dropped, a word wider than the box is cut between
    // code points, a width of 0 turns wrapping off, and empty text still gives one empty line.
    const Case cases[] = {
        {"short", 100, {"short"}},
        {"Collect coins from lit stations", 110, {"Collect", "coins from", "lit", "stations"}},
        {"Collect coins from lit stations", 120, {"Collect", "coins from", "lit stations"}},
        {"Собирай монеты с горящих станций", 150, {"Собирай монеты", "с горящих", "станций"}},
        {"one\ntwo three", 1000, {"one", "two three"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"ЖЖЖЖЖЖ end", 30, {"ЖЖЖ", "ЖЖЖ", "end"}},
        {"no wrap at all here", 0, {"no wrap at all here"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::wrap(c.text, c.width, fixedWidth), c.lines) << c.text;
}

TEST(TextLayout, AlignsLinesInTheirBox) {
    // The box starts at 100 and is 200 wide, leaving 150 beside a line of 50. Mode 0 puts none of
    // that before the line, mode 1 half, giving 175, and mode 2 all of it, giving 250.
    EXPECT_FLOAT_EQ(TextLayout::alignX(0, 100, 200, 50), 100);
    EXPECT_FLOAT_EQ(TextLayout::alignX(1, 100, 200, 50), 175);
    EXPECT_FLOAT_EQ(TextLayout::alignX(2, 100, 200, 50), 250);
}
