// Bot pilots for the online battle on the desktop and the server: a BotFlock (headless game engines with the
// real lobby and room scenes and the autopilot) whose clients reach the room service over ENet. The room
// service calls a bot to a seat it claimed (a ticket), from any thread. All pilots step on one thread at
// the physics rate, drawing nothing, and their connections share one network thread that sleeps until a
// datagram or a send is due.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/BotFlock.h"

namespace platform {
class EnetNetwork;
}

namespace app {

struct BotPilotsConfig {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    int maxBots = 2;  // pilots at most, each flying in one room at a time
    double stepSeconds = 0.02;
    std::uint64_t seed = 0;  // of the pilots' numbers; 0: a random one
};

class BotPilots {
public:
    explicit BotPilots(BotPilotsConfig config);
    ~BotPilots();
    BotPilots(const BotPilots&) = delete;
    BotPilots& operator=(const BotPilots&) = delete;

    // Starts the pilots' thread for the room service at `port` on config's host; calls made before
    // wait for it.
    void start(std::uint16_t port);
    void stop();
    // From any thread (the room service's): one bot to the seat `ticket` holds.
    void call(std::uint64_t ticket);
    // Pilots sitting in a room, as of the last step.
    int flying() const { return flying_.load(); }
    // Processor time the pilots have used: their stepping thread and their network thread; and the times
    // their network thread woke.
    double cpuSeconds();
    std::uint64_t networkWakeups() const;

private:
    void run();
    void step();

    BotPilotsConfig config_;
    std::shared_ptr<platform::EnetNetwork> network_;  // the pilots' connections; it outlives them
    BotFlock flock_;                                  // the pilots' thread only
    std::mutex mutex_;
    std::vector<std::uint64_t> calls_;
    std::atomic<bool> stop_{false};
    std::atomic<int> flying_{0};
    std::thread thread_;
};

}  // namespace app
