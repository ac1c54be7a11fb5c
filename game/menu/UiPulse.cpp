// Alpha breathing on game time.
#include "game/menu/UiPulse.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace game {

// Stores the image's alpha at start, then swings it on a sine of game time: with minAlpha 0.25, a
// starting alpha of 0.8 moves between 0.2 and 0.8.
void UiPulse::start() {
    if (auto* img = getComponent<engine::UIImage>()) baseAlpha_ = img->color.w;
}

void UiPulse::update() {
    auto* img = getComponent<engine::UIImage>();
    if (!img || period <= 0) return;
    const double t = engine().time().time / static_cast<double>(period) + static_cast<double>(phase);
    const float s = 0.5f + 0.5f * static_cast<float>(std::sin(t * 2.0 * 3.14159265358979));
    img->color.w = baseAlpha_ * (minAlpha + (1.0f - minAlpha) * s);
}

}  // namespace game
