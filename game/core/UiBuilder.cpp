// The UI builder's elements.
#include "game/core/UiBuilder.h"

#include <utility>

#include "engine/Audio.h"
#include "engine/Engine.h"

namespace game {

using engine::GameObject;

// Builds UI objects in two steps: a placement method creates the object with its rectangle, then a
// content method puts an image, text, click action or sound on it. Child elements all start in
// node, directly or through placed, box or stretch. The portrait methods add a second placement to
// a rectangle that already exists, so they come after the landscape one. The builder keeps its own
// copy of the style but only a reference to the engine, which must outlive it.
UiBuilder::UiBuilder(engine::Engine& engine, UiStyle style) : engine_(engine), style_(std::move(style)) {}

GameObject& UiBuilder::canvas(const std::string& name, int sortOrder) {
    GameObject& g = engine_.createObject(name);
    g.addComponent<engine::UICanvas>().sortOrder = sortOrder;
    g.addComponent<engine::UIRect>();
    return g;
}

// The rectangle added here is what the other placement methods fetch and use without a null check.
GameObject& UiBuilder::node(const std::string& name, GameObject& parent) {
    GameObject& g = engine_.createObject(name, "", &parent);
    g.addComponent<engine::UIRect>();
    return g;
}

GameObject& UiBuilder::placed(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pivot,
                              Vec2 offset, Vec2 size) {
    GameObject& g = node(name, parent);
    auto* r = g.getComponent<engine::UIRect>();
    // Both anchors get the same point, so the rectangle hangs from one spot of its parent. With
    // anchor and pivot at (1,1), an offset of (-20,-20) leaves its bottom right corner 20 units in
    // from the parent's.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = offset;
    r->sizeDelta = size;
    return g;
}

GameObject& UiBuilder::anchored(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset,
                                Vec2 size) {
    return placed(name, parent, anchor, Vec2(0.5f), offset, size);
}

GameObject& UiBuilder::topLeft(const std::string& name, GameObject& parent, Vec2 offset, Vec2 size) {
    return placed(name, parent, Vec2(0), Vec2(0), offset, size);
}

GameObject& UiBuilder::box(const std::string& name, GameObject& parent, Vec2 offset, Vec2 size) {
    GameObject& g = node(name, parent);
    g.getComponent<engine::UIRect>()->setCentered(offset, size);
    return g;
}

// An inset of 10 makes the element 20 units narrower and 20 shorter than its parent.
GameObject& UiBuilder::stretch(const std::string& name, GameObject& parent, float inset) {
    GameObject& g = node(name, parent);
    g.getComponent<engine::UIRect>()->setStretch(inset, inset, inset, inset);
    return g;
}

GameObject& UiBuilder::backdrop(const std::string& name, GameObject& canvas) {
    GameObject& g = stretch(name, canvas);
    g.getComponent<engine::UIRect>()->bleed = true;
    return g;
}

// Needs an object that already has a UIRect. It leaves the landscape fields alone and returns the
// same object, so a call can wrap the one that placed it.
GameObject& UiBuilder::portrait(GameObject& g, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
    auto* r = g.getComponent<engine::UIRect>();
    r->portrait = engine::UIRect::Placement{anchor, anchor, pivot, offset, size};
    return g;
}

GameObject& UiBuilder::portraitAt(GameObject& g, Vec2 anchor, Vec2 offset, Vec2 size) {
    return portrait(g, anchor, Vec2(0.5f), offset, size);
}

GameObject& UiBuilder::portraitBox(GameObject& g, Vec2 offset, Vec2 size) {
    return portrait(g, Vec2(0.5f), Vec2(0.5f), offset, size);
}

// Works from the landscape values as they are now, so set those first; later changes to them do
// not carry over. A landscape offset of (100,0) with a shift of (-100,50) gives (0,50) in
// portrait. Repeated calls do not add up, since each starts again from the landscape offset.
GameObject& UiBuilder::portraitShift(GameObject& g, Vec2 shift, std::optional<Vec2> size) {
    auto* r = g.getComponent<engine::UIRect>();
    r->portrait = engine::UIRect::Placement{r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition + shift,
                                            size.value_or(r->sizeDelta)};
    return g;
}

engine::UIImage& UiBuilder::image(GameObject& g, const std::string& sprite, Vec4 color, float radius,
                                  bool raycast) {
    auto& img = g.addComponent<engine::UIImage>();
    img.sprite = sprite;
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = raycast;
    return img;
}

engine::UIImage& UiBuilder::picture(const std::string& name, GameObject& parent, Vec2 offset, Vec2 size,
                                    const std::string& sprite, Vec4 color) {
    return image(box(name, parent, offset, size), sprite, color);
}

// Not static like image, because line wrapping comes from the scene's style.
engine::UIText& UiBuilder::label(GameObject& g, const std::string& s, float fontSize, Vec4 color, bool bold,
                                 Align align) {
    auto& t = g.addComponent<engine::UIText>();
    t.text = s;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.align = align;
    t.wrap = style_.wrapText;
    return t;
}

// The string comes near the end here but second in label, so take care when changing one call into
// the other.
engine::UIText& UiBuilder::text(const std::string& name, GameObject& parent, Vec2 offset, Vec2 size,
                                float fontSize, Vec4 color, bool bold, const std::string& s, Align align) {
    return label(box(name, parent, offset, size), s, fontSize, color, bold, align);
}

void UiBuilder::onClick(GameObject& g, Action fn) {
    // The hook is optional, and calling an empty std::function would throw.
    if (style_.beforeClick) style_.beforeClick(g);
    g.addComponent<engine::UIButton>().onClick = std::move(fn);
}

GameObject& UiBuilder::button(const std::string& name, GameObject& parent, Vec2 offset, Vec2 size, Vec4 face,
                              Action fn, std::optional<float> radius) {
    GameObject& g = box(name, parent, offset, size);
    // An explicit radius of 0 is kept as 0; only an omitted one falls back to the style's. The
    // face goes on before onClick, so the beforeClick hook sees an object that already has its
    // image.
    image(g, style_.buttonSprite, face, radius.value_or(style_.buttonRadius), true);
    onClick(g, std::move(fn));
    return g;
}

// Sets only the clip and volume; nothing here starts the sound.
engine::AudioSource& UiBuilder::sound(GameObject& g, const std::string& clip, float volume) {
    auto& a = g.addComponent<engine::AudioSource>();
    a.clip = clip;
    a.volume = volume;
    return a;
}

}  // namespace game
