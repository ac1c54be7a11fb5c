/*
 * Turns strings into rectangles of one coverage atlas. prepare cleans and wraps a text through
 * layout, then asks line for each raster, which renders with SDL_ttf, finds room through allocate
 * and queues the pixels until upload sends them to the texture. When room runs out, full_ stops
 * new lines for the rest of the frame, and the next beginFrame grows or restarts the atlas. A
 * generation counter tells the per-owner memos that what they remember was dropped. Each frame
 * therefore runs beginFrame, then the lookups, then upload before drawing.
 */
#include "render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "render/TextLayout.h"
#include "render/Utf8.h"

namespace render {

namespace {

// Clear pixels kept on each side of a line, so filtering at its edge does not pick up a neighbour
// in the atlas.
constexpr int kPad = 2;

// The text comes last, so a '|' inside it cannot be confused with the fixed prefix: "Hi" in bold
// at 24 pixels gives "24b|Hi".
std::string key(std::string_view text, int pixels, bool bold) {
    std::string k;
    k.reserve(text.size() + 8);
    k += std::to_string(pixels);
    k += bold ? 'b' : 'r';
    k += '|';
    k += text;
    return k;
}

}  // namespace

TextCache::TextCache() = default;

TextCache::~TextCache() {
    // Fonts have to be closed while SDL_ttf is still running, and the library is shut down only if
    // init was what started it.
    for (auto& [k, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
    if (ttfStarted_) TTF_Quit();
}

namespace {

// The file fontconfig gives for a pattern, only when it really is that family (fontconfig answers
// every pattern with some font).
std::string fontconfigFile(const char* pattern, const char* family) {
    std::string path;
#ifdef __EMSCRIPTEN__
    // The page has no fontconfig: the packed fonts are found by their Debian paths.
    (void)pattern;
    (void)family;
    return path;
#else
    if (!FcInit()) return path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return path;
    // Both substitutions have to be applied before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        FcChar8* found = nullptr;
        // The strings returned here belong to the match, so the path is copied before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(found), family) == 0)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
#endif
}

std::string existing(const char* file) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? std::string(file) : std::string();
}

}  // namespace

std::string TextCache::findFont(bool bold) {
    std::string path =
        fontconfigFile(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans:style=Book", "DejaVu Sans");
    // Debian's fonts-dejavu-core, should fontconfig not know it.
    if (path.empty())
        path = existing(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                             : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return path;
}

std::string TextCache::findGameFont(bool bold) {
    // Titles, buttons and numbers are set bold, in Play, a square-cut face that suits the
    // satellites; running text in Open Sans, which stays readable small. Both carry Cyrillic.
    std::string path = bold ? fontconfigFile("Play:style=Bold", "Play")
                            : fontconfigFile("Open Sans:style=Regular", "Open Sans");
    if (path.empty())
        path = existing(bold ? "/usr/share/fonts/truetype/play/Play-Bold.ttf"
                             : "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
    return path.empty() ? findFont(bold) : path;
}

bool TextCache::init(std::string& error) {
    regularPath_ = findGameFont(false);
    boldPath_ = findGameFont(true);
    if (regularPath_.empty()) {
        error = "no font found (install fonts-open-sans, fonts-play or fonts-dejavu-core)";
        return false;
    }
    // Equal paths are also the sign by which font() knows to embolden the regular face itself.
    if (boldPath_.empty()) boldPath_ = regularPath_;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    // A trial opening, so that an unreadable file is reported here; the opened font stays cached.
    if (!font(24, false)) {
        error = "cannot open " + regularPath_ + ": " + TTF_GetError();
        return false;
    }
    texture_.createR8(size_, size_);
    ready_ = true;
    return true;
}

// Sizes are clamped before the key is made, so all sizes above 200 share one font. The lowest bit
// of the key is the weight: 24 pixels gives 48 for regular and 49 for bold. A failed opening is
// stored as null too and is not tried again.
void* TextCache::font(int pixels, bool bold) {
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    int k = pixels * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(k);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixels);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (bold && boldPath_ == regularPath_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    fonts_[k] = f;
    return f;
}

float TextCache::measure(std::string_view text, int pixels, bool bold) {
    auto* f = static_cast<TTF_Font*>(font(pixels, bold));
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string s(text);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

int TextCache::lineSkip(int pixels, bool bold) {
    auto* f = static_cast<TTF_Font*>(font(pixels, bold));
    return f ? TTF_FontLineSkip(f) : pixels;
}

const TextCache::Layout& TextCache::layout(const std::string& text, int pixels, bool bold, float maxWidth) {
    std::string k = key(text, pixels, bold);
    k += '|';
    k += std::to_string(static_cast<int>(maxWidth));
    auto it = layouts_.find(k);
    if (it != layouts_.end()) return it->second;
    // A crude bound on memory: everything goes at once, which ends the life of references returned
    // earlier. The new generation makes each memo lay its text out again.
    if (layouts_.size() > 4000) {
        layouts_.clear();
        ++generation_;
    }
    Layout l;
    l.lines = TextLayout::wrap(text, maxWidth, [&](std::string_view s) { return measure(s, pixels, bold); });
    for (auto& line : l.lines) l.widths.push_back(measure(line, pixels, bold));
    l.lineSkip = lineSkip(pixels, bold);
    return layouts_.emplace(std::move(k), std::move(l)).first->second;
}

// Clearing lines_ leaves the raster pointers held by memos dangling; the generation bump is what
// keeps prepare from returning them. Pending pixels go as well, since their positions belong to
// the old packing.
void TextCache::reset() {
    ++generation_;
    lines_.clear();
    shelves_.clear();
    nextShelfY_ = 0;
    pending_.clear();
    full_ = false;
}

void TextCache::beginFrame() {
    if (full_) {
        // Grown while it can be, else started over; either way every line is made again.
        if (size_ < kAtlasSize) {
            // Texture coordinates are fractions of size_, so growing must be followed by the reset
            // below.
            size_ = std::min(size_ * 2, kAtlasSize);
            texture_.createR8(size_, size_);
        }
        reset();
    }
    // Forget owners not drawn for a while (texts that went away).
    if (++frame_ % 600 == 0)
        for (auto it = memos_.begin(); it != memos_.end();)
            it = frame_ - it->second.usedFrame > 600 ? memos_.erase(it) : std::next(it);
}

// The memo compares the raw text, so a hit skips sanitising, wrapping and every map lookup but the
// owner's. The reference returned lasts until the same owner is prepared again or its memo is
// erased.
const TextCache::Prepared& TextCache::prepare(const void* owner, const std::string& text, int pixels,
                                              bool bold, float maxWidth) {
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    Memo& m = memos_[owner];
    m.usedFrame = frame_;
    if (m.complete && m.generation == generation_ && m.pixels == pixels && m.bold == bold &&
        m.maxWidth == maxWidth && m.text == text)
        return m.prepared;
    m.text = text;
    m.pixels = pixels;
    m.bold = bold;
    m.maxWidth = maxWidth;
    const std::string clean = Utf8::sanitize(text);
    const Layout& l = layout(clean, pixels, bold, maxWidth);
    // Taken after layout(), which may itself empty its cache and bump the generation; an earlier
    // reading would make this fresh memo look stale.
    m.generation = generation_;
    m.prepared.lines = l.lines;
    m.prepared.widths = l.widths;
    m.prepared.lineSkip = l.lineSkip;
    m.prepared.rasters.clear();
    m.complete = true;
    for (const std::string& line : l.lines) {
        const Line* r = line.empty() ? nullptr : this->line(line, pixels, bold);
        if (!r && !line.empty()) m.complete = false;  // try again once the atlas has room
        m.prepared.rasters.push_back(r);
    }
    // A reset during this preparation invalidates what was just looked up.
    if (m.generation != generation_) m.complete = false;
    return m.prepared;
}

// Takes the first shelf with room whose height suits: one 40 high accepts heights 30 to 40, so low
// lines do not waste tall shelves. Otherwise a new shelf opens below the last. Sizes include the
// padding.
bool TextCache::allocate(int w, int h, int& x, int& y) {
    if (w > size_ || h > size_) return false;
    for (Shelf& s : shelves_)
        if (h <= s.height && h * 4 >= s.height * 3 && s.x + w <= size_) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    if (nextShelfY_ + h > size_) return false;
    shelves_.push_back({nextShelfY_, h, w});
    x = 0;
    y = nextShelfY_;
    nextShelfY_ += h;
    return true;
}

const TextCache::Line* TextCache::line(const std::string& text, int pixels, bool bold) {
    if (text.empty() || !ready_) return nullptr;
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    std::string k = key(text, pixels, bold);
    auto it = lines_.find(k);
    if (it != lines_.end()) return &it->second;
    // Tested after the lookup, so lines already cached still draw while the atlas is full.
    if (full_) return nullptr;
    auto* f = static_cast<TTF_Font*>(font(pixels, bold));
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    // A line longer than the largest atlas is cut; one that only outgrows this one waits for it to grow.
    const int w = std::min(argb->w, kAtlasSize - 2 * kPad), h = std::min(argb->h, kAtlasSize - 2 * kPad);
    int x = 0, y = 0;
    if (!allocate(w + 2 * kPad, h + 2 * kPad, x, y)) {
        // Full: keep drawing what is cached this frame, start the atlas over on the next.
        full_ = true;
        if (argb != s) SDL_FreeSurface(argb);
        SDL_FreeSurface(s);
        return nullptr;
    }
    Pending p{x, y, w + 2 * kPad, h + 2 * kPad, {}};
    // Starting from zero is what makes the border clear, as only the inner rectangle is written
    // below.
    p.coverage.assign(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h), 0);
    SDL_LockSurface(argb);
    for (int row = 0; row < h; ++row) {
        // Rows are stepped by pitch in bytes, because a surface may pad its rows beyond the
        // visible width.
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(row) * argb->pitch);
        std::uint8_t* dst = p.coverage.data() +
                            static_cast<std::size_t>(row + kPad) * static_cast<std::size_t>(p.w) +
                            static_cast<std::size_t>(kPad);
        // The text is rendered white, so its shape lies wholly in the alpha channel, the top byte
        // of ARGB8888.
        for (int col = 0; col < w; ++col) dst[col] = static_cast<std::uint8_t>(src[col] >> 24);
    }
    SDL_UnlockSurface(argb);
    if (argb != s) SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    pending_.push_back(std::move(p));
    const float inv = 1.0f / static_cast<float>(size_);
    Line l{static_cast<float>(x + kPad) * inv,
           static_cast<float>(y + kPad) * inv,
           static_cast<float>(x + kPad + w) * inv,
           static_cast<float>(y + kPad + h) * inv,
           w,
           h};
    // Map elements do not move on rehashing, so this pointer holds until reset() clears the lines.
    return &lines_.emplace(std::move(k), l).first->second;
}

// Needs the GL context, and has to run after the frame's last line() and before drawing, or new
// lines would sample texels not yet written.
void TextCache::upload() {
    for (const Pending& p : pending_) texture_.updateR8(p.x, p.y, p.w, p.h, p.coverage.data());
    pending_.clear();
}

}  // namespace render
