/*
 * Turns the enabled canvases into quads of four vertices each, appended in drawing order to the
 * list handed to build. build first sets the state the other methods share (the output pointer,
 * the frame number, both clocks and the screen centre), so they may run only inside it. walk then
 * goes down each canvas, a parent before its children, and sends images, fields and texts through
 * helpers that end in rect or radial. A text that counts up keeps a tally between builds and may
 * queue coins, which are drawn after all canvases, with the focus ring last.
 */
#include "render/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "render/FeedbackLayer.h"
#include "render/SpriteAtlas.h"
#include "render/TextCache.h"
#include "render/TextLayout.h"
#include "render/Utf8.h"

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;
// Corner radius of the "rounded" panel when the image sets none, in canvas units.
constexpr float kDefaultRounding = 16.0f;

BatchVertex vert(float x, float y, float u, float v, glm::vec4 c, float tex) {
    BatchVertex b{};
    b.x = x;
    b.y = y;
    b.z = 0;
    b.u = u;
    b.v = v;
    b.texture = tex;
    QuadBatch::colour(b, c, false);
    return b;
}

glm::vec4 saturate(glm::vec4 c) {
    return glm::clamp(c, glm::vec4(0), glm::vec4(1));
}

// A short pop of scale for the HUD's named animations, over its first `length` seconds.
float animationScale(const engine::Animator* a, double now) {
    if (!a || a->state().empty()) return 1.0f;
    const std::string& s = a->state();
    const bool pop = s == "AnimTextCoins" || s == "AnimTimeLine" || s == "bonusRacketRyadom" || s == "pop";
    if (!pop) return 1.0f;
    // A speed of 2 halves the pop to 0.175 s. The floor of 0.01 keeps a zero or negative speed
    // from breaking the division and caps the pop at 35 s.
    const double length = 0.35 / std::max(a->speed, 0.01f);
    double t = (now - a->stateStartedAt()) / length;
    if (t < 0 || t >= 1) return 1.0f;
    // Half a sine wave: 1 at both ends and 1.22 halfway, so the size does not jump when the pop
    // starts or stops.
    return 1.0f + 0.22f * static_cast<float>(std::sin(t * kPi));
}

}  // namespace

void UiBatcher::rect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     glm::vec4 c, float tex, float clipX) {
    // Dropping empty quads here lets nineSlice pass collapsed cells, and keeps the division below
    // from meeting a zero width.
    if (x0 >= clipX || x1 <= x0 || y1 <= y0) return;
    if (x1 > clipX) {
        // The texture is cut in the same proportion as the quad: from 0 to 100 with clipX at 25, a
        // u range of 0 to 1 ends at 0.25. This needs the old x1, so it comes before x1 moves.
        u1 = u0 + (u1 - u0) * (clipX - x0) / (x1 - x0);
        x1 = clipX;
    }
    auto& o = *out_;
    o.push_back(vert(x0, y0, u0, v0, c, tex));
    o.push_back(vert(x1, y0, u1, v0, c, tex));
    o.push_back(vert(x1, y1, u1, v1, c, tex));
    o.push_back(vert(x0, y1, u0, v1, c, tex));
}

void UiBatcher::nineSlice(Rect r, const SpriteRegion& reg, float cornerPx, glm::vec4 c, float tex,
                          float clipX) {
    // Corners stop at half the shorter side so that they never overlap. A rect 20 wide asked for
    // 16 gets 10, and its middle column then has no width and is dropped by rect.
    float k = std::min({cornerPx, r.w * 0.5f, r.h * 0.5f});
    if (k <= 0.5f || reg.border <= 0) {
        rect(r.x, r.y, r.x + r.w, r.y + r.h, reg.u0, reg.v0, reg.u1, reg.v1, c, tex, clipX);
        return;
    }
    // The border's share of the region in texture coordinates: 16 of 64 pixels is a quarter of the
    // u range. It does not depend on k, so one sprite serves any corner radius.
    const float bu = (reg.u1 - reg.u0) * static_cast<float>(reg.border) / static_cast<float>(reg.width);
    const float bv = (reg.v1 - reg.v0) * static_cast<float>(reg.border) / static_cast<float>(reg.height);
    const float xs[4] = {r.x, r.x + k, r.x + r.w - k, r.x + r.w};
    const float ys[4] = {r.y, r.y + k, r.y + r.h - k, r.y + r.h};
    const float us[4] = {reg.u0, reg.u0 + bu, reg.u1 - bu, reg.u1};
    const float vs[4] = {reg.v0, reg.v0 + bv, reg.v1 - bv, reg.v1};
    // Each cell gets the same clipX, so a horizontal fill cuts the column it falls in and drops
    // the ones beyond. The middle cell needs no texture when the region says it is plain.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            rect(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c,
                 i == 1 && j == 1 && reg.plainMiddle ? QuadBatch::kSolid : tex, clipX);
}

