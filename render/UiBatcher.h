// Builds the UI tree into screen-space quads in drawing order: images (plain, nine-slice rounded,
// horizontal and radial fills), button press and disabled looks, texts and input fields with a caret,
// and the controller's focus as a ring on top of everything.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/QuadBatch.h"

namespace engine {
class Engine;
class GameObject;
class UIImage;
class UIText;
class UIInputField;
}  // namespace engine

namespace render {

class SpriteAtlas;
class TextCache;
struct SpriteRegion;

class UiBatcher {
public:
    // How much a pressed button darkens, and how a disabled one fades.
    static constexpr float kPressedShade = 0.72f;
    static constexpr float kDisabledShade = 0.7f;
    static constexpr float kDisabledAlpha = 0.55f;
    static constexpr float kCaretPeriod = 1.06f;  // seconds per blink cycle
    // The focus ring: bright and thick enough to find from the sofa, breathing so it reads as live.
    static constexpr float kFocusWidth = 5.0f;  // canvas units
    static constexpr float kFocusGap = 4.0f;
    static constexpr float kFocusPeriod = 1.2f;
    // A balance's rise: this many coins fly into it one after another, each over kCoinFlight seconds,
    // and the number starts counting as the first one lands.
    static constexpr int kFlyingCoins = 9;
    static constexpr double kCoinFlight = 0.55;
    static constexpr double kCoinSpacing = 0.07;

    UiBatcher(const SpriteAtlas& atlas, TextCache* text) : atlas_(atlas), text_(text) {}

    void build(engine::Engine& e, std::vector<BatchVertex>& out);
    // The HUD's opacity for the next build: everything but a panel (a full-screen shade and what is
    // on it) is drawn this much.
    void setHudFade(float alpha) { hudFade_ = alpha; }
    int elementCount() const { return elements_; }

private:
    struct Rect {
        float x, y, w, h;
    };
    void walk(engine::GameObject& g, float scale, double realTime, float fade);
    void image(const engine::UIImage& img, Rect r, glm::vec4 colour, float scale);
    // `owner` keys the text's memo in the text cache (the component it belongs to).
    void text(const void* owner, const std::string& s, Rect r, float fontSize, glm::vec4 colour, int align,
              bool bold, bool wrap, float scale, bool shadow, float* endX = nullptr, float* lineH = nullptr);
    void inputField(const engine::UIInputField& f, const engine::UIText* style, Rect r, float scale,
                    double realTime);
    void rect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, glm::vec4 c,
              float tex, float clipX = 1e30f);
    void nineSlice(Rect r, const SpriteRegion& reg, float cornerPx, glm::vec4 c, float tex, float clipX);
    void radial(Rect r, const SpriteRegion& reg, float amount, glm::vec4 c, float tex);
    void focusRing(Rect r, float scale, double realTime);

    // What a text shows now: itself, or a number on its way up to it (or, a balance, from the one shown
    // before; a rise sends coins into `r`).
    const std::string& countedUp(const engine::UIText& t, Rect r, float scale);
    // The coins on their way to a balance, drawn over everything.
    void coinFlights();

    struct Tally {
        std::string text, shown;
        long long from = 0, value = 0;
        double startedAt = 0;
        std::uint64_t frame = 0;
    };
    struct CoinFlight {
        glm::vec2 from, to;
        double startsAt = 0;
        float size = 40;
    };
    std::vector<CoinFlight> flights_;
    glm::vec2 screenCentre_{0};
    std::unordered_map<const engine::UIText*, Tally> tallies_;
    std::uint64_t frame_ = 0;
    double realTime_ = 0;
    float hudFade_ = 1;
    const SpriteAtlas& atlas_;
    TextCache* text_;
    std::vector<BatchVertex>* out_ = nullptr;
    int elements_ = 0;
    double gameTime_ = 0;
};

}  // namespace render
