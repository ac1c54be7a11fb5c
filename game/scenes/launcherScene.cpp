// The launcher's objects and layout: a camera over empty space, a star field, "Zorvex" and three mode
// buttons, of which "Solo" loads the solo run.
#include "game/scenes/launcherScene.h"

#include <cstdint>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/scenes/Scenes.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kSpace{0.02f, 0.03f, 0.07f, 1.0f};
constexpr Vec4 kButton{0.18f, 0.42f, 0.85f, 1.0f};
constexpr Vec4 kButtonOff{0.20f, 0.22f, 0.28f, 1.0f};

engine::GameObject& uiObject(engine::Engine& e, const char* name, engine::GameObject& parent) {
    engine::GameObject& g = e.createObject(name, "", &parent);
    g.addComponent<engine::UIRect>();
    return g;
}

engine::UIText& text(engine::Engine& e, const char* name, engine::GameObject& parent, const char* s,
                     float size) {
    engine::GameObject& g = uiObject(e, name, parent);
    g.getComponent<engine::UIRect>()->setStretch();
    auto& t = g.addComponent<engine::UIText>();
    t.text = s;
    t.fontSize = size;
    return t;
}

engine::UIButton& button(engine::Engine& e, const char* name, engine::GameObject& parent, const char* label,
                         float y, bool enabled) {
    engine::GameObject& g = uiObject(e, name, parent);
    g.getComponent<engine::UIRect>()->setCentered(Vec2(0, y), Vec2(360, 84));
    auto& img = g.addComponent<engine::UIImage>();
    img.color = enabled ? kButton : kButtonOff;
    img.cornerRadius = 18;
    auto& b = g.addComponent<engine::UIButton>();
    b.interactable = enabled;
    auto& t = text(e, "label", g, label, 34);
    t.bold = true;
    if (!enabled) t.color = Vec4(0.55f, 0.57f, 0.62f, 1);
    return b;
}

// A fixed star field: the same sky on every start, drawn from a tiny LCG rather than the game's
// shared generator, which the runs reseed and must not be disturbed by the menu.
void stars(engine::Engine& e, engine::GameObject& parent) {
    std::uint32_t s = 0x2545F491u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 90; ++i) {
        engine::GameObject& g = uiObject(e, "star", parent);
        auto* r = g.getComponent<engine::UIRect>();
        const float size = 2.0f + 3.0f * next() * next();
        r->anchorMin = r->anchorMax = Vec2(next(), next());
        r->sizeDelta = Vec2(size, size);
        auto& img = g.addComponent<engine::UIImage>();
        const float a = 0.35f + 0.65f * next();
        img.color = Vec4(0.85f, 0.9f, 1.0f, a);
        img.cornerRadius = size / 2;
        img.raycastTarget = false;
    }
}

}  // namespace

void buildLauncherScene(engine::Engine& e) {
    // No menu manager yet to do it: leave paused or slowed runs behind at normal speed.
    e.time().timeScale = 1.0f;
    e.time().fixedDeltaTime = 0.02f;

    ZagruzkaScript::create(e);

    engine::GameObject& cam = e.createObject("Main Camera", "MainCamera");
    cam.addComponent<engine::Camera>().clearColor = kSpace;

    engine::GameObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<engine::UICanvas>();
    canvasObj.addComponent<engine::UIRect>();

    engine::GameObject& back = uiObject(e, "background", canvasObj);
    back.getComponent<engine::UIRect>()->setStretch();
    auto& bg = back.addComponent<engine::UIImage>();
    bg.color = kSpace;
    bg.raycastTarget = false;
    stars(e, back);

    engine::GameObject& title = uiObject(e, "title", canvasObj);
    title.getComponent<engine::UIRect>()->setCentered(Vec2(0, -200), Vec2(900, 140));
    auto& t = title.addComponent<engine::UIText>();
    t.text = "Zorvex";
    t.fontSize = 104;
    t.bold = true;
    t.color = Vec4(0.95f, 0.85f, 0.45f, 1);

    button(e, "soloButton", canvasObj, "Solo", 20, true).onClick = [&e] { e.loadScene(kSoloScene); };
    button(e, "raceButton", canvasObj, "Race", 120, false);
    button(e, "onlineButton", canvasObj, "Online", 220, false);
}

}  // namespace game
