// The room service's messages, one struct each, and the variant that carries any of them. Client to
// server first, then server to client. Every message travels on the channel its kind names (Channels.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "protocol/NetValue.h"

namespace protocol {

// The game version the service matches players by, and the wire format's own version.
inline constexpr const char* kGameVersion = "1";
inline constexpr std::uint8_t kWireVersion = 1;

using Properties = std::map<std::string, std::int32_t>;

struct Pose {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0.0F, 0.0F, 0.0F, 1.0F};
    bool operator==(const Pose&) const = default;
};

struct Player {
    std::int32_t actor = 0;
    std::string nickname;
    bool operator==(const Player&) const = default;
};

struct Object {
    std::uint32_t id = 0;
    std::string templateKey;
    std::int32_t owner = 0;  // 0: the room's
    Pose pose;
    std::uint8_t group = 0;
    NetValues data;
    std::string ownerNickname;
    bool operator==(const Object&) const = default;
};

// --- client to server

struct Hello {
    std::string gameVersion;
    std::string nickname;
    std::uint64_t token = 0;  // a held seat's session token, 0 for a fresh session
    // Sent only when one is set, so an older client's hello stays what it was.
    bool bot = false;     // a bot pilot: it never takes the master's role from a player
    bool noBots = false;  // this player wants no bot pilots in the room
    bool operator==(const Hello&) const = default;
};
struct SetNickname {
    std::string nickname;
    bool operator==(const SetNickname&) const = default;
};
struct JoinRandom {
    bool filtered = false;  // false: any room
    Properties expected;
    std::int32_t expectedMaxPlayers = 0;  // 0: any
    std::uint64_t ticket = 0;             // a seat claimed for this player: by another node (Redirect), or
                                          // for a bot pilot by the server that called it
    bool operator==(const JoinRandom&) const = default;
};
struct CreateRoom {
    bool isVisible = true;
    bool isOpen = true;
    std::uint8_t maxPlayers = 5;
    Properties properties;
    bool operator==(const CreateRoom&) const = default;
};
struct LeaveRoom {
    bool operator==(const LeaveRoom&) const = default;
};
struct LoadLevel {
    std::string scene;
    bool operator==(const LoadLevel&) const = default;
};
// The client picks the id from its own range (Ids.h), so instantiate() answers at once.
struct Instantiate {
    Object object;
    bool roomObject = false;
    bool operator==(const Instantiate&) const = default;
};
struct Destroy {
    std::uint32_t id = 0;
    bool operator==(const Destroy&) const = default;
};
// Streams and poses go unreliable; the per-object sequence lets a receiver drop the stale ones.
struct StreamWrite {
    std::uint32_t id = 0;
    std::uint32_t seq = 0;
    NetValues values;
    bool operator==(const StreamWrite&) const = default;
};
struct PoseWrite {
    std::uint32_t id = 0;
    std::uint32_t seq = 0;
    double time = 0;  // the owner's reading of the room clock when it took the pose
    Pose pose;
    bool operator==(const PoseWrite&) const = default;
};
enum class Receivers : std::uint8_t { Others = 0, All = 1, MasterClient = 2 };
struct RaiseEvent {
    std::uint8_t code = 0;
    Receivers receivers = Receivers::Others;
    bool reliable = true;
    NetValues payload;
    bool operator==(const RaiseEvent&) const = default;
};
struct Ping {
    double clientTime = 0;
    bool operator==(const Ping&) const = default;
};

// --- server to client

struct Welcome {
    std::uint64_t token = 0;
    std::int32_t playersOnline = 0;
    bool resumed = false;  // the held seat was given back; a RoomState follows
    bool operator==(const Welcome&) const = default;
};
// This node does not hold the room matchmaking found: connect there and send the same request.
struct Redirect {
    std::string address;  // host:port
    std::uint64_t ticket = 0;
    bool operator==(const Redirect&) const = default;
};
enum class FailedOp : std::uint8_t { JoinRandom = 0, CreateRoom = 1, Hello = 2 };
struct Failed {
    FailedOp op = FailedOp::JoinRandom;
    std::int32_t code = 0;
    std::string message;
    bool operator==(const Failed&) const = default;
};
// The room as the joining (or resuming) player finds it.
struct RoomState {
    std::string name;
    std::uint8_t maxPlayers = 0;
    Properties properties;
    std::vector<Player> players;  // in the order they entered
    std::int32_t master = 0;
    std::int32_t you = 0;
    std::string scene;  // the last scene the master loaded for the room, empty for none
    std::vector<Object> objects;
    bool operator==(const RoomState&) const = default;
};
struct PlayerEntered {
    Player player;
    bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
    std::int32_t actor = 0;
    bool operator==(const PlayerLeft&) const = default;
};
struct MasterSwitched {
    std::int32_t actor = 0;
    bool operator==(const MasterSwitched&) const = default;
};
struct LeftRoom {
    bool operator==(const LeftRoom&) const = default;
};
struct LoadScene {
    std::string scene;
    bool operator==(const LoadScene&) const = default;
};
struct Spawned {
    Object object;
    bool operator==(const Spawned&) const = default;
};
struct Removed {
    std::uint32_t id = 0;
    bool operator==(const Removed&) const = default;
};
struct Stream {
    std::uint32_t id = 0;
    std::uint32_t seq = 0;
    NetValues values;
    bool operator==(const Stream&) const = default;
};
struct PoseUpdate {
    std::uint32_t id = 0;
    std::uint32_t seq = 0;
    double time = 0;
    Pose pose;
    bool operator==(const PoseUpdate&) const = default;
};
struct Event {
    std::uint8_t code = 0;
    std::int32_t sender = 0;
    NetValues payload;
    bool operator==(const Event&) const = default;
};
struct Pong {
    double clientTime = 0;
    double serverTime = 0;
    bool operator==(const Pong&) const = default;
};
struct PlayerCount {
    std::int32_t playersOnline = 0;
    bool operator==(const PlayerCount&) const = default;
};

// Several messages in one datagram, each part the bytes it would travel as alone: the server sends a
// client every pose and stream due for it once a relay tick this way. Never nested, never empty.
struct Batch {
    std::vector<std::string> parts;
    bool operator==(const Batch&) const = default;
};

using Message = std::variant<Hello, SetNickname, JoinRandom, CreateRoom, LeaveRoom, LoadLevel, Instantiate,
                             Destroy, StreamWrite, PoseWrite, RaiseEvent, Ping, Welcome, Redirect, Failed,
                             RoomState, PlayerEntered, PlayerLeft, MasterSwitched, LeftRoom, LoadScene,
                             Spawned, Removed, Stream, PoseUpdate, Event, Pong, PlayerCount, Batch>;

}  // namespace protocol
