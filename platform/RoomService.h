// The realtime multiplayer service the online lobby and the room scene use: a connection with a nickname,
// matchmaking into rooms with custom properties, the master client, objects spawned by template key with
// an owner and instantiation data, an owner-written state stream and a replicated pose per object, room
// events with receiver groups, a clock shared by the room and scene loading for the whole room. Every
// callback runs on the thread that calls deliver(), the engine's main thread, never inside the call that
// caused it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// One element of an event payload, a state stream or instantiation data.
using NetValue = std::variant<bool, std::int32_t, float, double, std::string, std::vector<std::int32_t>,
                              std::vector<float>>;
using NetValues = std::vector<NetValue>;

// Custom room properties; the game uses one, "slojn".
using RoomProperties = std::map<std::string, std::int32_t>;

struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    int maxPlayers = 5;
    RoomProperties customProperties;
};

struct NetPlayer {
    std::int32_t actor = 0;  // the player's number in the room, 1 and up; 0 is nobody
    std::string nickname;
    bool isMasterClient = false;
    bool isLocal = false;
    bool operator==(const NetPlayer&) const = default;
};

struct RoomInfo {
    std::string name;  // given by the service
    int maxPlayers = 0;
    RoomProperties customProperties;
    std::vector<NetPlayer> players;  // in the order they entered
};

// A pose in the game's world: position and rotation as a quaternion (x, y, z, w).
struct NetPose {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0.0F, 0.0F, 0.0F, 1.0F};
    bool operator==(const NetPose&) const = default;
};

// A networked object as one client sees it.
struct NetObject {
    std::uint32_t id = 0;  // the same on every client of the room
    std::string templateKey;
    std::int32_t owner = 0;  // the owning player's actor; 0 for an object of the room
    bool isMine = false;     // this client writes its stream and pose (a room object: the master client)
    NetPose pose;            // where it was spawned
    std::uint8_t group = 0;  // interest group
    NetValues data;          // instantiation data
    std::string ownerNickname;
};

enum class EventReceivers { Others, All, MasterClient };

// The game's side of the service. Listeners are called in the order they were added.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void onConnectedToMaster() {}
    virtual void onDisconnected() {}
    virtual void onJoinedRoom() {}
    virtual void onLeftRoom() {}
    virtual void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onPlayerEnteredRoom(const NetPlayer& /*player*/) {}
    virtual void onPlayerLeftRoom(const NetPlayer& /*player*/) {}
    virtual void onMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    // A room event from `sender` (an actor).
    virtual void onEvent(std::uint8_t /*code*/, const NetValues& /*payload*/, std::int32_t /*sender*/) {}
    // The room asks this client to load a scene (automatic scene synchronisation).
    virtual void onLoadScene(const std::string& /*scene*/) {}
    // Another client's object (or a room object this client does not drive) now exists here.
    virtual void onObjectSpawned(const NetObject& /*object*/) {}
    // An object is gone here: its owner left, or it was destroyed.
    virtual void onObjectRemoved(std::uint32_t /*id*/) {}
    // The latest state stream of an object this client does not own.
    virtual void onStream(std::uint32_t /*id*/, const NetValues& /*values*/) {}
    // Room objects this client now drives because it became the master client.
    virtual void onOwnershipChanged(std::uint32_t /*id*/, bool /*isMine*/) {}
};

class RoomService {
public:
    virtual ~RoomService() = default;

    // --- connection
    virtual void setNickname(const std::string& nickname) = 0;
    virtual const std::string& nickname() const = 0;
    virtual void setGameVersion(const std::string& version) = 0;
    virtual void setAutomaticallySyncScene(bool on) = 0;
    // Whether the server may fill this player's room with bot pilots; a service without them ignores it.
    virtual void setWantsBots(bool /*on*/) {}
    // Starts connecting with the configured settings; onConnectedToMaster or onDisconnected follows.
    virtual void connectUsingSettings() = 0;
    // Connected and ready for matchmaking (also while in a room).
    virtual bool isConnected() const = 0;
    virtual void disconnect() = 0;
    // Players online for this game, as the service last reported it.
    virtual int countOfPlayers() const = 0;

    // --- matchmaking; each answers with onJoinedRoom or its failure callback
    virtual void joinRandomRoom(const RoomProperties& expected, int expectedMaxPlayers) = 0;
    virtual void joinRandomRoom() = 0;
    virtual void createRoom(const RoomOptions& options) = 0;
    // Leaves the room, the connection stays; onLeftRoom follows.
    virtual void leaveRoom() = 0;
    virtual bool inRoom() const = 0;
    virtual std::optional<RoomInfo> currentRoom() const = 0;
    virtual std::optional<NetPlayer> localPlayer() const = 0;
    virtual bool isMasterClient() const = 0;
    // Loads the scene here and, from the master client with synchronisation on, for the whole room.
    virtual void loadLevel(const std::string& scene) = 0;

    // --- networked objects
    // Spawns an object owned by this player on every client of the room; returns its id (0 when not in
    // a room). The others get onObjectSpawned.
    virtual std::uint32_t instantiate(const std::string& templateKey, const NetPose& pose, std::uint8_t group,
                                      const NetValues& data) = 0;
    // Master client only: an object owned by the room, which outlives the player who spawned it.
    virtual std::uint32_t instantiateRoomObject(const std::string& templateKey, const NetPose& pose,
                                                std::uint8_t group, const NetValues& data) = 0;
    virtual void destroy(std::uint32_t id) = 0;
    virtual std::vector<NetObject> objects() const = 0;
    // The owner's latest state stream of its object; the service sends it at the stream rate.
    virtual void writeStream(std::uint32_t id, const NetValues& values) = 0;
    // The owner's pose of its object this step; the service replicates it at 20 Hz.
    virtual void setPose(std::uint32_t id, const NetPose& pose) = 0;
    // Another client's object: its pose shown about 100 ms behind its owner, interpolated.
    virtual std::optional<NetPose> pose(std::uint32_t id) const = 0;

    // --- room events and the shared clock
    virtual void raiseEvent(std::uint8_t code, const NetValues& payload, EventReceivers receivers,
                            bool reliable) = 0;
    // The room's shared clock, seconds.
    virtual double serverTime() const = 0;

    // --- callbacks
    virtual void addListener(RoomListener* listener) = 0;
    virtual void removeListener(RoomListener* listener) = 0;
    // Runs the callbacks whose causes have arrived, on the calling thread; returns how many ran.
    virtual std::size_t deliver() = 0;
};

}  // namespace platform
