// A fingerprint of a whole game world: the scene, the clocks of the simulation, every object's name,
// tag, active flag and local pose to the bit, every component's reported fields, the shared
// generator's next draws and the settings store. Two runs with the same hash are the same run; a
// replay checks itself against the recording this way.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}
namespace platform {
class SettingsStore;
}

namespace game {

class WorldHash {
public:
    static std::uint64_t of(engine::Engine& engine, const platform::SettingsStore* store);
    // 16 hexadecimal digits.
    static std::string hex(std::uint64_t h);
};

}  // namespace game
