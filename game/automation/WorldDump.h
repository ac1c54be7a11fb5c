// The world as a script's `dump` prints it: one JSON object a line, with what a player would see
// (the visible UI with its rectangles and colours, the objects flying near the satellite, what is
// playing) and what the game keeps (the managers' fields, each object's reported state, the settings).
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}
namespace platform {
class SettingsStore;
}

namespace game {

class WorldDump {
public:
    // Always valid JSON: text that is not UTF-8 (a stored value, a name) has its bad bytes replaced.
    // `opened` lists the addresses the game asked the system to open, in order.
    static std::string json(engine::Engine& engine, const platform::SettingsStore* store,
                            const std::vector<std::string>& opened = {});
};

}  // namespace game
