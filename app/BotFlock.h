// Bot pilots for the online battle, without a thread or a network of their own: each one a headless game
// engine with the real lobby and room scenes, a room client that says it is a bot, and the autopilot
// flying in a style of its own (skill, seed, reaction, choice of targets), so no two pilots fly one
// path. The room service calls a bot to a seat it claimed (a ticket); a free pilot, or a new one while
// there are fewer than maxBots, joins with it. Whoever owns the flock steps it at the physics rate: the
// desktop's BotPilots on a thread over ENet, the page in its own frame loop over its in-memory network.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/RoomClient.h"

namespace app {

class BotFlock {
public:
    // A pilot's room client for this config (a bot's hello), on the owner's network.
    using MakeClient = std::function<std::unique_ptr<platform::RoomClient>(platform::RoomClientConfig)>;

    // seed: of the pilots' numbers; 0: a random one.
    BotFlock(int maxBots, std::uint64_t seed, MakeClient make);
    ~BotFlock();
    BotFlock(const BotFlock&) = delete;
    BotFlock& operator=(const BotFlock&) = delete;

    // One bot to the seat `ticket` holds, at the next step.
    void call(std::uint64_t ticket);
    // Every pilot's frame of `dt` seconds, the calls taken first.
    void step(float dt);
    // Pilots sitting in a room, as of the last step.
    int flying() const { return flying_; }
    void clear();

private:
    struct Pilot;

    int maxBots_;
    MakeClient make_;
    std::vector<std::unique_ptr<Pilot>> pilots_;
    std::mt19937_64 numbers_;  // the pilots' names and styles
    std::vector<std::uint64_t> calls_;
    int flying_ = 0;
};

}  // namespace app
