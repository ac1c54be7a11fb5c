// The page's own room service, for a player with no room service named: the room core and its clients
// joined by an in-memory network (no latency, nothing lost), and bot pilots that top a lone player's room
// up with two, all stepped by the page's frame loop, since the page has no threads. The player's client
// is the real RoomClient, so the lobby and the room behave as over a server.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/BotFlock.h"
#include "platform/RoomClient.h"
#include "platform/SimulatedNetwork.h"
#include "server/rooms/RoomCore.h"
#include "server/rooms/RoomSink.h"

namespace app {

class PageRooms final : private platform::SimulatedNetwork::Server, private server::rooms::RoomSink {
public:
    PageRooms();
    ~PageRooms() override;
    PageRooms(const PageRooms&) = delete;
    PageRooms& operator=(const PageRooms&) = delete;

    // The player's client of these rooms. It must go before them.
    std::unique_ptr<platform::RoomService> client();
    // One frame of `seconds`: what was sent arrives, the core ticks, the pilots fly.
    void step(double seconds);
    int botsFlying() const { return bots_.flying(); }

private:
    // --- the network's side
    void connected(server::rooms::PeerId peer) override;
    void disconnected(server::rooms::PeerId peer) override;
    void received(server::rooms::PeerId peer, std::span<const std::uint8_t> bytes) override;
    void tick() override;
    // --- the core's side
    void send(std::span<const server::rooms::PeerId> to, protocol::Channel channel,
              const std::vector<std::uint8_t>& bytes) override;
    void disconnect(server::rooms::PeerId peer) override;

    platform::SimulatedNetwork net_;
    server::rooms::RoomCore core_;
    BotFlock bots_;  // after the core and the network, which the pilots' clients reach
};

}  // namespace app
