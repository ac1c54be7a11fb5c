// tunOnlineScript: the room's two pick-ups, placed by the master client and shown on every client.
#pragma once

#include <array>

#include "engine/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class tuningOnlineScript;

class tunOnlineScript : public engine::Component {
public:
    static constexpr int kCount = 2;

    std::array<engine::GameObject*, kCount> g{};
    std::array<tuningOnlineScript*, kCount> gTuningScript{};
    std::array<int, kCount> sost{};  // 1 while out
};

}  // namespace game
