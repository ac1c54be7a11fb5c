// The UI model: a retained tree of elements on game objects (rectangles, texts, images with fills,
// buttons, input fields, pointer-down/up detectors), laid out against a reference resolution,
// with hit testing and pointer dispatch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace engine {

class Engine;
class GameObject;

// Placement of a UI element inside its parent, as anchors, pivot, offset and size, in the
// canvas's reference units (y grows downward).
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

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
};

// The root of a UI tree: everything under it is drawn in sortOrder, children after parents.
class UICanvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    int sortOrder = 0;
    // Window pixels per reference unit.
    float scaleFactor() const;
    Vec2 canvasSize() const;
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

class UIButton : public Component {
public:
    bool interactable = true;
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
    explicit Ui(Engine& e) : engine_(e) {}
    // Pointer dispatch for this frame from the engine's input.
    void processInput();
    // The top-most interactive element under a window-pixel point, or null.
    GameObject* hitTest(Vec2 screenPoint) const;
    // Press and release on an element (script runner, tests). False when it cannot be clicked.
    bool click(GameObject& element);
    // The canvases in drawing order.
    std::vector<UICanvas*> canvases() const;
    // Is the element visible: active in the hierarchy under a canvas.
    static bool visible(const GameObject& g);

    GameObject* focusedField() const { return focused_; }
    void forget(GameObject* g);

private:
    void press(GameObject* target);
    void release(GameObject* target, bool over);
    GameObject* receiver(GameObject* hit) const;
    Engine& engine_;
    GameObject* pressedTarget_ = nullptr;
    GameObject* focused_ = nullptr;
};

}  // namespace engine
