// The coin effect's flight.
#include "game/solo/animForCoins.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"

namespace game {

// The order matters: g is derived from t, so t is looked up first. Both may stay null, and
// fixedUpdate then does nothing.
void animForCoins::awake() {
    if (!t && !transform().children().empty()) t = transform().children().front();
    if (!g && t) g = &t->gameObject();
    if (t) t->setLocalPosition(engine::Vec3(0, kStartHeight, 0));
    if (g) g->setActive(false);
}

void animForCoins::fixedUpdate() {
    if (!t || !g) return;
    // The first step only shows the picture, still at its start height. The exact comparison
    // relies on that height being written from the same constant.
    if (!g->activeSelf() && t->localPosition().y == kStartHeight) {
        g->setActive(true);
        return;
    }
    t->setLocalPosition(t->localPosition() - engine::Vec3(0, speed * engine().time().deltaTime, 0));
    if (t->localPosition().y <= kEndHeight) {
        // Restores the state awake left, so the next showing starts from the top.
        t->setLocalPosition(engine::Vec3(0, kStartHeight, 0));
        g->setActive(false);
        gameObject().setActive(false);
    }
}

void animForCoins::dumpState(engine::StateDump& out) const {
    out.add("height", t ? t->localPosition().y : 0.0f);
    out.add("shown", g && g->activeSelf());
}

}  // namespace game
