/*
 * Turns the tree of UI elements into rectangles and routes presses, releases and typed text to
 * them. Layout runs on demand: a rectangle is worked out by recursing up through its parents to a
 * canvas, in canvas units, and multiplied by the canvas scale to give window pixels. Hit testing
 * lists those pixel rectangles in drawing order and searches them backwards, then climbs to the
 * nearest ancestor that takes presses. A press is remembered in pressedTarget_ until release()
 * ends it, and the field being typed into is held in focused_, which must agree with that field's
 * own flag.
 */
#include "engine/Ui.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

namespace {

// The search starts at the object itself, so a canvas counts as being under itself. Null means
// there is no canvas up to the root.
UICanvas* canvasOf(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<UICanvas>()) return c;
    return nullptr;
}

// Counts UTF-8 code points.
std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

// Drops bytes from the end until a lead byte has gone, so a whole code point leaves at once: for
// C3 A9, A9 is a continuation byte and the loop goes on, then C3 ends it.
void utf8PopBack(std::string& s) {
    while (!s.empty()) {
        unsigned char ch = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((ch & 0xC0) != 0x80) break;
    }
}

}  // namespace

bool UICanvas::portrait() const {
    const Input& in = engine().input();
    return in.screenHeight > in.screenWidth;
}

float UICanvas::scaleFactor() const {
    const Input& in = engine().input();
    const Vec2 ref = portrait() ? portraitReference : referenceResolution;
    float sx = static_cast<float>(in.screenWidth) / ref.x;
    float sy = static_cast<float>(in.screenHeight) / ref.y;
    // The smaller ratio makes the whole reference area fit on both axes. With a 1280x720
    // reference, a 2560x1080 window gives min(2, 1.5) = 1.5, and the canvas is then about 1707x720
    // units.
    float s = std::min(sx, sy);
    // A window of zero size would give 0, and canvasSize() and safeRect() divide by this value.
    return s > 0 ? s : 1.0f;
}

UIRect::Rect UICanvas::safeRect() const {
    const Input::Insets& a = engine().input().safeArea;
    const float s = scaleFactor();
    const Vec2 size = canvasSize();
    // Insets are divided by the scale to become canvas units; negative ones count as none.
    const float l = std::max(a.left, 0.0f) / s, t = std::max(a.top, 0.0f) / s;
    const float r = std::max(a.right, 0.0f) / s, b = std::max(a.bottom, 0.0f) / s;
    return {l, t, std::max(size.x - l - r, 0.0f), std::max(size.y - t - b, 0.0f)};
}

Vec2 UICanvas::canvasSize() const {
    const Input& in = engine().input();
    float s = scaleFactor();
    return Vec2(static_cast<float>(in.screenWidth) / s, static_cast<float>(in.screenHeight) / s);
}

UIRect::Rect UIRect::canvasRect() const {
    return place(true);
}

// The recursion ends at an object that has a canvas, which fills the window. `bleedHere` is true
// just for the element asked about: the call for a parent passes false, so a bleeding parent is
// measured as if it kept to the safe area.
UIRect::Rect UIRect::place(bool bleedHere) const {
    if (auto* own = gameObject().getComponent<UICanvas>()) {
        const Vec2 sz = own->canvasSize();
        return {0, 0, sz.x, sz.y};
    }
    Rect parentRect;
    const Transform* p = transform().parent();
    UIRect* parentUi = p ? p->gameObject().getComponent<UIRect>() : nullptr;
    auto* canvas = gameObject().getComponentInParent<UICanvas>();
    // A parent that is itself a canvas must be caught here, because its own place() returns the
    // whole window rather than the safe area. An element whose parent has no UIRect is also laid
    // out against the canvas.
    const bool onCanvas = !parentUi || (p && p->gameObject().getComponent<UICanvas>());
    if (onCanvas && canvas) {
        if (bleed && bleedHere) {
            const Vec2 sz = canvas->canvasSize();
            parentRect = {0, 0, sz.x, sz.y};
        } else {
            parentRect = canvas->safeRect();
        }
    } else if (parentUi) {
        parentRect = parentUi->place(false);
    }
    const bool upright = portrait && canvas && canvas->portrait();
    Vec2 aMin = upright ? portrait->anchorMin : anchorMin;
    Vec2 aMax = upright ? portrait->anchorMax : anchorMax;
    Vec2 piv = upright ? portrait->pivot : pivot;
    Vec2 pos = upright ? portrait->anchoredPosition : anchoredPosition;
    const Vec2 size = upright ? portrait->sizeDelta : sizeDelta;
    if (auto* row = p ? p->gameObject().getComponent<UIRowLayout>() : nullptr) {
        // Centred in the row after the shown siblings before it.
        float total = 0, before = 0;
        int shown = 0;
        for (Transform* c : p->children()) {
            const GameObject& g = c->gameObject();
            auto* r = g.getComponent<UIRect>();
            if (!r || g.isDestroyed() || !g.activeSelf()) continue;
            const bool up = r->portrait && canvas && canvas->portrait();
            const float w = up ? r->portrait->sizeDelta.x : r->sizeDelta.x;
            // `before` is the left edge of this element within the row, including the gap that
            // precedes it.
            if (r == this) before = total + (shown > 0 ? row->spacing : 0);
            total += w + (shown > 0 ? row->spacing : 0);
            ++shown;
        }
        aMin.x = aMax.x = piv.x = 0.5f;
        // Three children 100 wide with spacing 20 give a total of 340. The second has before =
        // 120, so its offset is 120 + 50 - 170 = 0, and the first gets -120. The horizontal
        // anchors, pivot and offset set on the child are overridden.
        pos.x = before + size.x * 0.5f - total * 0.5f;
    }
    float ax0 = parentRect.x + aMin.x * parentRect.w, ax1 = parentRect.x + aMax.x * parentRect.w;
    float ay0 = parentRect.y + aMin.y * parentRect.h, ay1 = parentRect.y + aMax.y * parentRect.h;
    // The size is added to the span between the anchors: with equal anchors it is the full size,
    // with separate ones a negative value insets the element.
    float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
    // The pivot sits at the anchors' reference point plus the offset.
    float px = ax0 + (ax1 - ax0) * piv.x + pos.x;
    float py = ay0 + (ay1 - ay0) * piv.y + pos.y;
    return {px - piv.x * w, py - piv.y * h, w, h};
}

