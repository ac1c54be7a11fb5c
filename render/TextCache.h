// Text through SDL2_ttf in the game's two faces (found through fontconfig, DejaVu Sans standing in for
// either when it is missing): whole lines rasterised once per
// (text, pixel size, weight) into one coverage atlas and tinted when drawn, plus cached line breaking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/GlTexture.h"

namespace render {

class TextCache {
public:
    // The atlas starts small and doubles up to kAtlasSize when it runs full: a software renderer keeps
    // every texel in memory, and most runs never need the largest.
    static constexpr int kAtlasSize = 2048;
    static constexpr int kFirstAtlasSize = 1024;
    static constexpr int kMinPixels = 4;
    static constexpr int kMaxPixels = 200;

    struct Line {
        float u0, v0, u1, v1;
        int width, height;  // pixels
    };
    struct Layout {
        std::vector<std::string> lines;
        std::vector<float> widths;
        int lineSkip = 0;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the fonts and makes the atlas texture (needs a GL context). False with a reason.
    bool init(std::string& error);
    // The font files fontconfig picks for DejaVu Sans (empty when none is found).
    static std::string findFont(bool bold);
    // The game's faces: the display face for bold (titles, buttons, numbers), the text face for
    // regular; DejaVu Sans where one is missing, empty when that is missing too.
    static std::string findGameFont(bool bold);

    // A rasterised line of valid UTF-8 (sanitise first); null for empty text or a full atlas.
    const Line* line(const std::string& text, int pixels, bool bold);
    float measure(std::string_view text, int pixels, bool bold);
    int lineSkip(int pixels, bool bold);
    // Line breaking of a text against a width (0: none), cached.
    const Layout& layout(const std::string& text, int pixels, bool bold, float maxWidth);

    // A text laid out and rasterised for one owner (a UI text, a field, a floating name), remembered
    // so an unchanged text costs no allocation or lookup per frame. `text` may be malformed UTF-8.
    struct Prepared {
        std::vector<std::string> lines;
        std::vector<float> widths;
        std::vector<const Line*> rasters;  // null where the atlas was full
        int lineSkip = 0;
    };
    const Prepared& prepare(const void* owner, const std::string& text, int pixels, bool bold,
                            float maxWidth);

    // Once per frame, before any line(): starts over when the atlas ran full.
    void beginFrame();
    // Sends the new lines to the GPU.
    void upload();
    const GlTexture& texture() const { return texture_; }
    int atlasSize() const { return size_; }
    std::size_t cachedLines() const { return lines_.size(); }

private:
    void* font(int pixels, bool bold);  // TTF_Font*
    bool allocate(int w, int h, int& x, int& y);
    void reset();

    std::string regularPath_, boldPath_;
    std::unordered_map<int, void*> fonts_;  // key: pixels * 2 + bold
    std::unordered_map<std::string, Line> lines_;
    std::unordered_map<std::string, Layout> layouts_;
    struct Memo {
        std::string text;
        int pixels = 0;
        bool bold = false;
        float maxWidth = 0;
        std::uint64_t generation = 0;
        std::uint64_t usedFrame = 0;
        bool complete = false;
        Prepared prepared;
    };
    std::unordered_map<const void*, Memo> memos_;
    std::uint64_t generation_ = 1;  // bumped whenever cached lines or layouts are dropped
    std::uint64_t frame_ = 0;
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    // Lines rasterised since the last upload, each with its clear border. The atlas lives only on the
    // GPU: nothing samples outside a line's bordered rectangle, so a reset needs no clearing.
    struct Pending {
        int x, y, w, h;
        std::vector<std::uint8_t> coverage;
    };
    std::vector<Pending> pending_;
    int size_ = kFirstAtlasSize;
    bool ready_ = false;
    bool full_ = false;
    bool ttfStarted_ = false;
    GlTexture texture_;
};

}  // namespace render
