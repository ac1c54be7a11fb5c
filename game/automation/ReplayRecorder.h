// Records a run as it is played (`zorvex --record FILE`): the start, then each frame's devices,
// length and clock, the clicks and autopilot switches of a script, and a fingerprint of the world
// every second and at the end, so a replay can tell where it parted from the run.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/Input.h"
#include "game/automation/ReplayFile.h"

namespace engine {
class Engine;
}
namespace platform {
class SettingsStore;
}

namespace game {

class ReplayRecorder {
public:
    static constexpr std::size_t kCheckpointFrames = 60;

    // Writes the header; false with `error` when the file cannot be written.
    bool open(const std::string& path, const ReplayFile& header, std::string& error);
    bool isOpen() const { return out_.is_open(); }

    // Things done around the devices, in the order they happen before the next frame.
    void bot(bool on);
    void click(const std::string& name);
    void scene(const std::string& name);
    // Just before a frame runs: its length, the clock it reads, the devices as the game will see them.
    void beforeFrame(engine::Engine& e, float dt, std::int64_t clockMs);
    // Just after it ran: a fingerprint every kCheckpointFrames frames.
    void afterFrame(engine::Engine& e, const platform::SettingsStore* store);
    // The last fingerprint; the file is complete.
    void finish(engine::Engine& e, const platform::SettingsStore* store);

private:
    std::ofstream out_;
    std::string path_;
    engine::Input last_;
    std::int64_t lastClock_ = 0;
    std::size_t frames_ = 0;
    bool paused_ = false;
};

}  // namespace game
