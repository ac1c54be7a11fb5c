// The room service without sockets: sessions, rooms and seats, matchmaking by custom property, the master
// client and its hand-over, the spawn registry, owner-only streams and poses, master-only world events,
// the shared clock and scene loading for a room. Peers arrive, send decoded messages and go; whatever the
// core answers goes to a RoomSink. One thread drives it (the host's), so a seat is claimed atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/Message.h"
#include "server/rooms/RoomLog.h"
#include "server/rooms/RoomSink.h"

namespace server::rooms {

class RoomDirectory;

struct RoomCoreConfig {
    // The room clock, seconds; the machine's steady clock when empty. Tests pass a manual one.
    std::function<double()> clock;
    // How long a dropped player's seat and objects wait for the session to come back.
    double seatHoldSeconds = 20.0;
    int maxRooms = 4096;
    std::size_t maxObjectsPerRoom = 64;
    // Poses and streams wait for the relay tick and go to each member in one datagram then: they gain at
    // most this much delay and the relay sends a datagram per member and tick instead of one per pose
    // and member. 0 passes each on at once.
    double relayTickSeconds = 0.025;
    // How often a directory's lease is renewed.
    double renewSeconds = 1.0;
    // Seed of a repeatable sequence of session tokens, for tests; 0 (the default) draws each token from
    // the system's secure random source.
    std::uint64_t tokenSeed = 0;
    // Bot pilots: a room with players (none of whom turned bots off) is topped up to botsPerRoom + 1
    // pilots once it has been short for botDelaySeconds; 0 turns them off. callBot, on the core's
    // thread, sends one bot to a seat: the bot joins with that ticket.
    int botsPerRoom = 0;
    double botDelaySeconds = 3.0;
    std::function<void(std::uint64_t ticket)> callBot;
    // One line per refusal, escaped; none when empty.
    std::function<void(const std::string&)> log;
};

// What the core refused, for the logs and the tests.
struct RoomCoreStats {
    std::uint64_t refusedEvents = 0;    // world events from a player who is not the master client
    std::uint64_t refusedStreams = 0;   // stream or pose writes to an object the sender does not drive
    std::uint64_t refusedRequests = 0;  // anything else out of place (not in a room, foreign id, ...)
    std::uint64_t relayed = 0;          // streams, poses and events passed on
};

// Failure codes of join and create, as the game's lobby receives them.
inline constexpr std::int32_t kErrorNoMatch = 32760;
inline constexpr std::int32_t kErrorAlreadyInRoom = 32761;
inline constexpr std::int32_t kErrorBadOptions = 32762;
inline constexpr std::int32_t kErrorTooManyRooms = 32763;
inline constexpr std::int32_t kErrorGameVersion = 32764;
inline constexpr std::int32_t kErrorNotWelcome = 32765;

// The events of the shared world: only the master client sends them.
inline bool isWorldEvent(std::uint8_t code) {
    return code == 12 || code == 15 || code == 18;
}

class RoomCore {
public:
    RoomCore(RoomSink& sink, RoomCoreConfig config = {});
    ~RoomCore();
    RoomCore(const RoomCore&) = delete;
    RoomCore& operator=(const RoomCore&) = delete;

    void connected(PeerId peer);
    // The peer's connection is gone: a seat in a room is held for the session to come back.
    void disconnected(PeerId peer);
    void receive(PeerId peer, const protocol::Message& message);
    // Seats whose hold ran out are given up; the players-online count goes out when it changed.
    void tick();
    // Sends what waits for the relay tick, when one is due (every pass); flush() sends it now.
    void flushDue();
    void flush();
    // Seconds until the waiting poses and streams are due; a large number when none wait.
    double untilFlush() const;
    // Runs the directory's answers that came back (seats claimed elsewhere, tickets); every pass.
    void pollDirectory();

