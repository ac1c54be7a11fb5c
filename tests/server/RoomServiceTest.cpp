// Game clients and a room server over ENet on loopback: matchmaking, spawning, streams, poses, events,
// the master's hand-over and the shared clock, as the lobby and the room scene use them.
#include <gtest/gtest.h>

#include <cmath>

#include "RoomFixture.h"
#include "protocol/Ids.h"

namespace {

using namespace roomtest;
using platform::NetPose;
using platform::NetValues;

// Runs each test against a fresh host and real clients in one process. A test makes a call on one
// client, pumps until the recorders of the clients concerned show the result, then compares their
// lists and objects. Actor numbers follow the order of entry, so the room's creator is 1 and the
// next player 2. To show that something does not happen, a test pumps for a fixed while or waits
// for a later message, then looks again.
class RoomService : public RoomFixture {};

// Both poses lie 21 units from the origin, the radius of the orbit in the pose test as well.
const NetPose kSatellitePose{{0, 0, -21}, {0, 0, 0, 1}};
const NetPose kSaucerPose{{0, -21, 0}, {0, 0, 0, 1}};

// With no room on the server, the filtered and the unfiltered join both fail; the counter is a
// running total, so the second wait is for 2.
TEST_F(RoomService, FailedJoinsThenACreatedRoomThenASecondPlayerReceivesTheCopies) {
    Client& a = connected("Sputnik1");
    a.service.joinRandomRoom({{"slojn", 1}}, 5);
    ASSERT_TRUE(pump([&] { return a.rec.joinFailed == 1; }));
    a.service.joinRandomRoom();
    ASSERT_TRUE(pump([&] { return a.rec.joinFailed == 2; }));
    platform::RoomOptions options;
    options.customProperties = {{"slojn", 1}};
    a.service.createRoom(options);
    ASSERT_TRUE(pump([&] { return a.rec.joined == 1; }));
    ASSERT_TRUE(a.service.isMasterClient());
    auto room = a.service.currentRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->maxPlayers, 5);
    EXPECT_EQ(room->customProperties, (platform::RoomProperties{{"slojn", 1}}));
    ASSERT_EQ(room->players.size(), 1U);

    std::uint32_t satellite = a.service.instantiate("Sputnik", kSatellitePose, 0, {std::int32_t{2}});
    std::uint32_t saucer = a.service.instantiateRoomObject("Tarelka", kSaucerPose, 0, {});
    ASSERT_NE(satellite, 0U);
    ASSERT_NE(saucer, 0U);
    // A client's own objects are listed at once, with no pump in between. onObjectSpawned reports
    // the others' objects, which is why a.rec.spawned holds a single entry once b's satellite
    // arrives.
    EXPECT_EQ(a.service.objects().size(), 2U);

    // The filtered join of a player of the same class finds the room.
    Client& b = connected("Sputnik2");
    EXPECT_EQ(b.service.instantiate("Sputnik", kSatellitePose, 0, {}), 0U) << "no spawn outside a room";
    b.service.joinRandomRoom({{"slojn", 1}}, 5);
    // Objects made before b connected reach it through the same onObjectSpawned as new ones. Their
    // order is not assumed, so the loop tells them apart by id.
    ASSERT_TRUE(pump([&] { return b.rec.joined == 1 && b.rec.spawned.size() == 2; }));
    EXPECT_FALSE(b.service.isMasterClient());
    for (const auto& o : b.rec.spawned) {
        EXPECT_FALSE(o.isMine);
        if (o.id == satellite) {
            EXPECT_EQ(o.templateKey, "Sputnik");
            EXPECT_EQ(o.owner, 1);
            EXPECT_EQ(o.ownerNickname, "Sputnik1");
            EXPECT_EQ(o.data, (NetValues{std::int32_t{2}}));
            EXPECT_EQ(o.pose, kSatellitePose);
        } else {
            EXPECT_EQ(o.id, saucer);
            // Owner 0 marks a room object: it belongs to no player and is driven by whoever is
            // master.
            EXPECT_EQ(o.owner, 0);
        }
    }
    ASSERT_TRUE(pump([&] { return a.rec.entered.size() == 1; }));
    EXPECT_EQ(a.rec.entered[0].nickname, "Sputnik2");

    // The newcomer's satellite reaches the first player; the stream goes from owner to copy.
    std::uint32_t second = b.service.instantiate("Sputnik", kSatellitePose, 0, {std::int32_t{0}});
    ASSERT_TRUE(pump([&] { return a.rec.spawned.size() == 1; }));
    EXPECT_EQ(a.rec.spawned[0].id, second);
    EXPECT_EQ(a.rec.spawned[0].ownerNickname, "Sputnik2");
    // Floats, integers and bools are mixed, so the comparison below holds only if each value keeps
    // its type and place.
    NetValues state{12.5F, std::int32_t{-1}, 19.0F, true, false, false, false, std::int32_t{7}};
    a.service.writeStream(satellite, state);
    ASSERT_TRUE(pump([&] { return !b.rec.streams.empty(); }));
    EXPECT_EQ(b.rec.streams.back(), std::make_pair(satellite, state));
}

