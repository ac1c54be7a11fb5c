// dopOnlineScriptRacket: the rocket launcher the room's saucer carries, on every client. Each satellite
// copy holds a reference to it once the saucer is known and scans its twelve rockets.
#pragma once

#include <array>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class RocketOnlineController;

class dopOnlineScriptRacket : public engine::Component {
public:
    // The pool: white 0..5, yellow 6..9, red 10..11.
    static constexpr int kCountW = 6;
    static constexpr int kCountY = 4;
    static constexpr int kCountR = 2;
    static constexpr int kRockets = kCountW + kCountY + kCountR;

    std::array<engine::GameObject*, kRockets> g{};
    std::array<RocketOnlineController*, kRockets> gRC{};
    std::array<engine::Transform*, kRockets> gTr{};
    std::array<int, kCountW> sostW{};
    std::array<int, kCountY> sostY{};
    std::array<int, kCountR> sostR{};
};

}  // namespace game
