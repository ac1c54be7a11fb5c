// The UI model: a retained tree of elements on game objects (rectangles, texts, images with fills,
// buttons, input fields, pointer-down/up detectors), laid out against a reference resolution inside the
// window's safe area, landscape or portrait, with hit testing and pointer dispatch.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/MathUtil.h"
#include "engine/UiFocus.h"

namespace engine {

class Engine;
class GameObject;

// Placement of a UI element inside its parent, as anchors, pivot, offset and size, in the
// canvas's reference units (y grows downward). An element of the canvas itself is placed in the
// window's safe area unless it bleeds to the edges (a full-screen shade).
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    bool bleed = false;

    // Where the element goes in a portrait window, when that differs from the fields above.
    struct Placement {
        Vec2 anchorMin{0.5f, 0.5f};
        Vec2 anchorMax{0.5f, 0.5f};
        Vec2 pivot{0.5f, 0.5f};
        Vec2 anchoredPosition{0, 0};
        Vec2 sizeDelta{100, 100};
    };
    std::optional<Placement> portrait;

    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
        bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    };
    // The rectangle in canvas units and in window pixels.
    Rect canvasRect() const;
    Rect screenRect() const;

    // Convenience placements.
    void setCentered(Vec2 offset, Vec2 size);
    void setStretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

private:
    // A bleeding element's children are still laid out in the safe area, so the card on a shade lines
    // up with what the shade covers.
    Rect place(bool bleedHere) const;
};

// Lays its shown children out side by side, centred in it with `spacing` between them, so a row of
// buttons closes up when one is hidden. The children keep their own sizes and vertical offsets.
class UIRowLayout : public Component {
public:
    float spacing = 20;
};

// The root of a UI tree: everything under it is drawn in sortOrder, children after parents.
// A landscape window shows at least the reference resolution, a portrait one (taller than wide) at
// least the portrait reference, so a phone held upright keeps its UI near full size.
class UICanvas : public Component {
public:
    // No text is drawn smaller than this many window pixels at the sizes the game supports.
    static constexpr float kMinTextPixels = 12.0f;

    Vec2 referenceResolution{1280, 720};
    Vec2 portraitReference{800, 1280};
    int sortOrder = 0;
    bool portrait() const;
    // Window pixels per reference unit.
    float scaleFactor() const;
    // The whole window, and its safe area, in canvas units.
    Vec2 canvasSize() const;
    UIRect::Rect safeRect() const;
};

class UIText : public Component {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 28;
    Vec4 color{1, 1, 1, 1};
    Align align = Align::Center;
    bool bold = false;
    bool wrap = true;
    // Presentation only: a whole number shown here counts up to itself over this many seconds when
    // it first appears or changes (0: shown at once).
    float countUp = 0;
    // With countUp, a balance: it shows its first number at once, and counts from the number shown to
    // a new one over countUp seconds; a rise sends coins flying into it first.
    bool countChanges = false;
};

class UIImage : public Component {
public:
    enum class Fill { None, Horizontal, Radial360 };
    std::string sprite;  // "" draws a plain rectangle
    Vec4 color{1, 1, 1, 1};
    Fill fillMethod = Fill::None;
    float fillAmount = 1.0f;
    bool raycastTarget = true;
    float cornerRadius = 0;
};

// Null-safe forms for HUD pieces a scene may leave out, beside show() and shown().
inline void setText(UIText* t, const std::string& s) {
    if (t) t->text = s;
}
inline void setFill(UIImage* img, float f) {
    if (img) img->fillAmount = f;
}

class UIButton : public Component {
public:
    bool interactable = true;
    // Where a controller's focus lands first when the button's panel comes up (resume on a pause).
    bool focusFirst = false;
    std::function<void()> onClick;
    bool pressed() const { return pressed_; }

private:
    friend class Ui;
    bool pressed_ = false;
};

class UIInputField : public Component {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    bool interactable = true;
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;
    bool focused() const { return focused_; }

private:
    friend class Ui;
    bool focused_ = false;
};

// Pointer-down and pointer-up on a UI object, like an event trigger.
class UIPointerHandler : public Component {
public:
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
};

class Ui {
public:
    explicit Ui(Engine& e) : engine_(e), focus_(*this) {}
    // Controller and pointer dispatch for this frame from the engine's input.
    void processInput();
    // The top-most interactive element under a window-pixel point, or null.
    GameObject* hitTest(Vec2 screenPoint) const;
    // Everything a point can hit, with its window-pixel rectangle, bottom-most first.
    struct HitTarget {
        GameObject* object;
        UIRect::Rect rect;
    };
    std::vector<HitTarget> hitTargets() const;
    // The element that takes a press landing on `hit` (it or the nearest parent that takes presses).
    GameObject* receiver(GameObject* hit) const;
    // Press and release on an element (script runner, tests). False when it cannot be clicked.
    bool click(GameObject& element);
    // The canvases in drawing order.
    std::vector<UICanvas*> canvases() const;
    // Is the element visible: active in the hierarchy under a canvas.
    static bool visible(const GameObject& g);

    GameObject* focusedField() const { return focused_; }
    // The controller's focus on the elements.
    UiFocus& focus() { return focus_; }
    const UiFocus& focus() const { return focus_; }
    void forget(GameObject* g);

private:
    friend class UiFocus;
    void press(GameObject* target);
    void release(GameObject* target, bool over);
    Engine& engine_;
    GameObject* pressedTarget_ = nullptr;
    GameObject* focused_ = nullptr;
    UiFocus focus_;
};

}  // namespace engine
