// The room core without sockets: what each peer is sent, with a clock the test moves. Seats held for a
// dropped session, refusals of writes and events out of turn, and hand-over when a master drops.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "protocol/Codec.h"
#include "protocol/Ids.h"
#include "server/rooms/RoomCore.h"

namespace {

using namespace protocol;
using server::rooms::PeerId;
using server::rooms::RoomCore;

struct Outbox : server::rooms::RoomSink {
    std::map<PeerId, std::vector<Message>> got;
    std::map<PeerId, int> datagrams;
    std::vector<PeerId> cut;
    void send(std::span<const PeerId> to, Channel, const std::vector<std::uint8_t>& bytes) override {
        auto m = decode(bytes);
        ASSERT_TRUE(m) << "the core sent what does not decode";
        for (PeerId p : to) {
            ++datagrams[p];
            for (auto& one : unbatch(*m)) got[p].push_back(one);
        }
    }
    void disconnect(PeerId peer) override { cut.push_back(peer); }
    template <class T>
    std::vector<T> of(PeerId peer) {
        std::vector<T> out;
        for (const auto& m : got[peer])
            if (const auto* x = std::get_if<T>(&m)) out.push_back(*x);
        return out;
    }
};

class Core : public ::testing::Test {
protected:
    Core() : core(out, config()) {}
    server::rooms::RoomCoreConfig config() {
        server::rooms::RoomCoreConfig c;
        c.clock = [this] { return now; };
        c.tokenSeed = 7;
        c.log = [this](const std::string& line) { logLines.push_back(line); };
        c.relayTickSeconds = relayTick;
        return c;
    }
    // A peer with a session; returns its token.
    std::uint64_t hello(PeerId p, const std::string& nick, std::uint64_t token = 0) {
        core.connected(p);
        core.receive(p, Hello{"1", nick, token});
        auto w = out.of<Welcome>(p);
        return w.empty() ? 0 : w.back().token;
    }
    std::int32_t you(PeerId p) { return out.of<RoomState>(p).back().you; }
    void satellite(PeerId p, std::uint32_t counter = 1) {
        Instantiate i;
        i.object = {makeObjectId(you(p), counter), "Sputnik", 0, {}, 0, {std::int32_t{1}}, ""};
        core.receive(p, i);
    }

