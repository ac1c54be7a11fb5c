// The shared look's backdrop and UI pieces.
#include "game/scenes/MenuLook.h"

#include <utility>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/UiBuilder.h"
#include "game/menu/SpinObject.h"

namespace game {

using engine::GameObject;
using engine::UIText;
using engine::Vec3;

namespace as = assets;

// The builder is kept by reference and must outlive this object; the fill colour is copied.
MenuLook::MenuLook(UiBuilder& builder, Vec4 cardFill) : b_(builder), cardFill_(cardFill) {}

void MenuLook::buildSky(engine::Engine& e) {
    GameObject& cam = e.createObject("Main Camera", "MainCamera");
    cam.transform().setLocalPosition(Vec3(0.0f, 0.0f, -62.0f));
    auto& camera = cam.addComponent<engine::Camera>();
    camera.clearColor = kSpace;
    camera.fieldOfView = 60.0f;
    // The garage stage stands where the landscape layout leaves room for it at any width to height;
    // upright windows have a layout (and a stage position) of their own.
    camera.fitAspect = 16.0f / 9.0f;

    GameObject& light = e.createObject("Directional Light");
    // Turns +z onto a direction that runs mainly away from the camera at z -62, leaning towards +x
    // and -y, so the side of the Earth in view is the lit one.
    light.transform().setLocalRotation(
        engine::rotationBetween(Vec3(0, 0, 1), glm::normalize(Vec3(0.45f, -0.35f, 1.0f))));
    light.addComponent<engine::Light>().ambient = 0.22f;
}

GameObject& MenuLook::buildEarth(engine::Engine& e) {
    GameObject& earth = e.createObject("zemlya");
    earth.transform().setLocalPosition(Vec3(0.0f, -3.0f, 0.0f));
    // The 23.4 degrees about z are the Earth's real axial tilt; at 6 degrees per second below, one
    // turn takes a minute.
    earth.transform().setLocalEulerAngles(Vec3(10.0f, 0.0f, 23.4f));
    earth.addComponent<engine::MeshRenderer>().mesh = as::kMeshGlobe;
    auto& spin = earth.addComponent<SpinObject>();
    spin.ownAxis = true;
    spin.degreesPerSecond = 6.0f;
    return earth;
}

GameObject& MenuLook::card(const std::string& name, GameObject& parent, Vec2 offset, Vec2 size) const {
    GameObject& g = b_.box(name, parent, offset, size);
    // The edge is a full-size picture behind a fill inset by 3, so only a thin rim of it shows.
    // The edge also takes taps, so a card stops them even on a panel that lets them through
    // elsewhere.
    UiBuilder::image(g, as::kSpriteRounded, kCardEdge, 26, true);
    UiBuilder::image(b_.stretch(name + "Fill", g, 3), as::kSpriteRounded, cardFill_, 24);
    return g;
}

GameObject& MenuLook::panel(const std::string& name, GameObject& canvas, Vec2 cardSize, GameObject** cardOut,
                            bool blocking) const {
    GameObject& root = b_.backdrop(name, canvas);
    // The lighter backdrop dims less, 0.45 against 0.74, and does not catch taps. cardOut is
    // written unconditionally, so it must not be null.
    UiBuilder::image(root, as::kSpritePlain, blocking ? kDim : Vec4(0, 0, 0, 0.45f), 0, blocking);
    *cardOut = &card(name + "Card", root, Vec2(0), cardSize);
    // Hiding the root hides the card with it; the caller shows the panel by activating the
    // returned root, not the card.
    root.setActive(false);
    return root;
}

GameObject& MenuLook::closeButton(const std::string& name, GameObject& card, Vec2 cardSize, Action fn) const {
    // Offsets run from the card's centre with y downwards. On a 600 by 400 card the button sits at
    // (260, -160), 40 in from both edges, which leaves 12 clear around its 56 square.
    GameObject& g = b_.button(name, card, Vec2(cardSize.x / 2 - 40, -cardSize.y / 2 + 40), Vec2(56), kGrey,
                              std::move(fn), 28);
    b_.picture(name + "Icon", g, Vec2(0), Vec2(30), as::kSpriteClose);
    return g;
}

UIText& MenuLook::coinPill(const std::string& name, GameObject& canvas, bool left,
                           const std::string& textName) const {
    const Vec2 size(300, 64);
    // The sign of x mirrors the pill: its centre lies 180 in from the chosen side, leaving a
    // margin of 30.
    GameObject& pill = b_.anchored(name, canvas, Vec2(left ? 0.0f : 1.0f, 0.0f),
                                   Vec2(left ? 30 + size.x / 2 : -(30 + size.x / 2), 24 + size.y / 2), size);
    UiBuilder::image(pill, as::kSpriteRounded, kPill, 32);
    b_.picture(name + "Coin", pill, Vec2(-size.x / 2 + 36, 0), Vec2(46), as::kSpriteCoin);
    // The text spans -82 to 142 inside a pill of -150 to 150, while the coin ends at -91, so the
    // two stay apart.
    return b_.text(textName, pill, Vec2(30, 0), Vec2(224, 56), 30, kGold, true, "0", UIText::Align::Left);
}

GameObject& MenuLook::videoButton(const std::string& name, GameObject& parent, Vec2 offset, Vec2 size,
                                  float iconX, Action fn, UIText** video, UIText** watch) const {
    // On a face 400 wide the texts are 290 wide around x 35, from -110 to 180. That leaves 90 at
    // the left, so iconX has to keep the 56 wide icon within it. Both text pointers are written
    // unconditionally and must not be null.
    GameObject& g = b_.button(name, parent, offset, size, kPurple, std::move(fn), 22);
    b_.picture(name + "Icon", g, Vec2(iconX, 0), Vec2(56), as::kSpriteVideo);
    // The texts take the face right of the icon.
    const float width = size.x - 110;
    *video = &b_.text("t_video2", g, Vec2(35, -18), Vec2(width, 42), 32, kWhite, true);
    *watch = &b_.text("t_watch2", g, Vec2(35, 24), Vec2(width, 32), 22, kWhite);
    return g;
}

}  // namespace game