void UiBatcher::radial(Rect r, const SpriteRegion& reg, float amount, glm::vec4 c, float tex) {
    // Clockwise from twelve o'clock, as a fan of triangles from the centre. Angles are taken in the
    // rect's own square space, so the covered share of the area is the fill amount.
    const float sweep = std::clamp(amount, 0.0f, 1.0f) * 2 * kPi;
    if (sweep <= 0) return;
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
    auto boundary = [&](float a) {
        // Screen y grows downward, so angle 0 gives (0, −1), the middle of the top edge, and π/4
        // gives the top right corner.
        glm::vec2 d(std::sin(a), -std::cos(a));
        d /= std::max(std::abs(d.x), std::abs(d.y));  // onto the square's edge
        return glm::vec2(cx + d.x * hw, cy + d.y * hh);
    };
    // The fan stops at every corner, since a triangle spanning one would cut it off. An amount of
    // 0.5 sweeps π and gives three triangles: to 45°, to 135° and to 180°.
    const float angles[6] = {0, kPi / 4, 3 * kPi / 4, 5 * kPi / 4, 7 * kPi / 4, 2 * kPi};
    auto uvAt = [&](glm::vec2 p) {
        return glm::vec2(reg.u0 + (reg.u1 - reg.u0) * (p.x - r.x) / r.w,
                         reg.v0 + (reg.v1 - reg.v0) * (p.y - r.y) / r.h);
    };
    const glm::vec2 centre(cx, cy), cuv = uvAt(centre);
    float prev = 0;
    for (int k = 1; k < 6 && prev < sweep; ++k) {
        float a = std::min(angles[k], sweep);
        glm::vec2 p0 = boundary(prev), p1 = boundary(a);
        glm::vec2 t0 = uvAt(p0), t1 = uvAt(p1);
        auto& o = *out_;
        o.push_back(vert(centre.x, centre.y, cuv.x, cuv.y, c, tex));
        o.push_back(vert(p0.x, p0.y, t0.x, t0.y, c, tex));
        o.push_back(vert(p1.x, p1.y, t1.x, t1.y, c, tex));
        // The last point is doubled so that a triangle fills four vertices, like the quads from
        // rect.
        o.push_back(vert(p1.x, p1.y, t1.x, t1.y, c, tex));
        prev = a;
    }
}

void UiBatcher::image(const engine::UIImage& img, Rect r, glm::vec4 colour, float scale) {
    // Besides saving work, this keeps radial from dividing by a zero width or height.
    if (colour.w <= 0 || r.w <= 0 || r.h <= 0) return;
    // An image with no sprite but a corner radius borrows the rounded sprite.
    bool roundedLook = img.sprite == assets::kSpriteRounded || (img.sprite.empty() && img.cornerRadius > 0);
    const SpriteRegion* reg = roundedLook ? atlas_.find(assets::kSpriteRounded) : atlas_.find(img.sprite);
    if (!reg) reg = &atlas_.plain();
    const float tex = atlas_.isPlain(*reg) ? QuadBatch::kSolid : QuadBatch::kSprite;
    const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    // The radial fill is handled before the rounded look, so such an image gets no nine-slice and
    // its corner radius is ignored.
    if (img.fillMethod == engine::UIImage::Fill::Radial360) {
        radial(r, *reg, fill, colour, tex);
        return;
    }
    // A rect 200 wide with a fill of 0.25 is cut 50 from its left edge, and a fill of 0 drops it
    // whole. Without a horizontal fill the edge lies too far right to cut anything.
    float clipX = img.fillMethod == engine::UIImage::Fill::Horizontal ? r.x + r.w * fill : 1e30f;
    if (roundedLook) {
        float radius = img.cornerRadius > 0 ? img.cornerRadius : kDefaultRounding;
        nineSlice(r, *reg, radius * scale, colour, tex, clipX);
    } else {
        rect(r.x, r.y, r.x + r.w, r.y + r.h, reg->u0, reg->v0, reg->u1, reg->v1, colour, tex, clipX);
    }
}