    double now = 100;
    double relayTick = 0;  // poses and streams at once, unless a test batches them
    Outbox out;
    std::vector<std::string> logLines;
    RoomCore core;
};

TEST_F(Core, MatchmakingByPropertyAndSize) {
    hello(1, "a");
    core.receive(1, CreateRoom{true, true, 5, {{"slojn", 2}}});
    ASSERT_EQ(out.of<RoomState>(1).size(), 1U);
    struct Case {
        const char* what;
        JoinRandom request;
        bool joins;
    } cases[] = {
        {"another class", {true, {{"slojn", 1}}, 5, 0}, false},
        {"another size", {true, {{"slojn", 2}}, 4, 0}, false},
        {"a property the room lacks", {true, {{"mode", 1}}, 0, 0}, false},
        {"the same class", {true, {{"slojn", 2}}, 5, 0}, true},
        {"any room", {false, {}, 0, 0}, true},
    };
    PeerId peer = 10;
    for (const auto& c : cases) {
        hello(peer, c.what);
        core.receive(peer, c.request);
        EXPECT_EQ(out.of<RoomState>(peer).size(), c.joins ? 1U : 0U) << c.what;
        EXPECT_EQ(out.of<Failed>(peer).size(), c.joins ? 0U : 1U) << c.what;
        ++peer;
    }
    // A closed or invisible room is never offered; sizes outside 1..16 are refused.
    hello(30, "z");
    core.receive(30, LeaveRoom{});
    core.receive(30, CreateRoom{true, false, 5, {{"slojn", 3}}});
    hello(31, "y");
    core.receive(31, JoinRandom{true, {{"slojn", 3}}, 0, 0});
    EXPECT_EQ(out.of<Failed>(31).size(), 1U);
    hello(32, "x");
    core.receive(32, CreateRoom{true, true, 0, {}});
    core.receive(32, CreateRoom{true, true, 17, {}});
    EXPECT_EQ(out.of<Failed>(32).size(), 2U);
}

TEST_F(Core, OnlyTheOwnerWritesAnObjectAndOnlyTheMasterARoomObjectOrAWorldEvent) {
    hello(1, "a");
    core.receive(1, CreateRoom{true, true, 5, {}});
    hello(2, "b");
    core.receive(2, JoinRandom{});
    satellite(1);
    satellite(2);
    Instantiate saucer;
    saucer.object = {makeObjectId(1, 2), "Tarelka", 0, {}, 0, {}, ""};
    saucer.roomObject = true;
    core.receive(1, saucer);
    const std::uint32_t aSat = makeObjectId(1, 1), bSat = makeObjectId(2, 1), saucerId = makeObjectId(1, 2);
    ASSERT_EQ(out.of<Spawned>(2).size(), 2U);

    // b writes a's satellite and the saucer, claims an id of a's, spawns a room object, destroys a's.
    core.receive(2, StreamWrite{aSat, 1, {std::int32_t{1}}});
    core.receive(2, PoseWrite{saucerId, 2, 0, {}});
    Instantiate forged;
    forged.object = {makeObjectId(1, 9), "Sputnik", 0, {}, 0, {}, ""};
    core.receive(2, forged);
    Instantiate roomObj = saucer;
    roomObj.object.id = makeObjectId(2, 5);
    core.receive(2, roomObj);
    core.receive(2, Destroy{aSat});
    for (std::uint8_t code : {12, 15, 18}) core.receive(2, RaiseEvent{code, Receivers::All, true, {}});
    EXPECT_EQ(core.stats().refusedStreams, 2U);
    EXPECT_EQ(core.stats().refusedEvents, 3U);
    EXPECT_EQ(core.stats().refusedRequests, 3U);
    EXPECT_TRUE(out.of<Stream>(1).empty());
    EXPECT_TRUE(out.of<PoseUpdate>(1).empty());
    EXPECT_TRUE(out.of<Event>(1).empty());
    EXPECT_TRUE(out.of<Removed>(1).empty());
    EXPECT_EQ(out.of<Spawned>(1).size(), 1U) << "only b's own satellite";

    // Their own writes pass to the others only.
    core.receive(2, StreamWrite{bSat, 3, {std::int32_t{1}}});
    core.receive(1, PoseWrite{saucerId, 4, 1.5, {}});
    EXPECT_EQ(out.of<Stream>(1).size(), 1U);
    EXPECT_EQ(out.of<PoseUpdate>(2).size(), 1U);
    EXPECT_TRUE(out.of<Stream>(2).empty());

    // One log line per refusal, the sender's name escaped so it cannot start a line of its own.
    EXPECT_EQ(logLines.size(), 8U);
    core.receive(2, SetNickname{"b\nrefused a forged line"});
    core.receive(2, RaiseEvent{12, Receivers::All, true, {}});
    ASSERT_EQ(logLines.size(), 9U);
    EXPECT_EQ(logLines.back(),
              "refused a world event from a member who is not the master from peer 2 "
              "\"b\\x0Arefused a forged line\"");
}

TEST_F(Core, ADroppedSeatWaitsTwentySecondsForItsSession) {
    hello(1, "a");
    core.receive(1, CreateRoom{true, true, 5, {}});
    std::uint64_t token = hello(2, "b");
    core.receive(2, JoinRandom{});
    satellite(2);
    const std::uint32_t bSat = makeObjectId(2, 1);

    // Dropped for 10 s: the same actor and satellite come back, and nobody saw b leave.
    core.disconnected(2);
    now += 10;
    core.tick();
    hello(3, "b", token);
    ASSERT_EQ(out.of<Welcome>(3).size(), 1U);
    EXPECT_TRUE(out.of<Welcome>(3)[0].resumed);
    ASSERT_EQ(out.of<RoomState>(3).size(), 1U);
    EXPECT_EQ(out.of<RoomState>(3)[0].you, 2);
    ASSERT_EQ(out.of<RoomState>(3)[0].objects.size(), 1U);
    EXPECT_EQ(out.of<RoomState>(3)[0].objects[0].id, bSat);
    EXPECT_TRUE(out.of<PlayerLeft>(1).empty());
    EXPECT_EQ(core.playersOnline(), 2);

    // Dropped for 30 s: gone, objects and all, and the token opens nothing any more.
    core.disconnected(3);
    now += 19.9;
    core.tick();
    EXPECT_TRUE(out.of<PlayerLeft>(1).empty());
    now += 0.2;
    core.tick();
    ASSERT_EQ(out.of<PlayerLeft>(1).size(), 1U);
    EXPECT_EQ(out.of<PlayerLeft>(1)[0].actor, 2);
    ASSERT_EQ(out.of<Removed>(1).size(), 1U);
    EXPECT_EQ(out.of<Removed>(1)[0].id, bSat);
    hello(4, "b", token);
    EXPECT_FALSE(out.of<Welcome>(4)[0].resumed);
    EXPECT_NE(out.of<Welcome>(4)[0].token, token);
    EXPECT_TRUE(out.of<RoomState>(4).empty());
}

TEST_F(Core, AMasterThatDropsHandsOverAtOnceAndKeepsItsSeat) {
    hello(1, "a");
    core.receive(1, CreateRoom{true, true, 5, {}});
    std::uint64_t token = hello(2, "b");
    core.receive(2, JoinRandom{});
    hello(3, "c");
    core.receive(3, JoinRandom{});
    // b drops first, then the master: c is the one still here.
    core.disconnected(2);
    core.disconnected(1);
    ASSERT_EQ(out.of<MasterSwitched>(3).size(), 1U);
    EXPECT_EQ(out.of<MasterSwitched>(3)[0].actor, 3);
    hello(4, "b", token);
    EXPECT_EQ(out.of<RoomState>(4).back().master, 3);
    // A world event from the new master passes.
    core.receive(3, RaiseEvent{12, Receivers::Others, true, {std::int32_t{5}}});
    EXPECT_EQ(out.of<Event>(4).size(), 1U);
}

TEST_F(Core, AnotherGameVersionAndASecondHelloAreTurnedAway) {
    core.connected(1);
    core.receive(1, Hello{"2", "a", 0});
    ASSERT_EQ(out.of<Failed>(1).size(), 1U);
    EXPECT_EQ(out.of<Failed>(1)[0].op, FailedOp::Hello);
    EXPECT_EQ(out.cut, std::vector<PeerId>{1});
    hello(2, "b");
    core.receive(2, Hello{"1", "b", 0});
    EXPECT_EQ(out.of<Welcome>(2).size(), 1U);
    // Requests before a hello go nowhere.
    core.connected(3);
    core.receive(3, CreateRoom{});
    EXPECT_EQ(core.roomCount(), 0U);
}

// What a player adds is bounded so that every message the server builds from it decodes at the members.
TEST_F(Core, TheLargestLegalSpawnAndAFullRoomStillReachEveryMemberAndJoiner) {
    const std::string longName(kMaxNickname, 'n');
    hello(1, longName);
    core.receive(1, CreateRoom{true, true, 5, {}});
    hello(2, "b");
    core.receive(2, JoinRandom{});
    // One Instantiate of exactly the largest size a client may send.
    Instantiate big;
    big.object = {makeObjectId(1, 1), "Sputnik", 0, {}, 0, {}, ""};
    while (encode(big).size() + 520 < kMaxMessageBytes) big.object.data.emplace_back(std::string(512, 'x'));
    std::string tail;
    while (encode(big).size() < kMaxMessageBytes) {
        big.object.data.resize(big.object.data.size() - (tail.empty() ? 0 : 1));
        tail.push_back('y');
        big.object.data.emplace_back(tail);
    }
    ASSERT_EQ(encode(big).size(), kMaxMessageBytes);
    ASSERT_TRUE(decode(encode(big)));
    core.receive(1, big);
    // Refused (the member could not decode its Spawned); the room stays joinable.
    EXPECT_TRUE(out.of<Spawned>(2).empty());
    EXPECT_EQ(core.stats().refusedRequests, 1U);

    // 64 small objects, then a joiner: it learns of every one.
    for (std::uint32_t i = 2; i <= 65; ++i) {
        Instantiate o;
        o.object = {makeObjectId(1, i), "Sputnik", 0, {}, 0, {std::string(40, 'd'), std::int32_t(i)}, ""};
        core.receive(1, o);
    }
    ASSERT_EQ(core.rooms()[0].objects.size(), 64U);
    hello(3, "c");
    core.receive(3, JoinRandom{});
    ASSERT_EQ(out.of<RoomState>(3).size(), 1U);
    EXPECT_EQ(out.of<RoomState>(3)[0].objects.size() + out.of<Spawned>(3).size(), 64U);
    // A world event as large as a client may raise is refused rather than relayed undecodable.
    RaiseEvent e{12, Receivers::Others, true, {}};
    while (encode(e).size() + 520 < kMaxMessageBytes) e.payload.emplace_back(std::string(512, 'e'));
    e.payload.emplace_back(std::string(kMaxMessageBytes - encode(e).size() - 3, 'e'));
    ASSERT_EQ(encode(e).size(), kMaxMessageBytes);
    core.receive(1, e);
    EXPECT_TRUE(out.of<Event>(3).empty());
}

// Actors are numbered within kMaxActor: thousands of comings and goings never wrap a newcomer's ids.
TEST_F(Core, FiveThousandJoinsAndLeavesInOneRoomLeaveNewcomersIdsIntact) {
    hello(1, "a");
    core.receive(1, CreateRoom{true, true, 5, {}});
    hello(2, "b");
    for (int i = 0; i < 5000; ++i) {
        core.receive(2, JoinRandom{});
        core.receive(2, LeaveRoom{});
    }
    hello(3, "c");
    core.receive(3, JoinRandom{});
    const std::int32_t actor = you(3);
    EXPECT_GE(actor, 1);
    EXPECT_LE(actor, kMaxActor);
    satellite(3);
    ASSERT_EQ(out.of<Spawned>(1).size(), 1U);
    EXPECT_EQ(actorOfObjectId(out.of<Spawned>(1)[0].object.id), actor);
    // Numbers still in use are never handed out twice.
    std::set<std::int32_t> actors;
    const auto rooms = core.rooms();
    for (const auto& p : rooms[0].players) EXPECT_TRUE(actors.insert(p.actor).second);
}

// With a relay tick, every pose and stream due for a member goes in one datagram a tick, in the order
// they came, and nothing waits longer than the tick.
TEST_F(Core, PosesAndStreamsDueForAMemberGoInOneDatagramATick) {
    Outbox o;
    auto c = config();
    c.relayTickSeconds = 0.05;
    RoomCore batched(o, c);
    for (PeerId p = 1; p <= 5; ++p) {
        batched.connected(p);
        batched.receive(p, Hello{"1", "p" + std::to_string(p), 0});
        batched.receive(p, p == 1 ? Message{CreateRoom{true, true, 5, {}}} : Message{JoinRandom{}});
        Instantiate i;
        i.object = {makeObjectId(static_cast<std::int32_t>(p), 1), "Sputnik", 0, {}, 0, {}, ""};
        batched.receive(p, i);
    }
    // The first pose of a quiet relay goes at once; what comes within the next tick waits for it.
    batched.receive(1, PoseWrite{makeObjectId(1, 1), 100, 0, {}});
    batched.flushDue();
    EXPECT_EQ(o.of<PoseUpdate>(2).size(), 1U);
    o.datagrams.clear();
    o.got.clear();
    for (std::uint32_t seq = 101; seq <= 103; ++seq) {
        for (PeerId p = 1; p <= 5; ++p) {
            const std::uint32_t id = makeObjectId(static_cast<std::int32_t>(p), 1);
            batched.receive(p,
                            PoseWrite{id, seq, 0.1 * seq, {{static_cast<float>(seq), 0, 0}, {0, 0, 0, 1}}});
            batched.receive(p, StreamWrite{id, seq, {std::int32_t(seq)}});
        }
        now += 0.01;
        batched.flushDue();
    }
    EXPECT_TRUE(o.got.empty()) << "sent before the tick";
    now += 0.05;
    batched.flushDue();
    for (PeerId p = 1; p <= 5; ++p) {
        EXPECT_EQ(o.datagrams[p], 1) << p;
        auto poses = o.of<PoseUpdate>(p);
        ASSERT_EQ(poses.size(), 12U) << "three from each of the four others";
        ASSERT_EQ(o.of<Stream>(p).size(), 12U);
        for (std::size_t k = 4; k < poses.size(); ++k) EXPECT_GT(poses[k].seq, poses[k - 4].seq);
    }
    // A batch stays within a datagram: sixteen players' worth of poses is split, none lost.
    o.got.clear();
    o.datagrams.clear();
    for (std::uint32_t seq = 200; seq < 236; ++seq)
        batched.receive(1, PoseWrite{makeObjectId(1, 1), seq, 0.1 * seq, {}});
    batched.flush();
    EXPECT_EQ(o.of<PoseUpdate>(2).size(), 36U);
    EXPECT_GT(o.datagrams[2], 1);
}

// Bot pilots: the core calls them with tickets once a room of players has been short a while.
class BotCore : public ::testing::Test {
protected:
    BotCore() : core(out, config()) {}
    server::rooms::RoomCoreConfig config() {
        server::rooms::RoomCoreConfig c;
        c.clock = [this] { return now; };
        c.tokenSeed = 7;
        c.botsPerRoom = 2;
        c.botDelaySeconds = 3;
        c.callBot = [this](std::uint64_t t) { tickets.push_back(t); };
        return c;
    }
    void hello(PeerId p, const std::string& nick, bool bot = false, bool noBots = false) {
        core.connected(p);
        core.receive(p, Hello{"1", nick, 0, bot, noBots});
    }
    // Ticks through `seconds` of room clock.
    void pass(double seconds) {
        for (double end = now + seconds; now < end; now += 0.1) core.tick();
    }
    std::vector<Player> players() {
        return core.rooms().empty() ? std::vector<Player>{} : core.rooms()[0].players;
    }
    std::int32_t master() { return core.rooms().at(0).master; }
    // Bots at peers 10, 11, ... answer the calls made so far.
    void botsAnswer() {
        for (std::uint64_t t : std::exchange(tickets, {})) {
            PeerId p = nextBot++;
            hello(p, "Sputnik" + std::to_string(p), true);
            core.receive(p, JoinRandom{false, {}, 0, t});
        }
    }

