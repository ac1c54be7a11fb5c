// tuningOnlineScript: the kind display of a power-up pick-up (solo and online pick-ups alike). It holds
// the kind the satellite reads when it takes the pick-up and shows that kind's icon on both renderers.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"

namespace engine {
class SpriteRenderer;
class StateDump;
}  // namespace engine

namespace game {

class tuningOnlineScript : public engine::Component {
public:
    static constexpr int kKinds = 9;

    int tipe = 0;
    // One icon per kind, indexed by kind.
    std::array<std::string, kKinds> spriteTuning{};
    engine::SpriteRenderer* sp1 = nullptr;
    engine::SpriteRenderer* sp2 = nullptr;

    // A kind outside 0..8 (a bad room event, say) is logged and ignored: the pick-up keeps its kind.
    void setTipe(int t);

    void dumpState(engine::StateDump& out) const override;
};

}  // namespace game