void UiBatcher::text(const void* owner, const std::string& raw, Rect r, float fontSize, glm::vec4 colour,
                     int align, bool bold, bool wrap, float scale, bool shadow, float* endX, float* lineH) {
    // Returns without touching endX or lineH, so a caller that reads them must set them first.
    if (!text_ || colour.w <= 0) return;
    const int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), TextCache::kMinPixels,
                              TextCache::kMaxPixels);
    const TextCache::Prepared& t = text_->prepare(owner, raw, px, bold, wrap ? r.w : 0);
    const float skip = static_cast<float>(t.lineSkip);
    if (lineH) *lineH = skip;
    const float total = skip * static_cast<float>(t.lines.size());
    // A block taller than the rect spills evenly above and below: 60 of lines in 40 of height
    // start 10 above the top. Whole pixels keep the rasters sharp.
    float y = std::round(r.y + (r.h - total) * 0.5f);
    if (endX) *endX = TextLayout::alignX(align, r.x, r.w, 0);
    for (std::size_t i = 0; i < t.lines.size(); ++i, y += skip) {
        float w = t.widths[i];
        float x = std::round(TextLayout::alignX(align, r.x, r.w, w));
        // Set before the raster is checked, so a line with nothing to draw still counts. After the
        // loop it holds the end of the last line, which inputField uses for the caret.
        if (endX) *endX = x + w;
        const TextCache::Line* line = t.rasters[i];
        if (!line) continue;
        float lw = static_cast<float>(line->width), lh = static_cast<float>(line->height);
        if (shadow) {
            // About 6% of the pixel size and at least one pixel: 3 at size 48, 1 at size 12. The
            // shadow goes in before the text to lie under it, and its alpha follows the text's so
            // both fade together.
            float o = std::max(1.0f, std::round(static_cast<float>(px) * 0.06f));
            rect(x + o, y + o, x + o + lw, y + o + lh, line->u0, line->v0, line->u1, line->v1,
                 {0, 0, 0, colour.w * 0.45f}, QuadBatch::kText);
        }
        rect(x, y, x + lw, y + lh, line->u0, line->v0, line->u1, line->v1, colour, QuadBatch::kText);
    }
}

void UiBatcher::inputField(const engine::UIInputField& f, const engine::UIText* style, Rect r, float scale,
                           double realTime) {
    if (!text_) return;
    const float pad = 12.0f * scale;
    Rect inner{r.x + pad, r.y, r.w - 2 * pad, r.h};
    // Without a style the text is half the field's height. Dividing by scale gives canvas units,
    // because text multiplies by it again: a field 60 pixels high at scale 2 gives 15, drawn at
    // 30.
    float fontSize = style ? style->fontSize : r.h / scale * 0.5f;
    glm::vec4 colour = style ? saturate(style->color) : glm::vec4(0.12f, 0.13f, 0.16f, 1);
    const bool empty = f.text.empty();
    const std::string& source = empty ? f.placeholder : f.text;
    // The same rounding and limits as in text, so the width measured here is the width drawn.
    const int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), TextCache::kMinPixels,
                              TextCache::kMaxPixels);
    const std::string* shown = &source;
    // A single line: when the text outgrows the field, its end stays in view.
    const TextCache::Prepared& whole = text_->prepare(&f, source, px, false, 0);
    // Declared outside the branch because `shown` may point to it until text has returned.
    std::string tail;
    if (!empty && !whole.widths.empty() && whole.widths[0] > inner.w) {
        // The cut offsets belong to this repaired copy, so the tail must be taken from it and not
        // from the source.
        std::string clean = Utf8::sanitize(source);
        auto cuts = Utf8::boundaries(clean);
        std::size_t first = 0;
        // Drops one code point at a time from the front until the rest fits. The last offset is
        // the end of the text, so in a very narrow field the tail can become empty, but never run
        // past the end.
        while (first + 1 < cuts.size() &&
               text_->measure(std::string_view(clean).substr(cuts[first]), px, false) > inner.w)
            ++first;
        tail = clean.substr(cuts[first]);
        shown = &tail;
    }
    float endX = inner.x, lineH = 0;
    glm::vec4 c = empty ? glm::vec4(glm::vec3(colour), colour.w * 0.45f) : colour;
    // The cut text is kept under its own key, so it and the whole text measured above do not
    // replace each other in the cache on every build.
    text(shown == &source ? static_cast<const void*>(&f) : static_cast<const void*>(&f.text), *shown, inner,
         fontSize, c, 0, false, false, scale, false, &endX, &lineH);
    // A placeholder is not input, so the caret waits at the start, where typing will begin.
    if (empty) endX = inner.x;
    // Shown for the first 0.53 s of each 1.06 s cycle.
    if (f.focused() && std::fmod(realTime, static_cast<double>(kCaretPeriod)) < kCaretPeriod * 0.5) {
        // lineH is still 0 when text returned early, as with a fully transparent colour; the
        // field's height then sets the caret's.
        float h = lineH > 0 ? lineH * 0.8f : inner.h * 0.6f;
        float x = std::round(endX + 1.0f * scale);
        float y = std::round(inner.y + (inner.h - h) * 0.5f);
        const SpriteRegion& p = atlas_.plain();
        rect(x, y, x + std::max(2.0f, std::round(2.0f * scale)), y + h, p.u0, p.v0, p.u1, p.v1, colour,
             QuadBatch::kSolid);
    }
}

