/*
 * Turns the latest Destroyed event and the game clock into two opacities. update first sets both
 * to their plain values, so its early returns leave a full HUD and no darkening.
 */
#include "render/WreckFade.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace render {

namespace {

// Eases from 0 to 1 and holds outside the range. From 0.25 to 1.0, t = 0.625 gives x = 0.5 and a
// result of 0.5.
float smooth(double from, double to, double t) {
    const double x = std::clamp((t - from) / (to - from), 0.0, 1.0);
    return static_cast<float>(x * x * (3 - 2 * x));
}

// A shade that covers the window: some panel is up.
bool panelUp(engine::Engine& e) {
    for (const auto& o : e.objects()) {
        const auto* r = o->getComponent<engine::UIRect>();
        if (r && r->bleed && engine::Ui::visible(*o)) return true;
    }
    return false;
}

}  // namespace

void WreckFade::update(engine::Engine& e) {
    const engine::Feedback& fb = e.feedback();
    if (fb.lastSerial() < seen_) seen_ = 0;  // a new world
    for (const engine::FeedbackEvent& ev : fb.since(seen_)) {
        // Other kinds move seen_ on too, so no event is read twice.
        seen_ = ev.serial;
        if (ev.kind != engine::FeedbackEvent::Kind::Destroyed) continue;
        armed_ = true;
        at_ = ev.time;
        scene_ = e.activeScene();
    }
    hud_ = 1;
    dim_ = 0;
    if (!armed_) return;
    const double t = e.time().time - at_;
    const bool panel = panelUp(e);
    if (e.activeScene() != scene_ || t < 0 || (t > kHold && !panel)) {
        armed_ = false;
        return;
    }
    hud_ = 1 - smooth(kFadeFrom, kFadeTo, t);
    if (!panel) dim_ = kDimAlpha * smooth(kDimFrom, kDimTo, t);
}

}  // namespace render
