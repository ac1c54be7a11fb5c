// Game clients meeting in one process through the real room client and the real room core, over a
// simulated network in simulated time: each client is a RoomClient on its own end of the network, the
// core serves them all, and nothing moves until the test advances the network. The room events the
// clients raise are recorded as the server received them, with the sender's actor.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/RoomClient.h"
#include "platform/SimulatedNetwork.h"
#include "protocol/Codec.h"
#include "server/rooms/RoomCore.h"

namespace game::test {

class SimulatedRoomHub final : private platform::SimulatedNetwork::Server, private server::rooms::RoomSink {
public:
    static constexpr const char* kHost = "rooms.test";
    static constexpr std::uint16_t kPort = 7777;

    struct Event {
        std::uint8_t code;
        platform::NetValues payload;
        platform::EventReceivers receivers;
        std::int32_t sender;
    };
    // Every room event a client raised, in the order the server received them.
    std::vector<Event> events;

    // Poses and streams pass on as they come unless a relay tick is given: these tests are about what the
    // game makes of them, and the server's own tests cover the relay tick that batches them.
    explicit SimulatedRoomHub(platform::NetworkConditions conditions = {}, std::uint64_t seed = 1,
                              double relayTickSeconds = 0)
        : net_(conditions, seed), core_(*this, coreConfig(net_, relayTickSeconds)) {
        net_.listen(std::string(kHost) + ":" + std::to_string(kPort), this);
    }

    // A new client, not yet connected.
    platform::RoomClient& client(platform::RoomClientConfig config = {}) {
        config.host = kHost;
        config.port = kPort;
        clients_.push_back(std::make_unique<platform::RoomClient>(config, net_.transport(), net_.clock()));
        return *clients_.back();
    }
    void advance(double seconds) { net_.advance(seconds); }
    double now() const { return net_.now(); }
    platform::SimulatedNetwork& network() { return net_; }
    server::rooms::RoomCore& core() { return core_; }

private:
    using PeerId = std::uint32_t;

    static server::rooms::RoomCoreConfig coreConfig(const platform::SimulatedNetwork& net, double relayTick) {
        server::rooms::RoomCoreConfig c;
        c.clock = net.clock();
        c.tokenSeed = 1;
        c.relayTickSeconds = relayTick;
        return c;
    }

    // --- the network's side
    void connected(PeerId peer) override { core_.connected(peer); }
    void disconnected(PeerId peer) override { core_.disconnected(peer); }
    void received(PeerId peer, std::span<const std::uint8_t> bytes) override {
        auto m = protocol::decode(bytes);
        if (!m) return;
        if (const auto* e = std::get_if<protocol::RaiseEvent>(&*m))
            events.push_back(
                {e->code, e->payload, static_cast<platform::EventReceivers>(e->receivers), actors_[peer]});
        core_.receive(peer, *m);
    }
    void tick() override {
        core_.tick();
        core_.flushDue();
    }

    // --- the core's side
    void send(std::span<const server::rooms::PeerId> to, protocol::Channel channel,
              const std::vector<std::uint8_t>& bytes) override {
        // Who is who: the actor a peer is told it is.
        if (to.size() == 1)
            if (auto m = protocol::decode(bytes))
                if (const auto* st = std::get_if<protocol::RoomState>(&*m)) actors_[to[0]] = st->you;
        for (auto peer : to) net_.send(peer, channel == protocol::Channel::Reliable, bytes);
    }
    void disconnect(server::rooms::PeerId peer) override { net_.drop(peer); }

    platform::SimulatedNetwork net_;
    server::rooms::RoomCore core_;
    std::map<PeerId, std::int32_t> actors_;
    std::vector<std::unique_ptr<platform::RoomClient>> clients_;
};

}  // namespace game::test
