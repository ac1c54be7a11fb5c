// The look the menu and the race lobby share: their palette, the space backdrop (camera, light, the
// turning Earth) and the UI pieces built from it: cards with an edge, full-screen panels, the round
// coin balance, a panel's close button and the purple button that offers a video.
#pragma once

#include <functional>
#include <string>

#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"

namespace game {

class UiBuilder;

// The palette.
inline constexpr engine::Vec4 kSpace{0.01f, 0.015f, 0.04f, 1.0f};
inline constexpr engine::Vec4 kCard{0.09f, 0.12f, 0.22f, 0.97f};
inline constexpr engine::Vec4 kCardEdge{0.33f, 0.52f, 0.95f, 0.85f};
inline constexpr engine::Vec4 kRow{0.05f, 0.07f, 0.15f, 0.92f};
inline constexpr engine::Vec4 kPill{0.08f, 0.1f, 0.2f, 0.85f};
inline constexpr engine::Vec4 kBlue{0.16f, 0.52f, 0.95f, 1.0f};
inline constexpr engine::Vec4 kGold{1.0f, 0.76f, 0.18f, 1.0f};
inline constexpr engine::Vec4 kOrange{0.98f, 0.52f, 0.12f, 1.0f};
inline constexpr engine::Vec4 kGreen{0.2f, 0.7f, 0.38f, 1.0f};
inline constexpr engine::Vec4 kRed{0.85f, 0.26f, 0.26f, 1.0f};
inline constexpr engine::Vec4 kPurple{0.52f, 0.3f, 0.9f, 1.0f};
inline constexpr engine::Vec4 kGrey{0.3f, 0.35f, 0.47f, 1.0f};
inline constexpr engine::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kText{0.96f, 0.97f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kTextDim{0.72f, 0.78f, 0.9f, 1.0f};
inline constexpr engine::Vec4 kTextDark{0.07f, 0.08f, 0.14f, 1.0f};
inline constexpr engine::Vec4 kBarBack{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr engine::Vec4 kDim{0.0f, 0.0f, 0.0f, 0.74f};

class MenuLook {
public:
    using Action = std::function<void()>;
    using Vec2 = engine::Vec2;
    using Vec4 = engine::Vec4;

    // cardFill: the inside of every card and panel this scene makes.
    explicit MenuLook(UiBuilder& builder, Vec4 cardFill = kCard);

    // The camera looking at the Earth ("Main Camera", cleared to deep space) and the sun's light.
    static void buildSky(engine::Engine& e);
    // The Earth "zemlya", tilted on its axis and turning slowly about it.
    static engine::GameObject& buildEarth(engine::Engine& e);

    // A card with an edge: content goes onto the returned object.
    engine::GameObject& card(const std::string& name, engine::GameObject& parent, Vec2 offset,
                             Vec2 size) const;
    // A hidden panel over the whole screen with a card in the middle. A blocking one has a dim backdrop
    // that takes the taps; a light one lets them through to the buttons around.
    engine::GameObject& panel(const std::string& name, engine::GameObject& canvas, Vec2 cardSize,
                              engine::GameObject** cardOut, bool blocking = true) const;
    // The cross in a card's top right corner.
    engine::GameObject& closeButton(const std::string& name, engine::GameObject& card, Vec2 cardSize,
                                    Action fn) const;
    // Coin icon and balance in a top corner of a screen, left or right; its text is returned.
    engine::UIText& coinPill(const std::string& name, engine::GameObject& canvas, bool left,
                             const std::string& textName) const;
    // The purple offer of a video: the icon at iconX, then the "t_video2" title over the "t_watch2"
    // line in the rest of the face.
    engine::GameObject& videoButton(const std::string& name, engine::GameObject& parent, Vec2 offset,
                                    Vec2 size, float iconX, Action fn, engine::UIText** video,
                                    engine::UIText** watch) const;

private:
    UiBuilder& b_;
    Vec4 cardFill_;
};

}  // namespace game
