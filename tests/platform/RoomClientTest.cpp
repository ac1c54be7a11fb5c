// The room client on its own, over a simulated network in simulated time, against a scripted server:
// the hello and what waits for the connection, the way back to a held seat, the others' poses shown
// behind their owner whatever order they come in, streams by sequence, the owned objects' sends, the
// clock from round trips and the hand-over of the room's objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/RoomClient.h"
#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "tests/platform/ScriptedRoom.h"

namespace platform {
namespace {

struct Heard : RoomListener {
    std::vector<std::string> calls;
    std::vector<NetValues> streams;
    std::vector<std::pair<std::uint32_t, bool>> ownership;
    void onConnectedToMaster() override { calls.push_back("connected"); }
    void onDisconnected() override { calls.push_back("disconnected"); }
    void onJoinedRoom() override { calls.push_back("joined"); }
    void onLeftRoom() override { calls.push_back("left"); }
    void onEvent(std::uint8_t code, const NetValues&, std::int32_t sender) override {
        calls.push_back("event " + std::to_string(code) + " from " + std::to_string(sender));
    }
    void onStream(std::uint32_t, const NetValues& v) override { streams.push_back(v); }
    void onOwnershipChanged(std::uint32_t id, bool mine) override { ownership.emplace_back(id, mine); }
};

class RoomClientTest : public ::testing::Test {
protected:
    explicit RoomClientTest(NetworkConditions conditions = {0.01}) : room(conditions) {}

    // The client delivers once a step, the network carrying what it sent meanwhile.
    void steps(int n, double dt = 0.01) {
        for (int i = 0; i < n; ++i) {
            client().deliver();
            room.advance(dt);
        }
        client().deliver();
    }
    RoomClient& client() { return room.client(); }
    void inRoom() {
        client().addListener(&heard);
        client().setNickname("Ace");
        client().connectUsingSettings();
        for (int i = 0; i < 100 && !client().isConnected(); ++i) steps(1);
        ASSERT_TRUE(client().isConnected());
        client().createRoom({});
        for (int i = 0; i < 100 && !client().inRoom(); ++i) steps(1);
        ASSERT_TRUE(client().inRoom());
    }
    static protocol::Object other(std::uint32_t id, std::int32_t owner) {
        return protocol::Object{id, "Player", owner, {}, 0, {}, owner ? "Bob" : ""};
    }

    test::ScriptedRoom room;
    Heard heard;
};

TEST_F(RoomClientTest, TheHelloSaysWhoAndWhatWaitedForTheConnectionFollowsIt) {
    RoomClientConfig config;
    config.bot = config.noBots = true;
    room.client(config);
    client().setNickname("Ace");
    client().setGameVersion("3");
    client().connectUsingSettings();
    steps(10);
    ASSERT_TRUE(client().isConnected());
    const auto hello = room.all<protocol::Hello>();
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0], (protocol::Hello{"3", "Ace", 0, true, true}));

    // Nobody at the address: the connection fails and says so.
    test::ScriptedRoom nobody;
    nobody.listening = false;
    Heard h;
    nobody.client().addListener(&h);
    nobody.client().connectUsingSettings();
    for (int i = 0; i < 10; ++i) {
        nobody.client().deliver();
        nobody.advance(0.01);
    }
    nobody.client().deliver();
    EXPECT_EQ(h.calls, (std::vector<std::string>{"disconnected"}));
}

TEST_F(RoomClientTest, ADroppedConnectionComesBackToItsSeatAndSendsWhatWaited) {
    inRoom();
    room.network().cut(room.network().peers().at(0), 0.5);
    steps(60);  // noticed, then back after a quarter second
    client().raiseEvent(9, {std::int32_t{1}}, EventReceivers::All, true);
    steps(40);
    EXPECT_TRUE(client().inRoom());
    const auto hello = room.all<protocol::Hello>();
    ASSERT_EQ(hello.size(), 2u);
    EXPECT_EQ(hello[1].token, client().sessionToken());
    EXPECT_NE(hello[1].token, 0u);
    EXPECT_EQ(room.count<protocol::RaiseEvent>(), 1);
    // The room stayed: no leave, no second join.
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"connected", "joined"}));

    // Past the hold the seat is gone, and the client says so once.
    room.network().listen(std::string(test::ScriptedRoom::kHost) + ":7777", nullptr);
    room.network().cut(room.network().peers().at(0), 0.5);
    steps(2200);
    EXPECT_FALSE(client().inRoom());
    EXPECT_FALSE(client().isConnected());
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"connected", "joined", "left", "disconnected"}));
}