void UiBatcher::walk(engine::GameObject& g, float scale, double realTime, float fade) {
    if (g.isDestroyed() || !g.activeSelf()) return;
    auto* ur = g.getComponent<engine::UIRect>();
    if (ur && ur->bleed) fade = 1;  // a panel's shade: the panel is not the HUD
    // A hidden element is still searched, because a panel further down sets the fade back to 1.
    // Texts passed over here do not reach countedUp, so they count as out of view.
    if (fade <= 0.0f) {
        for (engine::Transform* child : g.transform().children())
            walk(child->gameObject(), scale, realTime, fade);
        return;
    }
    // A missing or disabled rect skips only this object's own drawing; its children are still
    // visited below.
    if (ur && ur->enabled) {
        auto sr = ur->screenRect();
        Rect r{sr.x, sr.y, sr.w, sr.h};
        auto* txt = g.getComponent<engine::UIText>();
        const float k = animationScale(g.getComponent<engine::Animator>(), gameTime_);
        if (k != 1.0f) {
            // A text pops about the edge it is aligned to, so its digits never slide into a neighbour
            // (the coin icon beside the balance).
            const float ax = txt && txt->align == engine::UIText::Align::Left
                                 ? 0.0f
                                 : (txt && txt->align == engine::UIText::Align::Right ? 1.0f : 0.5f);
            // The anchor stays put while the size changes: 100 wide at k = 1.2 about the centre
            // moves 10 left and becomes 120. Only this object's own image and text pop, as
            // children read their own rects.
            r = {r.x + r.w * (1 - k) * ax, r.y + r.h * (1 - k) * 0.5f, r.w * k, r.h * k};
        }
        glm::vec4 tint(1, 1, 1, fade);
        if (auto* b = g.getComponent<engine::UIButton>()) {
            // Disabled is tested before pressed, so a disabled button never takes the pressed
            // look.
            if (!b->interactable)
                tint = glm::vec4(glm::vec3(kDisabledShade), kDisabledAlpha * fade);
            else if (b->pressed())
                tint = glm::vec4(glm::vec3(kPressedShade), fade);
        }
        if (auto* img = g.getComponent<engine::UIImage>(); img && img->enabled) {
            image(*img, r, saturate(img->color) * tint, scale);
            ++elements_;
        }
        // With a field present, the object's text serves only as its style; the else keeps it from
        // being drawn a second time.
        if (auto* field = g.getComponent<engine::UIInputField>(); field && field->enabled) {
            inputField(*field, txt, r, scale, realTime);
            ++elements_;
        } else if (txt && txt->enabled && !txt->text.empty()) {
            int align = txt->align == engine::UIText::Align::Left
                            ? 0
                            : (txt->align == engine::UIText::Align::Center ? 1 : 2);
            // Takes only the tint's alpha: a label fades with a disabled button but keeps its
            // colour on a pressed one.
            glm::vec4 c = saturate(txt->color) * glm::vec4(1, 1, 1, tint.w);
            // Perceived brightness decides on the shadow: white (1.0) gets one, pure red (0.3)
            // does not.
            float lum = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
            text(txt, countedUp(*txt, r, scale), r, txt->fontSize, c, align, txt->bold, txt->wrap, scale * k,
                 lum > 0.55f);
            ++elements_;
        }
    }
    for (engine::Transform* child : g.transform().children())
        walk(child->gameObject(), scale, realTime, fade);
}

