/*
 * Cuts a text at its newlines and hands each paragraph to a greedy wrapper, which appends finished
 * lines to one shared list. Widths come from the caller's measure, taken on whole candidate lines
 * and not summed word by word, so spaces and kerning count as they will be drawn.
 */
#include "render/TextLayout.h"

#include "render/Utf8.h"

namespace render {

namespace {

// Splits one paragraph (no newlines) into lines.
void wrapParagraph(std::string_view para, float maxWidth, const TextLayout::Measure& measure,
                   std::vector<std::string>& out) {
    // A paragraph that fits is kept as it stands, with its leading and trailing spaces.
    if (maxWidth <= 0 || measure(para) <= maxWidth) {
        out.emplace_back(para);
        return;
    }
    std::string line;
    std::size_t i = 0;
    while (i < para.size()) {
        // Next word with the spaces before it.
        std::size_t start = i;
        while (i < para.size() && para[i] == ' ') ++i;
        std::size_t wordStart = i;
        while (i < para.size() && para[i] != ' ') ++i;
        std::string_view spaces = para.substr(start, wordStart - start);
        std::string_view word = para.substr(wordStart, i - wordStart);
        if (word.empty()) break;  // trailing spaces are dropped

        // Spaces survive between two words on a line but are dropped where a line begins.
        std::string candidate =
            line.empty() ? std::string(word) : line + std::string(spaces) + std::string(word);
        if (measure(candidate) <= maxWidth) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) {
            out.push_back(line);
            line.clear();
        }
        if (measure(word) <= maxWidth) {
            line = std::string(word);
            continue;
        }
        // A word wider than the box: break it between code points, at least one per line.
        auto cuts = Utf8::boundaries(word);
        std::size_t from = 0;
        // Takes as many code points as fit, but at least one, so the loop moves on even when a
        // single one is too wide. Four characters of 10 pixels in a box of 25 give a finished
        // piece of two, and the other two stay in the open line.
        while (from + 1 < cuts.size()) {
            std::size_t to = from + 1;
            while (to + 1 < cuts.size() &&
                   measure(word.substr(cuts[from], cuts[to + 1] - cuts[from])) <= maxWidth)
                ++to;
            std::string piece(word.substr(cuts[from], cuts[to] - cuts[from]));
            if (to + 1 < cuts.size()) {
                out.push_back(piece);
            } else {
                line = piece;  // the word's tail may share its line with what follows
            }
            from = to;
        }
    }
    if (!line.empty()) out.push_back(line);
}

}  // namespace

std::vector<std::string> TextLayout::wrap(std::string_view text, float maxWidth, const Measure& measure) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        wrapParagraph(para, maxWidth, measure, out);
        if (nl == std::string_view::npos) break;
        // A newline at the very end leaves an empty paragraph, which still goes through the
        // wrapper.
        start = nl + 1;
    }
    return out;
}

float TextLayout::alignX(int align, float boxX, float boxW, float lineWidth) {
    // A line wider than the box makes the difference negative: centred it sticks out equally on
    // both sides, right-aligned only on the left.
    if (align == 1) return boxX + (boxW - lineWidth) * 0.5f;
    if (align == 2) return boxX + boxW - lineWidth;
    return boxX;
}

}  // namespace render
