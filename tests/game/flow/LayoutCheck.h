// What a player would call a broken screen, found headless: a visible element outside the window's
// safe area, a text under the minimum size or wider and taller than its box (measured with DejaVu
// Sans's average advances, a little generous), two controls a finger can reach that overlap, and a
// text in view running into another text or into a control it is not part of.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace game::testing {

// A window shape the game must lay out well, with its safe area.
struct Window {
    const char* name;
    int w, h;
    engine::Input::Insets safe;
};

// Phones upright and on their side, a tablet, a desktop and a wide monitor.
inline constexpr Window kWindows[] = {
    {"phone upright", 720, 1280, {}},
    {"4:3", 800, 600, {}},
    {"720p", 1280, 720, {}},
    {"21:9", 2560, 1080, {}},
    // A tall phone with a notch and a gesture bar, and the same phone on its side.
    {"notched phone", 1080, 2340, {0, 110, 0, 60}},
    {"notched phone on its side", 2340, 1080, {110, 0, 110, 40}},
};

// The engine sees the window as `w`; the next frame lays the screen out for it.
inline void useWindow(engine::Engine& e, const Window& w) {
    e.input().screenWidth = w.w;
    e.input().screenHeight = w.h;
    e.input().safeArea = w.safe;
}

// Code points of UTF-8 text.
inline std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : (c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4));
        char32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Advance in em of DejaVu Sans (regular), rounded up from the font's own averages per class.
inline float glyphAdvance(char32_t c) {
    if (c == ' ') return 0.32f;
    if (c >= '0' && c <= '9') return 0.64f;
    if (c >= 'a' && c <= 'z') return 0.58f;
    if (c >= 'A' && c <= 'Z') return 0.7f;
    if (c >= 0x430 && c <= 0x45F) return 0.68f;  // Cyrillic lower case
    if (c >= 0x400 && c <= 0x42F) return 0.78f;  // Cyrillic capitals
    return 0.45f;                                // punctuation
}

inline float textWidth(const std::vector<char32_t>& word, const engine::UIText& t) {
    float w = 0;
    for (char32_t c : word) w += glyphAdvance(c);
    return w * t.fontSize * (t.bold ? 1.13f : 1.0f);
}

// Lines after greedy word wrap (each paragraph on one line when the text does not wrap), or -1 when a
// word, or an unwrapped line, is wider than the box.
inline int lineCount(const engine::UIText& t, float boxWidth) {
    int lines = 0;
    std::vector<std::vector<char32_t>> paragraphs(1);
    for (char32_t c : decodeUtf8(t.text)) {
        if (c == '\n')
            paragraphs.emplace_back();
        else
            paragraphs.back().push_back(c);
    }
    const float space = glyphAdvance(' ') * t.fontSize * (t.bold ? 1.13f : 1.0f);
    for (const auto& p : paragraphs) {
        ++lines;
        if (!t.wrap) {
            if (textWidth(p, t) > boxWidth) return -1;
            continue;
        }
        float x = 0;
        std::vector<char32_t> word;
        auto place = [&] {
            if (word.empty()) return true;
            const float w = textWidth(word, t);
            if (w > boxWidth) return false;
            if (x > 0 && x + space + w > boxWidth) {
                ++lines;
                x = w;
            } else {
                x += (x > 0 ? space : 0) + w;
            }
            word.clear();
            return true;
        };
        for (char32_t c : p) {
            if (c == ' ') {
                if (!place()) return -1;
            } else {
                word.push_back(c);
            }
        }
        if (!place()) return -1;
    }
    return lines;
}

inline bool rectInside(const engine::UIRect::Rect& in, const engine::UIRect::Rect& out, float eps = 0.5f) {
    return in.x >= out.x - eps && in.y >= out.y - eps && in.x + in.w <= out.x + out.w + eps &&
           in.y + in.h <= out.y + out.h + eps;
}

inline bool rectsOverlap(const engine::UIRect::Rect& a, const engine::UIRect::Rect& b) {
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f &&
           b.y < a.y + a.h - 0.5f;
}

