// Draws the advert the network puts on the game's screen and hands the close button back to it.
#include "game/menu/AdvertView.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/core/UiBuilder.h"
#include "game/menu/ZagruzkaScript.h"
#include "platform/AdService.h"

namespace game {

using engine::Vec2;
using engine::Vec4;

platform::AdService* AdvertView::network() const {
    return engine().service<platform::AdService>();
}

bool AdvertView::serving() const {
    // Only the surviving loading object draws, so a duplicate never doubles the overlay.
    const ZagruzkaScript* own = getComponent<ZagruzkaScript>();
    return own && own->survives();
}

void AdvertView::build() {
    engine::Engine& e = engine();
    UiBuilder b(e);
    canvas_ = &b.canvas(kCanvasName, kSortOrder);
    e.dontDestroyOnLoad(*canvas_);

    // Full screen and opaque to the pointer: nothing underneath can be pressed while it runs.
    engine::GameObject& back = b.stretch("advertBackground", *canvas_);
    UiBuilder::image(back, "", Vec4(0.06f, 0.07f, 0.10f, 1.0f), 0, true);

    b.text("advertTitle", back, Vec2(0, -300), Vec2(900, 60), 30, Vec4(0.75f, 0.78f, 0.85f, 1)).text =
        "Advertisement";

    engine::GameObject& card = b.box("advertCard", back, Vec2(0, -20), Vec2(760, 360));
    UiBuilder::image(card, "", Vec4(0.16f, 0.22f, 0.38f, 1.0f), 24, true);
    b.text("advertBrand", card, Vec2(0, -40), Vec2(700, 80), 48, Vec4(1, 1, 1, 1), true,
           "Orbital Tea Company");
    kind_ = &b.text("advertKind", card, Vec2(0, 60), Vec2(700, 50), 26, Vec4(0.8f, 0.85f, 1, 1));

    countdown_ = &b.text(kCountdownName, back, Vec2(0, 240), Vec2(700, 60), 30, Vec4(1, 0.85f, 0.3f, 1));

    engine::GameObject& close =
        b.placed(kCloseName, back, Vec2(1, 0), Vec2(1, 0), Vec2(-24, 24), Vec2(72, 72));
    UiBuilder::image(close, "", Vec4(0.25f, 0.27f, 0.32f, 0.95f), 36, true);
    b.onClick(close, [this] {
        if (auto* net = network()) net->closeAdvert();
    });
    closeLabel_ = &b.label(b.stretch("advertCloseLabel", close), "X", 34, Vec4(1, 1, 1, 1), true);

    canvas_->setActive(false);
}

void AdvertView::update() {
    platform::AdService* net = serving() ? network() : nullptr;
    const std::optional<platform::AdService::OnScreen> sh = net ? net->onScreen() : std::nullopt;
    if (!sh) {
        if (canvas_) canvas_->setActive(false);
        return;
    }
    if (!canvas_) build();
    canvas_->setActive(true);

    const int secs = static_cast<int>(std::ceil(sh->secondsLeft));
    kind_->text = sh->rewarded ? "Rewarded video" : "Sponsored break";
    if (sh->rewarded)
        countdown_->text = sh->rewardEarned ? "Reward earned - close to continue"
                                            : "Reward in " + std::to_string(secs) + " s";
    else
        countdown_->text = sh->finished ? "Close to continue" : "Ends in " + std::to_string(secs) + " s";
    // Closing a video early gives up its reward: the button says so by its colour.
    closeLabel_->color = sh->rewarded && !sh->rewardEarned ? Vec4(0.6f, 0.6f, 0.65f, 1) : Vec4(1, 1, 1, 1);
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