TEST_F(RoomClientTest, AnotherClientsObjectIsShownATenthBehindItsOwnerInterpolated) {
    inRoom();
    room.send(protocol::Spawned{other(5, 2)});
    steps(2);
    // Poses at 20 Hz along x, one a second ahead sent late and two sent out of order.
    const double t0 = room.network().now();
    auto poseAt = [&](std::uint32_t seq) {
        const double t = t0 + 0.05 * seq;
        return protocol::PoseUpdate{5, seq, t, {{static_cast<float>(t - t0), 0, 0}, {0, 0, 0, 1}}};
    };
    for (std::uint32_t seq : {1u, 2u, 4u, 3u, 5u, 6u}) {
        room.send(poseAt(seq));
        if (seq != 4) steps(5);
    }
    steps(1);
    // Seq 3 came after 4 and was dropped: between 2 and 4 the copy moves straight on.
    const double shownAt = client().serverTime() - 0.1 - t0;
    auto p = client().pose(5);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->position[0], shownAt, 0.002);
    room.send(protocol::PoseUpdate{5, 2, t0 + 0.4, {{9, 9, 9}, {0, 0, 0, 1}}});  // old: ignored
    steps(1);
    EXPECT_NEAR(client().pose(5)->position[0], client().serverTime() - 0.1 - t0, 0.002);
    // Its own objects the client writes and shows as they are.
    EXPECT_EQ(client().pose(12345), std::nullopt);
}

TEST_F(RoomClientTest, StreamsGoByTheirSequenceAndOwnedObjectsAreSentAtTheRate) {
    inRoom();
    room.send(protocol::Spawned{other(5, 2)});
    for (std::uint32_t seq : {3u, 1u, 3u, 4u}) room.send(protocol::Stream{5, seq, {std::int32_t(seq)}});
    steps(3);
    EXPECT_EQ(heard.streams, (std::vector<NetValues>{{std::int32_t{3}}, {std::int32_t{4}}}));

    const std::uint32_t id = client().instantiate("Player", {}, 0, {});
    client().writeStream(id, {1.5F});
    const std::size_t before = room.all<protocol::PoseWrite>().size();
    for (int i = 0; i < 105; ++i) {
        client().setPose(id, NetPose{{static_cast<float>(i), 0, 0}, {0, 0, 0, 1}});
        steps(1);
    }
    const auto poses = room.all<protocol::PoseWrite>();
    // A second of 10 ms steps: 20 poses, each newer than the last; the unchanged stream again each half
    // second.
    EXPECT_NEAR(static_cast<double>(poses.size() - before), 21.0, 1.0);
    for (std::size_t i = 1; i < poses.size(); ++i)
        EXPECT_TRUE(protocol::newerSeq(poses[i].seq, poses[i - 1].seq));
    EXPECT_EQ(room.count<protocol::StreamWrite>(), 3);
    EXPECT_EQ(room.written(id)->position[0], poses.back().pose.position[0]);
}