    double now = 100;
    Outbox out;
    RoomCore core;
    std::vector<std::uint64_t> tickets;
    PeerId nextBot = 10;
};

TEST_F(BotCore, ALonePlayerGetsTwoBotsAfterTheDelayAndTheyGoWithThePlayer) {
    hello(1, "Ace");
    core.receive(1, CreateRoom{true, true, 5, {{"slojn", 0}}});
    pass(2.5);
    EXPECT_TRUE(tickets.empty()) << "called before the delay";
    pass(1.0);
    ASSERT_EQ(tickets.size(), 2U);
    pass(1.0);
    EXPECT_EQ(tickets.size(), 2U) << "seats already called are not called again";
    botsAnswer();
    ASSERT_EQ(players().size(), 3U);
    EXPECT_EQ(master(), 1);
    EXPECT_EQ(out.of<PlayerEntered>(1).size(), 2U);
    pass(5);
    EXPECT_TRUE(tickets.empty()) << "a full complement calls no more";

    // A bot neither finds rooms by itself nor makes them.
    hello(20, "Sputnik20", true);
    core.receive(20, JoinRandom{});
    core.receive(20, CreateRoom{});
    EXPECT_EQ(out.of<Failed>(20).size(), 2U);
    EXPECT_EQ(players().size(), 3U);

    // The player leaves: the bots are told they left and the room closes.
    core.receive(1, LeaveRoom{});
    EXPECT_EQ(core.roomCount(), 0U);
    EXPECT_EQ(out.of<LeftRoom>(10).size(), 1U);
    EXPECT_EQ(out.of<LeftRoom>(11).size(), 1U);
    EXPECT_TRUE(out.of<MasterSwitched>(10).empty()) << "a bot took the master's role";
}

TEST_F(BotCore, BotsNeverTakeTheMastersRoleFromAPlayer) {
    hello(1, "Ace");
    core.receive(1, CreateRoom{true, true, 5, {}});
    pass(3.5);
    botsAnswer();
    // The master drops and holds its seat: the bots, present longer than anyone, do not take over.
    core.disconnected(1);
    EXPECT_EQ(master(), 1);
    EXPECT_TRUE(out.of<MasterSwitched>(10).empty());
    // Another player comes and the master leaves for good: the player takes over, not a bot.
    hello(2, "Bob");
    core.receive(2, JoinRandom{});
    core.tick();
    now += 25;  // past the seat's hold
    core.tick();
    ASSERT_FALSE(core.rooms().empty());
    EXPECT_EQ(master(), out.of<RoomState>(2).back().you);
    // Two players: a bot makes room, the latest one.
    pass(0.3);
    ASSERT_EQ(players().size(), 2U);
    EXPECT_EQ(players()[0].nickname, "Sputnik10");
}

TEST_F(BotCore, NoBotsComeWhereAPlayerTurnedThemOffAndTheyLeaveWhenOneDoes) {
    hello(1, "Ace");
    core.receive(1, CreateRoom{true, true, 5, {}});
    pass(3.5);
    botsAnswer();
    ASSERT_EQ(players().size(), 3U);
    // A player who wants no bots joins: they leave, one a tick, and none are called again.
    hello(2, "Bob", false, true);
    core.receive(2, JoinRandom{});
    pass(10);
    EXPECT_EQ(players().size(), 2U);
    EXPECT_TRUE(tickets.empty());
    // Alone with bots off from the start: none either.
    hello(5, "Cat", false, true);
    core.receive(5, CreateRoom{true, true, 5, {}});
    pass(10);
    EXPECT_TRUE(tickets.empty());
}

TEST(BotCoreOff, NoBotsWithoutAskingForThem) {
    Outbox out;
    double now = 0;
    server::rooms::RoomCoreConfig c;
    c.clock = [&now] { return now; };
    int calls = 0;
    c.callBot = [&calls](std::uint64_t) { ++calls; };
    RoomCore core(out, c);
    core.connected(1);
    core.receive(1, Hello{"1", "Ace", 0});
    core.receive(1, CreateRoom{});
    for (; now < 10; now += 0.1) core.tick();
    EXPECT_EQ(calls, 0);
}

}  // namespace