// The faults of every visible element of the engine's UI, one line each; empty when the screen is sound.
inline std::vector<std::string> layoutFaults(engine::Engine& e) {
    std::vector<std::string> faults;
    const engine::Input& in = e.input();
    const engine::Input::Insets& a = in.safeArea;
    const engine::UIRect::Rect safe{a.left, a.top, static_cast<float>(in.screenWidth) - a.left - a.right,
                                    static_cast<float>(in.screenHeight) - a.top - a.bottom};
    const auto receiver = [](engine::GameObject* g) -> engine::GameObject* {
        for (engine::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
            engine::GameObject& o = t->gameObject();
            if (o.getComponent<engine::UIButton>() || o.getComponent<engine::UIInputField>() ||
                o.getComponent<engine::UIPointerHandler>())
                return &o;
        }
        return nullptr;
    };
    std::vector<engine::GameObject*> reachable, texts;
    const auto within = [](const engine::GameObject& inner, const engine::GameObject& outer) {
        for (const engine::Transform* t = &inner.transform(); t; t = t->parent())
            if (&t->gameObject() == &outer) return true;
        return false;
    };
    for (auto& o : e.objects()) {
        if (!engine::Ui::visible(*o) || o->getComponent<engine::UICanvas>()) continue;
        auto* r = o->getComponent<engine::UIRect>();
        if (!r) continue;
        auto* canvas = o->getComponentInParent<engine::UICanvas>();
        const auto s = r->screenRect();
        auto* img = o->getComponent<engine::UIImage>();
        const bool glow = img && img->sprite == "glow";  // a halo may spill over the edge
        if (!glow && !r->bleed && !rectInside(s, safe)) faults.push_back(o->name + " leaves the safe area");
        if (auto* t = o->getComponent<engine::UIText>(); t && !t->text.empty()) {
            const float px = t->fontSize * canvas->scaleFactor();
            if (px < engine::UICanvas::kMinTextPixels - 0.01f)
                faults.push_back(o->name + "'s text is " + std::to_string(px) + " px");
            const auto box = r->canvasRect();
            const int lines = lineCount(*t, box.w);
            if (lines < 0 || static_cast<float>(lines) * t->fontSize * 1.17f > box.h + 0.5f)
                faults.push_back("\"" + t->text + "\" does not fit " + o->name + " (" +
                                 std::to_string(box.w) + " x " + std::to_string(box.h) + ")");
        }
        const bool control = o->getComponent<engine::UIButton>() || o->getComponent<engine::UIInputField>();
        // A control counts when a finger at its centre reaches it (not under a shade or a panel).
        engine::GameObject* top = e.ui().hitTest(engine::Vec2(s.x + s.w / 2, s.y + s.h / 2));
        if (control && receiver(top) == o.get()) reachable.push_back(o.get());
        // A text is in view unless something it is not part of takes the taps over it (a panel).
        if (auto* t = o->getComponent<engine::UIText>(); t && !t->text.empty() && (!top || within(*o, *top)))
            texts.push_back(o.get());
    }
    for (engine::GameObject* t : texts) {
        for (engine::GameObject* other : texts)
            if (other < t && !within(*t, *other) && !within(*other, *t) &&
                rectsOverlap(t->getComponent<engine::UIRect>()->screenRect(),
                             other->getComponent<engine::UIRect>()->screenRect()))
                faults.push_back(t->name + " runs into " + other->name);
        for (engine::GameObject* c : reachable)
            if (!within(*t, *c) && !within(*c, *t) &&
                rectsOverlap(t->getComponent<engine::UIRect>()->screenRect(),
                             c->getComponent<engine::UIRect>()->screenRect()))
                faults.push_back(t->name + " runs into " + c->name);
    }
    for (std::size_t i = 0; i < reachable.size(); ++i)
        for (std::size_t j = i + 1; j < reachable.size(); ++j)
            if (rectsOverlap(reachable[i]->getComponent<engine::UIRect>()->screenRect(),
                             reachable[j]->getComponent<engine::UIRect>()->screenRect()))
                faults.push_back(reachable[i]->name + " overlaps " + reachable[j]->name);
    return faults;
}

}  // namespace game::testing
