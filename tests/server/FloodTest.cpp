// A peer that sends far more than a client ever does: what goes over its budget is dropped, and the
// peer is cut off, while a well-behaved client of the same server carries on.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "protocol/Codec.h"

namespace {

using namespace roomtest;

// Puts a bare ENet peer next to two ordinary clients on one server. The peer introduces itself
// properly and then sends pings as fast as the loop turns until the server disconnects it, after
// which an event from one client must still reach the other.
class Flood : public RoomFixture {};

TEST_F(Flood, AFloodingPeerIsCutOffAndTheOthersCarryOn) {
    Client& a = creator("a", 0);
    Client& b = joiner("b");

    // Talks to ENet directly, so no client code stands between the test and what is sent.
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = host_->port();
    ENetPeer* peer = enet_host_connect(raw, &address, 2, 0);
    ENetEvent ev;
    ASSERT_GT(enet_host_service(raw, &ev, 2000), 0);
    ASSERT_EQ(ev.type, ENET_EVENT_TYPE_CONNECT);
    auto hello = protocol::encode(protocol::Hello{"1", "flood", 0});
    enet_peer_send(peer, 0, enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
    auto ping = protocol::encode(protocol::Ping{1.0});
    bool cut = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cut && std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 100; ++i)
            enet_peer_send(peer, 1,
                           enet_packet_create(ping.data(), ping.size(), ENET_PACKET_FLAG_UNSEQUENCED));
        // Servicing the host is what sends the queued pings and reports the disconnect. A received
        // packet belongs to the caller and has to be destroyed here.
        while (enet_host_service(raw, &ev, 1) > 0) {
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) cut = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
        // Both clients are kept running during the flood, as they would be in a game.
        a.service.deliver();
        b.service.deliver();
    }
    enet_host_destroy(raw);
    EXPECT_TRUE(cut);
    // Exactly one, so neither of the ordinary clients was cut off as well.
    EXPECT_EQ(host_->floodDisconnects(), 1U);
    EXPECT_GT(host_->droppedMessages(), 0U);

    a.service.raiseEvent(15, {std::int32_t{1}}, platform::EventReceivers::Others, true);
    EXPECT_TRUE(pump([&] { return b.rec.events.size() == 1; }));
    EXPECT_TRUE(a.service.isConnected());
}

}  // namespace