TEST_F(RoomService, SixPlayersRacingForFiveSeatsNeverMakeSix) {
    Client& first = creator("p0", 0);
    std::vector<Client*> racers;
    for (int i = 1; i <= 5; ++i) racers.push_back(&connected("p" + std::to_string(i)));
    for (Client* c : racers) c->service.joinRandomRoom();
    ASSERT_TRUE(pump([&] {
        int done = 0;
        for (Client* c : racers) done += c->rec.joined + c->rec.joinFailed;
        return done == 5;
    }));
    int in = 0;
    Client* seated = nullptr;
    for (Client* c : racers) {
        in += c->rec.joined;
        if (c->rec.joined) seated = c;
    }
    EXPECT_EQ(in, 4);
    ASSERT_TRUE(seated);
    // Every join was answered before this event was raised, and the room's messages keep their order:
    // once it arrives, a sixth entry would have arrived before it.
    seated->service.raiseEvent(40, {std::int32_t{1}}, platform::EventReceivers::Others, true);
    ASSERT_TRUE(pump([&] { return first.rec.events.size() == 1; }));
    EXPECT_EQ(first.service.currentRoom()->players.size(), 5U);
}

TEST_F(RoomService, TheMasterLeavesTheSaucerStaysAndTheLongestPresentTakesOver) {
    Client& a = creator("a", 0);
    std::uint32_t satellite = a.service.instantiate("Sputnik", kSatellitePose, 0, {std::int32_t{0}});
    std::uint32_t saucer = a.service.instantiateRoomObject("Tarelka", kSaucerPose, 0, {});
    Client& b = joiner("b");
    Client& c = joiner("c");
    // c must hold both objects before a leaves, or the removal checked below would have nothing to
    // remove.
    ASSERT_TRUE(pump([&] { return c.rec.spawned.size() == 2; }));
    EXPECT_FALSE(b.service.isMasterClient());

    a.service.leaveRoom();
    ASSERT_TRUE(
        pump([&] { return a.rec.left == 1 && b.rec.masters.size() == 1 && c.rec.masters.size() == 1; }));
    EXPECT_FALSE(a.service.inRoom());
    EXPECT_TRUE(a.service.isConnected());
    for (Client* x : {&b, &c}) {
        EXPECT_EQ(x->rec.masters[0].actor, 2) << "b entered before c";
        ASSERT_TRUE(pump([&] { return !x->rec.removed.empty(); }));
        // The satellite goes with its owner, while the saucer belongs to the room and is the one
        // object left.
        EXPECT_EQ(x->rec.removed, std::vector<std::uint32_t>{satellite});
        ASSERT_EQ(x->service.objects().size(), 1U);
        EXPECT_EQ(x->service.objects()[0].id, saucer);
        EXPECT_EQ(x->rec.leftPlayers.size(), 1U);
    }
    EXPECT_TRUE(b.service.isMasterClient());
    // The call comes on a change of ownership: b gains the saucer, while for c it was another's
    // before and still is.
    EXPECT_EQ(b.rec.ownership, (std::vector<std::pair<std::uint32_t, bool>>{{saucer, true}}));
    EXPECT_TRUE(c.rec.ownership.empty());
    EXPECT_TRUE(b.service.objects()[0].isMine);

    // The new master drives the saucer now: its stream reaches c.
    b.service.writeStream(saucer, {std::int32_t{3}});
    ASSERT_TRUE(pump([&] { return !c.rec.streams.empty(); }));
    EXPECT_EQ(c.rec.streams.back().first, saucer);
}

TEST_F(RoomService, WorldEventsComeOnlyFromTheMasterToTheirReceivers) {
    Client& a = creator("a", 0);
    Client& b = joiner("b");
    Client& c = joiner("c");
    // A station, a pick-up and a launch from the master; the launch comes back to the master too.
    a.service.raiseEvent(12, {std::int32_t{811}}, platform::EventReceivers::Others, true);
    a.service.raiseEvent(18, {std::vector<std::int32_t>{5, 8}}, platform::EventReceivers::Others, true);
    a.service.raiseEvent(15, {std::vector<std::int32_t>{3, 11}}, platform::EventReceivers::All, true);
    // Others leaves out the sender, so a gets one event where b and c get three. The indexes below
    // also check that they arrive in the order raised: 12, 18, 15.
    ASSERT_TRUE(pump(
        [&] { return a.rec.events.size() == 1 && b.rec.events.size() == 3 && c.rec.events.size() == 3; }));
    EXPECT_EQ(a.rec.events[0].code, 15);
    for (Client* x : {&b, &c}) {
        EXPECT_EQ(x->rec.events[0].code, 12);
        EXPECT_EQ(x->rec.events[1].code, 18);
        EXPECT_EQ(x->rec.events[2].code, 15);
        EXPECT_EQ(x->rec.events[2].payload, (NetValues{std::vector<std::int32_t>{3, 11}}));
        EXPECT_EQ(x->rec.events[2].sender, 1);
    }
    // The same codes from a player who is not the master go nowhere and are counted.
    for (std::uint8_t code : {12, 15, 18})
        b.service.raiseEvent(code, {std::int32_t{1}}, platform::EventReceivers::All, true);
    // Other codes are the game's own and pass; this one only to the master.
    b.service.raiseEvent(40, {std::string("hi")}, platform::EventReceivers::MasterClient, true);
    // Event 40 was raised after the three refused ones, so by the time it arrives the server has
    // dealt with those too and its counter can be read.
    ASSERT_TRUE(pump([&] { return a.rec.events.size() == 2; }));
    EXPECT_EQ(a.rec.events[1].code, 40);
    EXPECT_EQ(a.rec.events[1].sender, 2);
    std::uint64_t refused = 0;
    host_->withCore([&](server::rooms::RoomCore& core) { refused = core.stats().refusedEvents; });
    EXPECT_EQ(refused, 3U);
    // Receivers::All would have brought the refused events back to b as well. Both lists staying
    // at 3 shows that they reached nobody and that event 40 went to the master alone.
    EXPECT_EQ(b.rec.events.size(), 3U);
    EXPECT_EQ(c.rec.events.size(), 3U);
}