void UiBatcher::focusRing(Rect r, float scale, double realTime) {
    const float w = std::max(3.0f, std::round(kFocusWidth * scale));
    const float g = std::round(kFocusGap * scale);
    const float edge = std::max(1.0f, std::round(1.5f * scale));
    const float breath = 0.5f + 0.5f * static_cast<float>(std::sin(realTime * 2 * kPi / kFocusPeriod));
    const SpriteRegion& p = atlas_.plain();
    // A dark rim outside and inside the bright band keeps it clear on light and dark panels alike.
    auto frame = [&](float x0, float y0, float x1, float y1, float t, glm::vec4 c) {
        // The side bars run between the top and bottom ones, so no corner is covered twice, which
        // would show in a translucent colour.
        rect(x0, y0, x1, y0 + t, p.u0, p.v0, p.u1, p.v1, c, QuadBatch::kSolid);
        rect(x0, y1 - t, x1, y1, p.u0, p.v0, p.u1, p.v1, c, QuadBatch::kSolid);
        rect(x0, y0 + t, x0 + t, y1 - t, p.u0, p.v0, p.u1, p.v1, c, QuadBatch::kSolid);
        rect(x1 - t, y0 + t, x1, y1 - t, p.u0, p.v0, p.u1, p.v1, c, QuadBatch::kSolid);
    };
    // At scale 1 the band is 5 wide, the gap 4 and the rim 2: the dark frame spans 11 to 2 pixels
    // outside the rect and the bright one 9 to 4, leaving 2 dark pixels on either side.
    const float x0 = r.x - g - w, y0 = r.y - g - w, x1 = r.x + r.w + g + w, y1 = r.y + r.h + g + w;
    frame(x0 - edge, y0 - edge, x1 + edge, y1 + edge, w + 2 * edge, {0.05f, 0.05f, 0.1f, 0.7f});
    frame(x0, y0, x1, y1, w, {1.0f, 0.82f + 0.1f * breath, 0.15f, 0.8f + 0.2f * breath});
}

