// dopCircleVzriv: the short-lived explosion ring of a hit marker. The satellite shows a marker where a
// rocket struck it and starts its ring; the ring hides the marker again after two seconds, so the
// marker is free for the next hit.
#pragma once

#include "engine/Component.h"

namespace game {

class dopCircleVzriv : public engine::Component {
public:
    static constexpr float kLifeTime = 2.0f;

    float lifeTime = kLifeTime;

    // Plays the ring and hides this object `lifeTime` seconds later.
    void startVzriv();
    void stopVzriv();
};

}  // namespace game