TEST_F(RoomService, TheMastersSceneLoadReachesTheRoom) {
    Client& a = creator("a", 0);
    Client& b = joiner("b");
    a.service.loadLevel("OnlineScene");
    ASSERT_TRUE(pump([&] { return a.rec.scenes.size() == 1 && b.rec.scenes.size() == 1; }));
    EXPECT_EQ(b.rec.scenes[0], "OnlineScene");
    // A member's own load stays its own: the event b sends after it reaches a, the load did not.
    b.service.loadLevel("startScene");
    b.service.raiseEvent(40, {std::int32_t{1}}, platform::EventReceivers::Others, true);
    ASSERT_TRUE(pump([&] { return a.rec.events.size() == 1; }));
    EXPECT_EQ(a.rec.scenes.size(), 1U);
}

TEST_F(RoomService, ACopyFollowsItsOwnersPoseAndSettlesWhereTheOwnerStops) {
    Client& a = creator("a", 0);
    std::uint32_t id = a.service.instantiate("Sputnik", kSatellitePose, 0, {std::int32_t{0}});
    Client& b = joiner("b");
    ASSERT_TRUE(pump([&] { return b.rec.spawned.size() == 1; }));
    // The owner flies round the globe at the satellite's speed: the copy moves on with it (how closely is
    // the room soak's figure, not a test's), then comes to rest where the owner stopped.
    auto at = [](double t) {
        double angle = t * 5.0 / 21.0;
        return NetPose{
            {static_cast<float>(21 * std::sin(angle)), 0, static_cast<float>(-21 * std::cos(angle))},
            {0, 0, 0, 1}};
    };
    const double start = a.service.serverTime();
    std::vector<float> seen;
    ASSERT_TRUE(pump(
        [&] {
            a.service.setPose(id, at(a.service.serverTime() - start));
            if (auto p = b.service.pose(id)) {
                if (seen.empty() || p->position[0] != seen.back()) seen.push_back(p->position[0]);
            }
            return seen.size() >= 10;
        },
        10));
    EXPECT_GT(seen.back(), seen.front()) << "the copy went the owner's way";
    const NetPose last = at(a.service.serverTime() - start);
    ASSERT_TRUE(pump(
        [&] {
            a.service.setPose(id, last);
            auto p = b.service.pose(id);
            return p &&
                   std::hypot(p->position[0] - last.position[0], p->position[2] - last.position[2]) < 1e-3;
        },
        10));
}

TEST_F(RoomService, TheClientsClockIsTheServers) {
    Client& a = connected("a");
    // Its estimate settles after the first round trips; the error itself is the soak's figure. Here:
    // the client reads the server's clock, not its own, whatever the machine's load.
    ASSERT_TRUE(pump([&] { return std::abs(a.service.serverTime() - serverClock()) < 0.5; }, 30));
    double before = a.service.serverTime();
    double server = serverClock();
    double after = a.service.serverTime();
    EXPECT_GT(server, before - 0.5);
    EXPECT_LT(server, after + 0.5);
    EXPECT_LE(before, after);
}

TEST_F(RoomService, AClientOfAnotherGameVersionIsTurnedAway) {
    platform::EnetRoomServiceConfig c;
    c.port = host_->port();
    // Made by hand because add() sets version "1" and connects straight away. This client is not
    // in clients_, so pump() would not deliver to it and the loop below does so instead, for at
    // most 5 s.
    Client other(c);
    other.service.setGameVersion("0");
    other.service.connectUsingSettings();
    clients_.clear();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (other.rec.disconnected == 0 && std::chrono::steady_clock::now() < until) {
        other.service.deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(other.rec.disconnected, 1);
    // Together with the disconnect this shows a refusal at the door, not a connection that was
    // made and then lost.
    EXPECT_EQ(other.rec.connectedToMaster, 0);
    EXPECT_FALSE(other.service.isConnected());
}

}  // namespace
