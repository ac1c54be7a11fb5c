// Draws the simulated network's advert as a UI overlay and hands the close button back to it.
#include "game/menu/AdvertView.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/menu/ZagruzkaScript.h"
#include "platform/SimulatedAdService.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec4;

engine::GameObject& uiChild(engine::Engine& e, engine::GameObject& parent, const char* name) {
    engine::GameObject& g = e.createObject(name, "", &parent);
    g.addComponent<engine::UIRect>();
    return g;
}

engine::UIText& label(engine::Engine& e, engine::GameObject& parent, const char* name, Vec2 offset, Vec2 size,
                      float fontSize, Vec4 color) {
    engine::GameObject& g = uiChild(e, parent, name);
    g.getComponent<engine::UIRect>()->setCentered(offset, size);
    auto& t = g.addComponent<engine::UIText>();
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

}  // namespace

platform::SimulatedAdService* AdvertView::network() const {
    return dynamic_cast<platform::SimulatedAdService*>(engine().service<platform::AdService>());
}

bool AdvertView::serving() const {
    // Only the surviving loading object draws, so a duplicate never doubles the overlay.
    const ZagruzkaScript* own = getComponent<ZagruzkaScript>();
    return own && own->survives();
}

void AdvertView::build() {
    engine::Engine& e = engine();
    canvas_ = &e.createObject(kCanvasName);
    e.dontDestroyOnLoad(*canvas_);
    auto& c = canvas_->addComponent<engine::UICanvas>();
    c.sortOrder = kSortOrder;
    canvas_->addComponent<engine::UIRect>();

    // Full screen and opaque to the pointer: nothing underneath can be pressed while it runs.
    engine::GameObject& back = uiChild(e, *canvas_, "advertBackground");
    back.getComponent<engine::UIRect>()->setStretch();
    auto& bg = back.addComponent<engine::UIImage>();
    bg.color = Vec4(0.06f, 0.07f, 0.10f, 1.0f);

    label(e, back, "advertTitle", Vec2(0, -300), Vec2(900, 60), 30, Vec4(0.75f, 0.78f, 0.85f, 1)).text =
        "Advertisement";

    engine::GameObject& card = uiChild(e, back, "advertCard");
    card.getComponent<engine::UIRect>()->setCentered(Vec2(0, -20), Vec2(760, 360));
    auto& cardImg = card.addComponent<engine::UIImage>();
    cardImg.color = Vec4(0.16f, 0.22f, 0.38f, 1.0f);
    cardImg.cornerRadius = 24;
    auto& brand = label(e, card, "advertBrand", Vec2(0, -40), Vec2(700, 80), 48, Vec4(1, 1, 1, 1));
    brand.text = "Orbital Tea Company";
    brand.bold = true;
    kind_ = &label(e, card, "advertKind", Vec2(0, 60), Vec2(700, 50), 26, Vec4(0.8f, 0.85f, 1, 1));

    countdown_ = &label(e, back, kCountdownName, Vec2(0, 240), Vec2(700, 60), 30, Vec4(1, 0.85f, 0.3f, 1));

    engine::GameObject& close = uiChild(e, back, kCloseName);
    auto* r = close.getComponent<engine::UIRect>();
    r->anchorMin = r->anchorMax = r->pivot = Vec2(1, 0);
    r->anchoredPosition = Vec2(-24, 24);
    r->sizeDelta = Vec2(72, 72);
    auto& closeImg = close.addComponent<engine::UIImage>();
    closeImg.color = Vec4(0.25f, 0.27f, 0.32f, 0.95f);
    closeImg.cornerRadius = 36;
    auto& b = close.addComponent<engine::UIButton>();
    b.onClick = [this] {
        if (auto* net = network()) net->closeAdvert();
    };
    engine::GameObject& x = uiChild(e, close, "advertCloseLabel");
    x.getComponent<engine::UIRect>()->setStretch();
    closeLabel_ = &x.addComponent<engine::UIText>();
    closeLabel_->text = "X";
    closeLabel_->fontSize = 34;
    closeLabel_->bold = true;

    canvas_->setActive(false);
}

void AdvertView::update() {
    platform::SimulatedAdService* net = serving() ? network() : nullptr;
    const auto* sh = net && net->showing() ? &*net->showing() : nullptr;
    if (!sh) {
        if (canvas_) canvas_->setActive(false);
        return;
    }
    if (!canvas_) build();
    canvas_->setActive(true);

    const bool rewarded = sh->format == platform::SimulatedAdService::Format::Rewarded;
    const int secs = static_cast<int>(std::ceil(sh->remaining()));
    kind_->text = rewarded ? "Rewarded video" : "Sponsored break";
    if (rewarded)
        countdown_->text = sh->rewardEarned ? "Reward earned - close to continue"
                                            : "Reward in " + std::to_string(secs) + " s";
    else
        countdown_->text = sh->finished() ? "Close to continue" : "Ends in " + std::to_string(secs) + " s";
    // Closing a video early gives up its reward: the button says so by its colour.
    closeLabel_->color = rewarded && !sh->rewardEarned ? Vec4(0.6f, 0.6f, 0.65f, 1) : Vec4(1, 1, 1, 1);
}

void AdvertView::onDestroy() {
    if (canvas_) engine().destroy(*canvas_);
    canvas_ = nullptr;
}

void AdvertView::dumpState(engine::StateDump& out) const {
    out.add("advertShown", canvas_ && canvas_->activeSelf());
    out.add("countdown", countdown_ ? countdown_->text : std::string());
}

}  // namespace game
