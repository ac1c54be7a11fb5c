// Headless frames at the pace of the clock where the game meets a network: the room service, its bot
// pilots and the other players live in real time, so in the online lobby and the room a headless
// frame of 1/60 s takes 1/60 s of the machine's time (a script's `wait` there means real seconds).
// Everywhere else frames run as fast as they can.
#pragma once

#include <chrono>

namespace engine {
class Engine;
}

namespace app {

class HeadlessPace {
    using Clock = std::chrono::steady_clock;

public:
    explicit HeadlessPace(double frameSeconds)
        : frame_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds))) {}
    // Before a frame: waits for its moment when the active scene is a networked one.
    void beforeFrame(const engine::Engine& engine);
    // Whether the scene keeps real time.
    static bool networked(const engine::Engine& engine);

private:
    Clock::duration frame_;
    Clock::time_point next_{};
    bool pacing_ = false;
};

}  // namespace app
