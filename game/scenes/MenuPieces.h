// What the menu scene's builders share: its own colours, the garage stage's place, coin balances and its
// button looks.
#pragma once

#include <functional>
#include <string>

#include "assets/Assets.h"
#include "engine/Ui.h"
#include "game/core/UiBuilder.h"
#include "game/menu/UiPulse.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/menuStage.h"

namespace game::menuscene {

using engine::GameObject;
using engine::UIImage;
using engine::UIRect;
using engine::UIText;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace as = assets;

// The menu's own colours; the rest are shared with the lobby.
inline constexpr Vec4 kLink{0.5f, 0.78f, 1.0f, 1.0f};
inline constexpr Vec4 kGlow{1.0f, 0.85f, 0.4f, 0.55f};
// Laid over an upgrade button the coins cannot pay: it greys the green face and its "+".
inline constexpr Vec4 kUpgradeShort{0.32f, 0.35f, 0.42f, 0.72f};

// The garage stage's place on the canvas, which the garage's layout is drawn round.
using menustage::kStageX;
using menustage::kStageYPortrait;

// Seconds a coin balance takes to count to a new sum.
inline constexpr float kBalanceCount = 1.1f;

// A coin balance: coins won fly into it and it counts up to the new sum (spent ones count down).
inline void balance(UIText& t) {
    t.countUp = kBalanceCount;
    t.countChanges = true;
}

// The start screen's pieces that move in a window taller than wide (from the bottom centre, or the top).
inline constexpr Vec2 kGaragPortrait{-190, -548};
inline constexpr Vec2 kMagazPortrait{190, -548};
inline constexpr float kGaragPortraitSize = 130;
inline constexpr float kPortraitTitleY = 336;
// Upright, the start screen's cards between the title and the garage and shop (from the centre).
inline constexpr float kNastrPortraitY = -112;
inline constexpr float kCornerStep = 86;  // the top-right buttons, one under the other

using Action = std::function<void()>;

// ------------------------------------------------------------------------------ the menu's looks

// A button with a bold label in it.
inline GameObject& textButton(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 offset,
                              Vec2 size, Vec4 color, Action fn, const std::string& labelName, UIText** label,
                              float fontSize = 30, Vec4 textColor = kText) {
    GameObject& g = b.button(name, parent, offset, size, color, std::move(fn));
    UIText& t = b.text(labelName, g, Vec2(0), size - Vec2(24, 12), fontSize, textColor, true);
    if (label) *label = &t;
    return g;
}
// A round button with a picture in it.
inline GameObject& iconButton(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 anchor,
                              Vec2 offset, float size, Vec4 color, const std::string& sprite, Action fn,
                              UIImage** icon = nullptr) {
    GameObject& g = b.anchored(name, parent, anchor, offset, Vec2(size));
    UiBuilder::image(g, as::kSpriteCircle, color, 0, true);
    b.onClick(g, std::move(fn));
    UIImage& img = b.picture(name + "Icon", g, Vec2(0), Vec2(size * 0.58f), sprite);
    if (icon) *icon = &img;
    return g;
}
inline GameObject& glow(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset,
                        Vec2 size, float phase) {
    GameObject& g = b.anchored(name, parent, anchor, offset, size);
    UiBuilder::image(g, as::kSpriteGlow, kGlow);
    g.addComponent<UiPulse>().phase = phase;
    return g;
}

}  // namespace game::menuscene
