// dopOnlineScript: the room's ground stations. Every client holds the same station objects; the master
// client picks where and when a station lights and tells the others.
#pragma once

#include <array>

#include "engine/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class dopOnlineScript : public engine::Component {
public:
    static constexpr int kSlots = 20;
    static constexpr int kDefaultTotalCount = 6;

    std::array<engine::GameObject*, kSlots> g{};
    std::array<int, kSlots> sost{};       // 1 lit, 0 free
    int totalCount = kDefaultTotalCount;  // slots in use, at most kSlots
};

}  // namespace game