// The node a redirect names: it welcomes, seats the player with the ticket and takes it back after a drop.
struct OtherNode : SimulatedNetwork::Server {
    explicit OtherNode(SimulatedNetwork& n) : net(n) {}
    SimulatedNetwork& net;
    std::vector<protocol::Message> got;
    void connected(SimulatedNetwork::PeerId) override {}
    void disconnected(SimulatedNetwork::PeerId) override {}
    void received(SimulatedNetwork::PeerId peer, std::span<const std::uint8_t> bytes) override {
        auto m = protocol::decode(bytes);
        if (!m) return;
        got.push_back(*m);
        auto send = [&](const protocol::Message& r) { net.send(peer, true, protocol::encode(r)); };
        if (const auto* h = std::get_if<protocol::Hello>(&*m)) {
            const bool back = h->token == 99;
            send(protocol::Welcome{99, 2, back});
            if (back) send(room());
        } else if (std::holds_alternative<protocol::JoinRandom>(*m)) {
            send(room());
        }
    }
    static protocol::RoomState room() { return {"far", 5, {}, {{1, "Bob"}, {2, "Ace"}}, 1, 2, "", {}}; }
    int hellos() const {
        int n = 0;
        for (const auto& m : got) n += std::holds_alternative<protocol::Hello>(m) ? 1 : 0;
        return n;
    }
};

TEST_F(RoomClientTest, AfterARedirectADroppedConnectionComesBackToTheNodeThatHoldsTheSeat) {
    OtherNode far(room.network());
    room.network().listen("far.test:2", &far);
    client().addListener(&heard);
    client().connectUsingSettings();
    for (int i = 0; i < 100 && !client().isConnected(); ++i) steps(1);
    room.joinAnswers = {test::ScriptedRoom::Answer::Silent};
    client().joinRandomRoom();
    steps(3);
    room.send(protocol::Redirect{"far.test:2", 5});
    for (int i = 0; i < 100 && !client().inRoom(); ++i) steps(1);
    ASSERT_TRUE(client().inRoom());
    const auto joins = [&] {
        std::vector<protocol::JoinRandom> out;
        for (const auto& m : far.got)
            if (const auto* j = std::get_if<protocol::JoinRandom>(&m)) out.push_back(*j);
        return out;
    }();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].ticket, 5u);

    // The line to the far node drops: the client comes back there, with the far node's token.
    const auto peers = room.network().peers();
    ASSERT_FALSE(peers.empty());
    room.network().cut(peers.back(), 0.5);
    steps(100);
    EXPECT_EQ(far.hellos(), 2);
    EXPECT_EQ(room.count<protocol::Hello>(), 1);
    EXPECT_TRUE(client().inRoom());
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"connected", "joined"}));
}

class RoomClientClockTest : public RoomClientTest {
protected:
    RoomClientClockTest() : RoomClientTest({.latency = 0.03, .jitter = 0.04}) {}
};

TEST_F(RoomClientClockTest, TheRoomsClockComesFromTheFastestRoundTrips) {
    room.clockAhead = 100.0;
    inRoom();
    steps(300);
    // Jitter of 40 ms each way; the fastest round trips put the clock within a few milliseconds.
    EXPECT_NEAR(client().serverTime() - room.network().now(), 100.0, 0.005);
}

TEST_F(RoomClientTest, TheNewMasterDrivesTheRoomsObjectsFromWhereTheyWereShown) {
    room.roomState.master = 2;
    room.roomState.players = {{2, "Bob"}, {1, "Ace"}};
    room.roomState.objects = {other(9, 0)};
    inRoom();
    EXPECT_FALSE(client().isMasterClient());
    const double t0 = client().serverTime();
    for (std::uint32_t seq = 1; seq <= 10; ++seq) {
        room.send(
            protocol::PoseUpdate{9, seq, t0 + 0.05 * seq, {{static_cast<float>(seq), 0, 0}, {0, 0, 0, 1}}});
        steps(5);
    }
    const float shown = client().pose(9)->position[0];
    room.send(protocol::MasterSwitched{1});
    steps(2);
    EXPECT_TRUE(client().isMasterClient());
    EXPECT_EQ(heard.ownership, (std::vector<std::pair<std::uint32_t, bool>>{{9, true}}));
    // It carries on from where the room saw it, not from where it was spawned.
    EXPECT_NEAR(client().pose(9)->position[0], shown, 0.5f);
    EXPECT_GT(client().pose(9)->position[0], 5.0f);
}

}  // namespace
}  // namespace platform
