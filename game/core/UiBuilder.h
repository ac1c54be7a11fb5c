// The one way the scenes and the advert overlay make UI elements: canvases, placed rectangles, images,
// texts, buttons and their sounds, with the few looks a scene shares (UiStyle). Every element is a game
// object with a UIRect under its parent, created in call order (the dumps list them in that order).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/MathUtil.h"
#include "engine/Ui.h"

namespace engine {
class AudioSource;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

// What every button and text of one scene has in common.
struct UiStyle {
    std::string buttonSprite;  // a button's face; empty: a plain rectangle rounded by its radius
    float buttonRadius = 18;
    // False keeps every text on one line (the run's HUD and panels).
    bool wrapText = true;
    // Runs on each clickable object just before its click component goes on: the run adds its focus
    // detector there, so a press on a button never steers.
    std::function<void(engine::GameObject&)> beforeClick;
};

class UiBuilder {
public:
    using Action = std::function<void()>;
    using Vec2 = engine::Vec2;
    using Vec4 = engine::Vec4;
    using Align = engine::UIText::Align;

    explicit UiBuilder(engine::Engine& engine, UiStyle style = {});

    engine::Engine& engine() const { return engine_; }
    const UiStyle& style() const { return style_; }

    // A root canvas on the engine's 1280 x 720 reference; higher sort orders draw on top.
    engine::GameObject& canvas(const std::string& name, int sortOrder = 0);

    // --- placement (canvas units, y grows downward)
    // An element with the default rectangle.
    engine::GameObject& node(const std::string& name, engine::GameObject& parent);
    // Placed relative to an anchor point of the parent (0,0 top left .. 1,1 bottom right), by its pivot.
    engine::GameObject& placed(const std::string& name, engine::GameObject& parent, Vec2 anchor, Vec2 pivot,
                               Vec2 offset, Vec2 size);
    // Placed relative to an anchor point of the parent, by its centre.
    engine::GameObject& anchored(const std::string& name, engine::GameObject& parent, Vec2 anchor,
                                 Vec2 offset, Vec2 size);
    // Placed by its top left corner, from the parent's top left.
    engine::GameObject& topLeft(const std::string& name, engine::GameObject& parent, Vec2 offset, Vec2 size);
    // Centred in its parent at an offset.
    engine::GameObject& box(const std::string& name, engine::GameObject& parent, Vec2 offset, Vec2 size);
    // Filling its parent less an inset on every side.
    engine::GameObject& stretch(const std::string& name, engine::GameObject& parent, float inset = 0);
    // Filling the whole window, past the safe area: the shade under a panel.
    engine::GameObject& backdrop(const std::string& name, engine::GameObject& canvas);

    // --- portrait: where an element goes in a window taller than wide (same meaning as above)
    static engine::GameObject& portrait(engine::GameObject& g, Vec2 anchor, Vec2 pivot, Vec2 offset,
                                        Vec2 size);
    static engine::GameObject& portraitAt(engine::GameObject& g, Vec2 anchor, Vec2 offset, Vec2 size);
    // Centred in its parent, as box().
    static engine::GameObject& portraitBox(engine::GameObject& g, Vec2 offset, Vec2 size);
    // The landscape placement moved by `shift` (and sized `size` when given).
    static engine::GameObject& portraitShift(engine::GameObject& g, Vec2 shift,
                                             std::optional<Vec2> size = std::nullopt);

    // --- content
    static engine::UIImage& image(engine::GameObject& g, const std::string& sprite, Vec4 color,
                                  float radius = 0, bool raycast = false);
    // A centred box showing a picture.
    engine::UIImage& picture(const std::string& name, engine::GameObject& parent, Vec2 offset, Vec2 size,
                             const std::string& sprite, Vec4 color = Vec4(1));
    // A text on an element that exists.
    engine::UIText& label(engine::GameObject& g, const std::string& s, float fontSize, Vec4 color,
                          bool bold = false, Align align = Align::Center);
    // A centred box with a text.
    engine::UIText& text(const std::string& name, engine::GameObject& parent, Vec2 offset, Vec2 size,
                         float fontSize, Vec4 color, bool bold = false, const std::string& s = "",
                         Align align = Align::Center);

    // --- buttons
    // Makes an element clickable.
    void onClick(engine::GameObject& g, Action fn);
    // A centred button with the scene's face; its label or icon are added by the caller.
    engine::GameObject& button(const std::string& name, engine::GameObject& parent, Vec2 offset, Vec2 size,
                               Vec4 face, Action fn, std::optional<float> radius = std::nullopt);
    // A sound on an element (a panel's opening sound).
    static engine::AudioSource& sound(engine::GameObject& g, const std::string& clip, float volume = 1.0f);

private:
    engine::Engine& engine_;
    UiStyle style_;
};

}  // namespace game
