// The local date and time as the game reads it: the engine's clock service (set by tests and replays),
// else the machine's; and the seed the scenes' own generators take from it.
#pragma once

#include "platform/Clock.h"

namespace engine {
class Engine;
}

namespace game {

class LocalTime {
public:
    static platform::DateTime now(const engine::Engine& e);
    // minute * 60000 + second * 1000 + millisecond of the local time.
    static int clockSeed(const engine::Engine& e);
};

}  // namespace game
