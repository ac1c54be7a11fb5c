// Makes a UI image breathe: its alpha swings slowly between two levels (the glows behind the start
// buttons and on an upgraded part).
#pragma once

#include "engine/Component.h"

namespace game {

class UiPulse : public engine::Component {
public:
    void start() override;
    void update() override;

    float period = 1.6f;     // seconds per breath
    float minAlpha = 0.25f;  // share of the image's own alpha at the low point
    float phase = 0.0f;      // 0..1, so neighbours do not breathe in step

private:
    float baseAlpha_ = 1.0f;
};

}  // namespace game
