/*
 * Turns the station pool's timing into the look of the rings: each frame a slot's remaining share
 * becomes the fill and picks the colour. Nothing is remembered between frames, so a relit slot
 * shows full again by itself.
 */
#include "game/solo/StationTimerLook.h"

#include <algorithm>

#include "engine/Visual.h"

namespace game {

float StationTimerLook::remaining(const dopScript& pool, int slot) {
    if (slot < 0 || slot >= dopScript::kSlots) return 0;
    const auto s = static_cast<std::size_t>(slot);
    if (pool.sost[s] != 1 || pool.onDeltaTime <= 0) return 0;
    // Lit at 10 s with 5 s to burn, at 12 s it gives 1 - 2 / 5 = 0.6, still green.
    return std::clamp(1.0f - (pool.timer - pool.timeStart[s]) / pool.onDeltaTime, 0.0f, 1.0f);
}

void StationTimerLook::update() {
    if (!pool) return;
    for (int i = 0; i < dopScript::kSlots; ++i) {
        engine::SpriteRenderer* r = ring[static_cast<std::size_t>(i)];
        if (!r) continue;
        const float left = remaining(*pool, i);
        r->fill = left;
        // Green while there is time, amber, then red in its last second or so.
        r->color = left > 0.5f
                       ? engine::Vec4(0.45f, 1.0f, 0.45f, 1)
                       : (left > 0.22f ? engine::Vec4(1.0f, 0.8f, 0.2f, 1) : engine::Vec4(1, 0.3f, 0.2f, 1));
    }
}

}  // namespace game
