// Line breaking for UI texts: explicit newlines, then greedy word wrap against a width, breaking
// inside a word only when the word alone does not fit. Measuring is handed in, so it runs without fonts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

class TextLayout {
public:
    // Width in pixels of a run of text, as the font would draw it.
    using Measure = std::function<float(std::string_view)>;

    // Lines of valid UTF-8 `text`; maxWidth <= 0 means no wrapping.
    static std::vector<std::string> wrap(std::string_view text, float maxWidth, const Measure& measure);
    // Left edge of a line of `lineWidth` inside a box: 0 left, 1 centre, 2 right.
    static float alignX(int align, float boxX, float boxW, float lineWidth);
};

}  // namespace render
