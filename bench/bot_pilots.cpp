// Load driver for the bot pilots: R rooms on an in-process room service, each made by one client that
// stays in the lobby's place and never flies, each topped up to four bots flying on one thread. Reports
// the pilots reached, the process's CPU while they fly (the service's share is small beside it, see
// room_load) and the pilots one core holds at that rate, and the same for the pilots' own threads (their
// stepping thread and their network thread) alone. Bounded in time, loopback only, not a test.
//
//   bot_pilots [--rooms R] [--seconds S]   (defaults: 10 rooms, 10 s)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/BotPilots.h"
#include "platform/EnetNetwork.h"
#include "platform/EnetRoomService.h"
#include "server/rooms/RoomHost.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 10;
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rooms") == 0) rooms = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1.0, std::atof(argv[i + 1]));
    }
    constexpr int kBotsPerRoom = 4;
    app::BotPilotsConfig pc;
    pc.maxBots = rooms * kBotsPerRoom;
    app::BotPilots pilots(pc);
    server::rooms::RoomHostConfig hc;
    hc.maxPeersPerAddress = 1 << 20;  // every pilot comes from loopback here
    hc.core.botsPerRoom = kBotsPerRoom;
    hc.core.botDelaySeconds = 0.2;
    hc.core.callBot = [&pilots](std::uint64_t t) { pilots.call(t); };
    server::rooms::RoomHost host(hc);
    host.start();
    pilots.start(host.port());

    // The rooms' makers share a network thread, as the pilots share theirs.
    auto network = std::make_shared<platform::EnetNetwork>();
    std::vector<std::unique_ptr<platform::EnetRoomService>> players;
    for (int r = 0; r < rooms; ++r) {
        platform::EnetRoomServiceConfig c;
        c.port = host.port();
        auto p = std::make_unique<platform::EnetRoomService>(c, network);
        p->setNickname("Host" + std::to_string(r));
        p->connectUsingSettings();
        players.push_back(std::move(p));
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    std::vector<bool> asked(players.size(), false);
    while (Clock::now() < deadline && pilots.flying() < rooms * kBotsPerRoom) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            players[i]->deliver();
            if (players[i]->isConnected() && !asked[i]) {
                players[i]->createRoom({});
                asked[i] = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("bot_pilots: %d of %d pilots flying in %d rooms\n", pilots.flying(), rooms * kBotsPerRoom,
                rooms);
    const double cpu0 = cpuSeconds();
    const double pilots0 = pilots.cpuSeconds();
    const auto wakeups0 = pilots.networkWakeups();
    const auto t0 = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
        for (auto& p : players) p->deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double share = (cpuSeconds() - cpu0) / wall;
    const double own = (pilots.cpuSeconds() - pilots0) / wall;
    const double wakeups = static_cast<double>(pilots.networkWakeups() - wakeups0) / wall;
    std::printf("bot_pilots: %d pilots, %.0f s: process CPU %.1f %% of one core (%.2f %% a pilot)\n",
                pilots.flying(), wall, share * 100, share * 100 / std::max(1, pilots.flying()));
    std::printf("bot_pilots: pilots one core holds at that rate: %.0f\n",
                pilots.flying() > 0 ? pilots.flying() / share : 0.0);
    // Without the room service and the rooms' makers that share the process: the pilots' own threads.
    std::printf("bot_pilots: pilots' own threads %.1f %% of one core: %.0f pilots a core\n", own * 100,
                pilots.flying() > 0 && own > 0 ? pilots.flying() / own : 0.0);
    std::printf("bot_pilots: their network thread woke %.0f times a second\n", wakeups);
    // Pilots that never flew make the figures a smaller load's: not a result.
    const bool allFlying = pilots.flying() == rooms * kBotsPerRoom;
    players.clear();
    pilots.stop();
    return allFlying ? 0 : 1;
}
