// StationTimerLook: the ring over each lit station's lamp that empties as the station's time runs
// out, so a player sees from afar which stations are worth the turn. Presentation only: it writes the
// rings' look each frame and nothing that the run reads.
#pragma once

#include <array>

#include "engine/Component.h"
#include "game/solo/dopScript.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class StationTimerLook : public engine::Component {
public:
    dopScript* pool = nullptr;
    std::array<engine::SpriteRenderer*, dopScript::kSlots> ring{};

    void update() override;

    // The share of a lit station's time still left, 1 when it has just lit and 0 when it goes out.
    static float remaining(const dopScript& pool, int slot);
};

}  // namespace game
