#include "app/PageRooms.h"

#include <algorithm>

#include "protocol/Codec.h"

namespace app {

namespace {

constexpr const char* kHost = "page";
constexpr std::uint16_t kPort = 1;
// A frame longer than this (the tab was put away, a long load) moves the rooms on by this much only.
constexpr double kLongestStep = 0.1;

platform::NetworkConditions inMemory() {
    platform::NetworkConditions c;
    c.latency = 0;
    return c;
}

}  // namespace

PageRooms::PageRooms()
    : net_(inMemory()),
      core_(*this,
            [this] {
                server::rooms::RoomCoreConfig c;
                c.clock = net_.clock();
                // Nothing to save datagrams on: poses and streams pass on at once.
                c.relayTickSeconds = 0;
                c.botsPerRoom = 2;
                c.callBot = [this](std::uint64_t ticket) { bots_.call(ticket); };
                return c;
            }()),
      bots_(2, 0, [this](platform::RoomClientConfig c) -> std::unique_ptr<platform::RoomClient> {
          c.host = kHost;
          c.port = kPort;
          return std::make_unique<platform::RoomClient>(c, net_.transport(), net_.clock());
      }) {
    net_.listen(std::string(kHost) + ":" + std::to_string(kPort), this);
}

PageRooms::~PageRooms() {
    bots_.clear();
    net_.listen(std::string(kHost) + ":" + std::to_string(kPort), nullptr);
}

std::unique_ptr<platform::RoomService> PageRooms::client() {
    platform::RoomClientConfig c;
    c.host = kHost;
    c.port = kPort;
    return std::make_unique<platform::RoomClient>(c, net_.transport(), net_.clock());
}

void PageRooms::step(double seconds) {
    const double dt = std::clamp(seconds, 0.0, kLongestStep);
    net_.advance(dt);
    bots_.step(static_cast<float>(dt));
}

void PageRooms::connected(server::rooms::PeerId peer) {
    core_.connected(peer);
}

void PageRooms::disconnected(server::rooms::PeerId peer) {
    core_.disconnected(peer);
}

void PageRooms::received(server::rooms::PeerId peer, std::span<const std::uint8_t> bytes) {
    // Our own clients' bytes, checked all the same: the core acts only on what decodes.
    if (auto m = protocol::decode(bytes)) core_.receive(peer, *m);
}

void PageRooms::tick() {
    core_.tick();
    core_.flushDue();
}

void PageRooms::send(std::span<const server::rooms::PeerId> to, protocol::Channel channel,
                     const std::vector<std::uint8_t>& bytes) {
    for (auto peer : to) net_.send(peer, channel == protocol::Channel::Reliable, bytes);
}

void PageRooms::disconnect(server::rooms::PeerId peer) {
    net_.drop(peer);
}

}  // namespace app