// The result refers to the text itself or to a string in its tally, so it is meant for use at
// once, as walk does.
const std::string& UiBatcher::countedUp(const engine::UIText& t, Rect r, float scale) {
    // Only plain digits are counted; a sign, space or separator leaves the text as it is. Fifteen
    // digits always fit a long long, so stoll cannot overflow.
    if (t.countUp <= 0 || t.text.empty() || t.text.size() > 15 ||
        !std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return t.text;
    Tally& tally = tallies_[&t];
    const long long target = std::stoll(t.text);
    // In view means drawn in the build just before: at frame 10 the tally must say 9. A new tally
    // has frame 0, which no build uses.
    const bool inView = tally.frame != 0 && tally.frame + 1 == frame_;
    if (tally.text != t.text || !inView) {
        if (!t.countChanges) {
            // Counting starts over from zero when the number changes or comes back into view.
            tally.from = 0;
            tally.startedAt = realTime_;
        } else if (!inView) {
            tally.from = target;  // a balance coming into view: shown as it stands
            tally.startedAt = realTime_;
        } else {
            // From what the player last saw; a rise lands its coins first, from the middle of the
            // screen where the rewards are given, into the number.
            tally.from = tally.value;
            tally.startedAt = realTime_;
            // A fall sends no coins and its count starts at once. A change in the middle of a
            // count goes on from the number then showing.
            if (target > tally.from) {
                const glm::vec2 to(
                    t.align == engine::UIText::Align::Left ? r.x + 0.3f * r.h : r.x + r.w * 0.5f,
                    r.y + r.h * 0.5f);
                // Coins leave 0.07 s apart, so the ninth starts at 0.56 s and lands at 1.11 s,
                // while the number starts moving at 0.55 s.
                for (int i = 0; i < kFlyingCoins; ++i) {
                    const float a = static_cast<float>(i) * 2.39996f;  // a golden-angle spread
                    // The square root spreads the coins evenly over the disc: the first sits at
                    // its centre, the last about 57 canvas units out.
                    const float spread = 60.0f * scale * std::sqrt(static_cast<float>(i) / kFlyingCoins);
                    flights_.push_back({screenCentre_ + spread * glm::vec2(std::cos(a), std::sin(a)), to,
                                        realTime_ + kCoinSpacing * i, 46 * scale});
                }
                tally.startedAt = realTime_ + kCoinFlight;
            }
        }
        // Remembering the text makes a change count once; otherwise every build would start the
        // run again.
        tally.text = t.text;
    }
    tally.frame = frame_;
    const double elapsed = realTime_ - tally.startedAt;
    // While the first coin is in the air the start time lies ahead, and the old number stays.
    if (elapsed <= 0)
        tally.value = tally.from;
    else
        tally.value = tally.from + FeedbackLayer::tally(target - tally.from, elapsed, t.countUp);
    tally.shown = std::to_string(tally.value);
    return tally.shown;
}

void UiBatcher::coinFlights() {
    // Comes before the check for the sprite, so landed coins are removed even when there is none
    // to draw.
    std::erase_if(flights_, [this](const CoinFlight& f) { return realTime_ > f.startsAt + kCoinFlight; });
    const SpriteRegion* coin = atlas_.find(assets::kSpriteCoin);
    const SpriteRegion* glow = atlas_.find(assets::kSpriteGlow);
    if (!coin) return;
    for (const CoinFlight& f : flights_) {
        const double age = realTime_ - f.startsAt;
        if (age < 0) continue;
        const float t = static_cast<float>(age / kCoinFlight), k = t * t * (3 - 2 * t);
        // An arc that rises first, so the coins are seen to leave the reward and land in the number.
        const glm::vec2 mid = (f.from + f.to) * 0.5f + glm::vec2(0, -0.25f * glm::distance(f.from, f.to));
        // A quadratic curve with mid as its control point, which it approaches only halfway: over
        // 400 pixels mid is lifted by 100 and the coin by 50.
        const glm::vec2 p = (1 - k) * (1 - k) * f.from + 2 * (1 - k) * k * mid + k * k * f.to;
        const float size = glm::mix(f.size, f.size * 0.6f, k), h = size * 0.5f;
        // The glow is optional, lies under the coin and fades to nothing as it lands.
        if (glow) {
            const float g = size * 0.9f;
            rect(p.x - g, p.y - g, p.x + g, p.y + g, glow->u0, glow->v0, glow->u1, glow->v1,
                 {1.0f, 0.8f, 0.3f, 0.5f * (1 - k)}, QuadBatch::kSprite);
        }
        rect(p.x - h, p.y - h, p.x + h, p.y + h, coin->u0, coin->v0, coin->u1, coin->v1, glm::vec4(1),
             QuadBatch::kSprite);
        ++elements_;
    }
}

void UiBatcher::build(engine::Engine& e, std::vector<BatchVertex>& out) {
    out_ = &out;
    elements_ = 0;
    // Raised before anything is drawn, so the first build is frame 1 and 0 can mean "never drawn".
    ++frame_;
    realTime_ = e.time().realtimeSinceStartup;
    screenCentre_ =
        glm::vec2(static_cast<float>(e.input().screenWidth), static_cast<float>(e.input().screenHeight)) *
        0.5f;
    // Forget the counters of texts not drawn for a while (their panels closed, their scene gone).
    if (frame_ % 600 == 0)
        std::erase_if(tallies_, [this](const auto& kv) { return kv.second.frame + 1 < frame_; });
    const double now = e.time().realtimeSinceStartup;
    // Named animations follow game time; the caret, the counters, the coins and the ring follow
    // real time.
    gameTime_ = e.time().time;
    for (engine::UICanvas* canvas : e.ui().canvases()) {
        if (!canvas->enabled) continue;
        walk(canvas->gameObject(), canvas->scaleFactor(), now, hudFade_);
    }
    coinFlights();
    const engine::UiFocus& focus = e.ui().focus();
    if (focus.shown())
        if (auto* ur = focus.current()->getComponent<engine::UIRect>()) {
            // The ring needs the scale of the canvas its element sits in, as each canvas has its
            // own.
            const auto* canvas = focus.current()->getComponentInParent<engine::UICanvas>();
            const auto sr = ur->screenRect();
            focusRing({sr.x, sr.y, sr.w, sr.h}, canvas ? canvas->scaleFactor() : 1.0f, now);
            ++elements_;
        }
    // The list belongs to the caller, so the pointer is not kept past the build.
    out_ = nullptr;
}

}  // namespace render