    double now() const;
    const RoomCoreStats& stats() const { return stats_; }
    // Sessions connected or holding a seat.
    int playersOnline() const { return static_cast<int>(sessions_.size()); }
    // The whole deployment's count when a directory sums the nodes, else this node's.
    int playersOnlineTotal() const;
    std::size_t roomCount() const { return rooms_.size(); }
    // Seats whose player's connection is gone and which wait for the session to come back.
    int heldSeats() const;

    // Scale-out: a directory that announces this node's rooms and claims seats across nodes. Set it
    // before the first player arrives.
    void setDirectory(RoomDirectory* directory) { directory_ = directory; }

    // For tests and the load driver: the room a session sits in, as the members would describe it.
    struct RoomView {
        std::string name;
        std::vector<protocol::Player> players;
        std::int32_t master = 0;
        std::vector<protocol::Object> objects;
    };
    std::vector<RoomView> rooms() const;

private:
    struct Session;
    struct Room;

    Session* sessionOf(PeerId peer);
    void hello(PeerId peer, const protocol::Hello& m);
    void joinRandom(Session& s, const protocol::JoinRandom& m);
    void matchmake(Session& s, const protocol::JoinRandom& m);
    Session* waitingSession(std::uint64_t token);
    void createRoom(Session& s, const protocol::CreateRoom& m);
    void enter(Session& s, Room& room);
    void leave(Session& s, bool tellLeaver);
    void loadLevel(Session& s, const protocol::LoadLevel& m);
    void instantiate(Session& s, const protocol::Instantiate& m);
    void destroy(Session& s, const protocol::Destroy& m);
    void streamWrite(Session& s, const protocol::StreamWrite& m);
    void poseWrite(Session& s, const protocol::PoseWrite& m);
    void raiseEvent(Session& s, const protocol::RaiseEvent& m);
    // Takes `s` out of the room, its objects with it; the room itself stays, even empty.
    void removeMember(Room& room, Session& s, bool tellLeaver);
    void handOver(Room& room, std::int32_t leaving);
    void callBots(double t);
    bool drives(const Session& s, const Room& room, std::uint32_t id) const;
    void sendState(Session& s, Room& room);
    void failed(PeerId peer, protocol::FailedOp op, std::int32_t code, const std::string& message);

    void sendTo(PeerId peer, const protocol::Message& m);
    // To every connected member of `room` but `except` (0: none).
    void broadcast(Room& room, const protocol::Message& m, std::int32_t except,
                   std::optional<protocol::Channel> channel = std::nullopt);
    void broadcastBytes(Room& room, const std::vector<std::uint8_t>& bytes, std::int32_t except,
                        protocol::Channel channel);
    // A pose or stream for the room's members but `except`, batched at the next relay tick.
    void relay(Room& room, const protocol::Message& m, std::int32_t except);

    RoomSink& sink_;
    RoomCoreConfig config_;
    RoomDirectory* directory_ = nullptr;
    RoomCoreStats stats_;
    std::uint64_t newToken();
    void refuse(std::uint64_t& counter, PeerId peer, const Session* s, const char* what);
    std::mt19937_64 tokens_;
    RoomLog log_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Session>> sessions_;  // by token
    std::unordered_map<PeerId, std::uint64_t> peers_;       // connected peer → its session's token
    std::map<std::uint64_t, std::unique_ptr<Room>> rooms_;  // by creation order
    std::uint64_t nextRoom_ = 1;
    int lastCountSent_ = -1;
    double lastCountAt_ = -1e9;
    double lastRenewAt_ = -1e9;
    std::vector<PeerId> scratch_;
    // Per member, the batches that wait for the relay tick: each a run of length-prefixed messages.
    struct Due {
        std::vector<std::vector<std::uint8_t>> full;
        std::vector<std::uint8_t> open;
        std::size_t openParts = 0;
    };
    std::unordered_map<PeerId, Due> due_;
    bool waiting_ = false;  // some member has something due
    double lastFlush_ = -1e9;
    struct BotSeat {
        std::uint64_t room = 0;
        double issuedAt = 0;
    };
    std::map<std::uint64_t, BotSeat> botSeats_;  // by ticket, until the bot arrives or the ticket lapses
};

}  // namespace server::rooms