UIRect::Rect UIRect::screenRect() const {
    Rect r = canvasRect();
    auto* canvas = gameObject().getComponentInParent<UICanvas>();
    float s = canvas ? canvas->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

void UIRect::setCentered(Vec2 offset, Vec2 size) {
    anchorMin = anchorMax = pivot = Vec2(0.5f);
    anchoredPosition = offset;
    sizeDelta = size;
}

// The margins become a negative size plus a shift of half their difference. In a parent 800 wide,
// left 10 and right 30 give width 760 and offset -10, so the element runs from 10 to 770.
void UIRect::setStretch(float left, float top, float right, float bottom) {
    anchorMin = Vec2(0, 0);
    anchorMax = Vec2(1, 1);
    pivot = Vec2(0.5f);
    sizeDelta = Vec2(-(left + right), -(top + bottom));
    anchoredPosition = Vec2((left - right) * 0.5f, (top - bottom) * 0.5f);
}

bool Ui::visible(const GameObject& g) {
    return !g.isDestroyed() && g.activeInHierarchy() && canvasOf(g);
}

std::vector<UICanvas*> Ui::canvases() const {
    std::vector<UICanvas*> out;
    for (auto& o : engine_.objects())
        if (!o->isDestroyed() && o->activeInHierarchy())
            if (auto* c = o->getComponent<UICanvas>(); c && !o->transform().parent()) out.push_back(c);
    // The stable sort keeps canvases of equal sortOrder in the engine's object order. Nested
    // canvases are left out above because hitTargets() reaches them by walking from their root.
    std::stable_sort(out.begin(), out.end(),
                     [](UICanvas* a, UICanvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// Whether a button is interactable is not asked, so a disabled one still takes the press instead
// of passing it to a parent.
GameObject* Ui::receiver(GameObject* hit) const {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (g.getComponent<UIButton>() || g.getComponent<UIInputField>() ||
            g.getComponent<UIPointerHandler>())
            return &g;
    }
    return nullptr;
}

std::vector<Ui::HitTarget> Ui::hitTargets() const {
    std::vector<HitTarget> out;
    // Depth first in drawing order, so the last is the top-most.
    std::function<void(Transform*)> walk = [&](Transform* t) {
        GameObject& g = t->gameObject();
        // An inactive element hides its whole subtree, whereas one without a UIRect is merely no
        // target itself and its children are still visited.
        if (g.isDestroyed() || !g.activeSelf()) return;
        if (auto* r = g.getComponent<UIRect>()) {
            auto* img = g.getComponent<UIImage>();
            bool target = (img && img->raycastTarget) || g.getComponent<UIButton>() ||
                          g.getComponent<UIInputField>() || g.getComponent<UIPointerHandler>();
            if (target) out.push_back({&g, r->screenRect()});
        }
        for (Transform* c : t->children()) walk(c);
    };
    for (UICanvas* c : canvases()) walk(&c->transform());
    return out;
}

// An image that is a raycast target can be the answer too, which is how a shade blocks the buttons
// beneath it.
GameObject* Ui::hitTest(Vec2 p) const {
    const std::vector<HitTarget> all = hitTargets();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->rect.contains(p)) return it->object;
    return nullptr;
}

void Ui::press(GameObject* target) {
    pressedTarget_ = target;
    if (!target) return;
    // The pressed flag is set just for an interactable button, and release() needs it to fire
    // onClick.
    if (auto* b = target->getComponent<UIButton>(); b && b->interactable) b->pressed_ = true;
    if (auto* h = target->getComponent<UIPointerHandler>(); h && h->onPointerDown) h->onPointerDown();
}

void Ui::release(GameObject* target, bool over) {
    pressedTarget_ = nullptr;
    if (!target || target->isDestroyed()) return;
    // Runs even when the pointer has left the element, so a handler that saw the press also sees
    // it end.
    if (auto* h = target->getComponent<UIPointerHandler>(); h && h->onPointerUp) h->onPointerUp();
    auto* b = target->getComponent<UIButton>();
    bool wasPressed = b && b->pressed_;
    if (b) b->pressed_ = false;
    if (!over) return;
    if (auto* f = target->getComponent<UIInputField>(); f && f->interactable) {
        if (focused_ && focused_ != target)
            if (auto* old = focused_->getComponent<UIInputField>()) old->focused_ = false;
        f->focused_ = true;
        focused_ = target;
    }
    // Visibility is checked again because onPointerUp may have hidden the element. The click comes
    // last, since its callback may change the UI.
    if (wasPressed && b->interactable && b->onClick && Ui::visible(*target)) b->onClick();
}

// Takes the same path as a real press, so pointer handlers run too. True means a visible receiver
// was found, not that onClick ran.
bool Ui::click(GameObject& element) {
    GameObject* target = receiver(&element);
    if (!target || !visible(*target)) return false;
    press(target);
    release(target, true);
    return true;
}

// The stored pointers own nothing, so they must be dropped before the object goes away.
void Ui::forget(GameObject* g) {
    if (pressedTarget_ == g) pressedTarget_ = nullptr;
    if (focused_ == g) focused_ = nullptr;
    focus_.forget(g);
}

void Ui::processInput() {
    Input& in = engine_.input();
    focus_.processInput(in);
    if (in.getMouseButtonDown(0)) {
        GameObject* hit = receiver(hitTest(in.mousePosition));
        // Pressing anywhere but the focused field, empty space included, ends the edit before the
        // new press is delivered.
        if (focused_ && focused_ != hit) {
            if (auto* f = focused_->getComponent<UIInputField>()) {
                f->focused_ = false;
                if (f->onEndEdit) f->onEndEdit(f->text);
            }
            focused_ = nullptr;
        }
        press(hit);
    }
    if (in.getMouseButtonUp(0) && pressedTarget_) {
        GameObject* target = pressedTarget_;
        // Both ends are compared as receivers, so sliding from a button's label to its edge still
        // counts as a click.
        GameObject* hit = receiver(hitTest(in.mousePosition));
        release(target, hit == target);
    }
    // Typing into the focused field.
    if (focused_ && !focused_->isDestroyed()) {
        auto* f = focused_->getComponent<UIInputField>();
        // A field that is no longer visible loses the focus without onEndEdit.
        if (!f || !visible(*focused_)) {
            if (f) f->focused_ = false;
            focused_ = nullptr;
            return;
        }
        bool changed = false;
        for (std::size_t i = 0; i < in.inputString().size();) {
            // Take one UTF-8 sequence at a time, so the limit counts characters.
            std::size_t len = 1;
            unsigned char ch = static_cast<unsigned char>(in.inputString()[i]);
            if (ch >= 0xF0)
                len = 4;
            else if (ch >= 0xE0)
                len = 3;
            else if (ch >= 0xC0)
                len = 2;
            std::string cp = in.inputString().substr(i, len);
            i += len;
            if (ch < 0x20) continue;
            // Once full, the rest of this frame's text is dropped: with limit 3 and "ab" present,
            // typing "cde" adds just "c".
            if (f->characterLimit > 0 && utf8Length(f->text) >= static_cast<std::size_t>(f->characterLimit))
                break;
            f->text += cp;
            changed = true;
        }
        // Handled after the typed text, so it removes the last character entered in the same
        // frame.
        if (in.getKeyDown(Key::Backspace) && !f->text.empty()) {
            utf8PopBack(f->text);
            changed = true;
        }
        if (changed && f->onValueChanged) f->onValueChanged(f->text);
        if (in.getKeyDown(Key::Enter)) {
            // Focus is cleared before the callback, which therefore sees the field as already
            // left.
            f->focused_ = false;
            focused_ = nullptr;
            if (f->onEndEdit) f->onEndEdit(f->text);
        }
    }
}

}  // namespace engine
