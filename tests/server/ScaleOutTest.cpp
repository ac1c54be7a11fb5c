// Several room nodes on one Redis: players on either node are counted together and matched into the
// same room, seats across nodes never exceed a room's size, and a node that stops renewing its lease
// is no longer offered.
#include <gtest/gtest.h>

#include <list>

#include "RawPeer.h"
#include "RedisServer.h"
#include "RoomFixture.h"
#include "server/rooms/RedisDirectory.h"

namespace {

using namespace roomtest;
using server::rooms::RedisDirectory;
using server::rooms::RoomHost;

struct Node {
    Node(const std::string& url, int commandTimeoutMs = 500) {
        server::rooms::RoomHostConfig c;
        c.core.renewSeconds = 0.1;
        host = std::make_unique<RoomHost>(c);
        server::rooms::RedisDirectoryConfig d;
        d.leaseMs = 800;
        d.commandTimeoutMs = commandTimeoutMs;
        directory = std::make_unique<RedisDirectory>(url, "127.0.0.1:" + std::to_string(host->port()), d);
        host->coreOnHostThread().setDirectory(directory.get());
        host->start();
    }
    ~Node() {
        host.reset();
        directory.reset();
    }
    std::unique_ptr<RoomHost> host;
    std::unique_ptr<RedisDirectory> directory;
};

class ScaleOut : public RoomFixture {
protected:
    void SetUp() override {
        if (!RedisServer::available()) GTEST_SKIP() << "no redis-server";
        redis_ = std::make_unique<RedisServer>();
    }
    void TearDown() override {
        clients_.clear();
        nodes_.clear();
    }
    Node& node(int commandTimeoutMs = 500) { return nodes_.emplace_back(redis_->url(), commandTimeoutMs); }
    Client& on(Node& n, const std::string& nickname) {
        Client& c = add(nickname, n.host->port());
        EXPECT_TRUE(pump([&c] { return c.rec.connectedToMaster > 0; })) << nickname;
        return c;
    }
    std::unique_ptr<RedisServer> redis_;
    std::list<Node> nodes_;
};

TEST_F(ScaleOut, PlayersOnEitherNodeAreCountedAndMatchedIntoOneRoom) {
    Node& a = node();
    Node& b = node();
    Client& first = on(a, "first");
    platform::RoomOptions options;
    options.customProperties = {{"slojn", 1}};
    first.service.createRoom(options);
    ASSERT_TRUE(pump([&] { return first.rec.joined == 1; }));

    Client& second = on(b, "second");
    second.service.joinRandomRoom({{"slojn", 1}}, 5);
    ASSERT_TRUE(pump([&] { return second.rec.joined == 1 && first.rec.entered.size() == 1; }));
    EXPECT_EQ(second.service.currentRoom()->name, first.service.currentRoom()->name);
    EXPECT_EQ(second.rec.joinFailed, 0);
    EXPECT_EQ(second.rec.connectedToMaster, 1) << "the move to the room's node is the service's own affair";

    Client& third = on(b, "third");
    ASSERT_TRUE(
        pump([&] { return first.service.countOfPlayers() == 3 && third.service.countOfPlayers() == 3; }, 30));

    // Seats claimed from both nodes at once: five in the room, never six.
    std::vector<Client*> racers{&third};
    for (int i = 0; i < 2; ++i) racers.push_back(&on(a, "a" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) racers.push_back(&on(b, "b" + std::to_string(i)));
    for (Client* c : racers) c->service.joinRandomRoom();
    ASSERT_TRUE(pump(
        [&] {
            int done = 0;
            for (Client* c : racers) done += c->rec.joined + c->rec.joinFailed;
            return done == 5;
        },
        10));
    int in = 0;
    Client* seated = nullptr;
    for (Client* c : racers) {
        in += c->rec.joined;
        if (c->rec.joined) seated = c;
    }
    EXPECT_EQ(in, 3);
    ASSERT_TRUE(seated);
    // Every join was answered before this event was raised and the room keeps its messages' order: a
    // sixth entry would have reached the first player before it.
    seated->service.raiseEvent(40, {std::int32_t{1}}, platform::EventReceivers::Others, true);
    ASSERT_TRUE(pump([&] { return first.rec.events.size() == 1; }, 30));
    EXPECT_EQ(first.service.currentRoom()->players.size(), 5U);
}

TEST_F(ScaleOut, ANodeThatStopsRenewingIsNoLongerOffered) {
    Node& a = node();
    Node& c = node();
    Client& host = on(c, "host");
    platform::RoomOptions options;
    options.customProperties = {{"slojn", 3}};
    host.service.createRoom(options);
    ASSERT_TRUE(pump([&] { return host.rec.joined == 1; }));
    Client& seeker = on(a, "seeker");
    ASSERT_TRUE(pump([&] { return seeker.service.countOfPlayers() == 2; }, 30));

    Client& late = on(a, "late");
    ASSERT_TRUE(pump([&] { return late.service.countOfPlayers() == 3; }, 30));
    c.host->stop();  // the node hangs: no renewals, no goodbye
    ASSERT_TRUE(pump([&] { return late.service.countOfPlayers() == 2; }, 30));
    late.service.joinRandomRoom({{"slojn", 3}}, 5);
    ASSERT_TRUE(pump([&] { return late.rec.joinFailed == 1; }));
    EXPECT_EQ(late.rec.joined, 0);
}

// Redis stops answering (and would take a minute to time out): the relay goes on serving, rooms are
// made and joined on this node, and the directory catches up once Redis is back.
TEST_F(ScaleOut, ARelayWhoseRedisHangsStillAnswersAndSeatsPlayers) {
    Node& a = node(60000);
    Node& b = node();
    RawPeer master(a.host->port());
    ASSERT_TRUE(master.connected());
    master.send(protocol::Hello{"1", "master", 0});
    ASSERT_TRUE(master.await<protocol::Welcome>());
    redis_->pause();
    master.send(protocol::CreateRoom{true, true, 5, {{"slojn", 4}}});
    ASSERT_TRUE(master.await<protocol::RoomState>()) << "a room made while Redis hangs";
    for (int i = 0; i < 5; ++i) {
        master.send(protocol::Ping{static_cast<double>(i)}, false);
        auto pong = master.await<protocol::Pong>();
        ASSERT_TRUE(pong) << "ping " << i << " unanswered";
        EXPECT_EQ(pong->clientTime, static_cast<double>(i));
    }
    RawPeer joiner(a.host->port());
    joiner.send(protocol::Hello{"1", "joiner", 0});
    ASSERT_TRUE(joiner.await<protocol::Welcome>());
    joiner.send(protocol::JoinRandom{true, {{"slojn", 4}}, 5, 0});
    auto state = joiner.await<protocol::RoomState>();
    ASSERT_TRUE(state) << "a seat taken while Redis hangs";
    EXPECT_EQ(state->players.size(), 2U);

    // Back: the other node finds the room and sends its player there.
    redis_->resume();
    Client& seeker = on(b, "seeker");
    ASSERT_TRUE(pump([&] { return seeker.service.countOfPlayers() == 3; }, 20));
    seeker.service.joinRandomRoom({{"slojn", 4}}, 5);
    ASSERT_TRUE(pump(
        [&] {
            master.drain();
            joiner.drain();
            return seeker.rec.joined == 1;
        },
        20));
    EXPECT_EQ(seeker.service.currentRoom()->name, state->name);
}

// A player who finds no room on any node is sent to make one on the node where fewer play, so the rooms
// of several hosts on one machine spread over them; a node as light as any keeps its players.
TEST_F(ScaleOut, APlayerWhoFindsNoRoomMakesOneWhereFewerPlay) {
    Node& busy = node();
    Node& light = node();
    std::vector<Client*> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(&on(busy, "idle" + std::to_string(i)));
    Client& seeker = on(busy, "seeker");
    const std::string lightAddress = "127.0.0.1:" + std::to_string(light.host->port());
    auto lighterOf = [](Node& n, int players) {
        std::optional<std::string> out;
        n.host->withCore([&](server::rooms::RoomCore&) { out = n.directory->lighterNode(players); });
        return out;
    };
    ASSERT_TRUE(pump([&] { return lighterOf(busy, 4) == lightAddress; }, 30));
    EXPECT_FALSE(lighterOf(light, 0)) << "the lighter node sends nobody back";

    seeker.service.joinRandomRoom({{"slojn", 7}}, 5);
    ASSERT_TRUE(pump([&] { return seeker.rec.joinFailed == 1; }));
    platform::RoomOptions options;
    options.customProperties = {{"slojn", 7}};
    seeker.service.createRoom(options);
    ASSERT_TRUE(pump([&] { return seeker.rec.joined == 1; }));
    std::size_t onBusy = 0, onLight = 0;
    busy.host->withCore([&](server::rooms::RoomCore& core) { onBusy = core.roomCount(); });
    light.host->withCore([&](server::rooms::RoomCore& core) { onLight = core.roomCount(); });
    EXPECT_EQ(onBusy, 0U);
    EXPECT_EQ(onLight, 1U);
    EXPECT_EQ(seeker.rec.connectedToMaster, 1) << "the move is the service's own affair";
}

}  // namespace
