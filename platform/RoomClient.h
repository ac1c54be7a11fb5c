// The room service's client without a network: connection and resume, matchmaking, the room and its
// master, objects with their owners, the owned objects' poses and streams at the send rate with
// sequence numbers, the others' poses interpolated behind their owner, and the shared clock from round
// trips. It reads and writes protocol messages on byte buffers through a RoomTransport and reads time
// from an injected clock, so the same client runs over ENet or a simulated network in simulated time.
// Everything happens on the thread that calls deliver(), callbacks included.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/RoomService.h"
#include "platform/RoomTransport.h"
#include "protocol/Message.h"

namespace platform {

struct RoomClientConfig {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    // A connection that does not answer for this long is taken as dropped (the transport's watch).
    std::uint32_t timeoutMs = 5000;
    // How long a dropped connection keeps trying to come back to its seat (the server holds it 20 s).
    double resumeSeconds = 20.0;
    // Poses and streams of the owned objects, per second.
    double sendRate = 20.0;
    // How far behind its owner another client's object is shown.
    double interpolationDelay = 0.1;
    // Said in the hello: this client is a bot pilot; this player wants no bot pilots in the room.
    bool bot = false;
    bool noBots = false;
    // Called at the first connect, before anything is sent: may set host and port (the game starts its
    // loopback server here, so it runs only once the player goes online); false: there is no server.
    std::function<bool(RoomClientConfig&)> prepare;
};

// "HOST:PORT" as the command line and the settings give it; nothing when it is not one.
std::optional<RoomClientConfig> parseRoomServer(const std::string& address);

class RoomClient : public RoomService {
public:
    RoomClient(RoomClientConfig config, std::unique_ptr<RoomTransport> transport,
               std::function<double()> clock);
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void setNickname(const std::string& nickname) override;
    const std::string& nickname() const override { return nickname_; }
    void setGameVersion(const std::string& version) override { gameVersion_ = version; }
    void setAutomaticallySyncScene(bool on) override { autoSync_ = on; }
    // Said at the next connection (the hello carries it).
    void setWantsBots(bool on) override { config_.noBots = !on; }
    void connectUsingSettings() override;
    bool isConnected() const override { return connected_; }
    void disconnect() override;
    int countOfPlayers() const override { return playersOnline_; }

    void joinRandomRoom(const RoomProperties& expected, int expectedMaxPlayers) override;
    void joinRandomRoom() override;
    // A bot pilot's join: the seat the server claimed for it.
    void joinSeat(std::uint64_t ticket);
    void createRoom(const RoomOptions& options) override;
    void leaveRoom() override;
    bool inRoom() const override { return room_.has_value(); }
    std::optional<RoomInfo> currentRoom() const override;
    std::optional<NetPlayer> localPlayer() const override;
    bool isMasterClient() const override { return room_ && master_ == me_; }
    void loadLevel(const std::string& scene) override;

    std::uint32_t instantiate(const std::string& templateKey, const NetPose& pose, std::uint8_t group,
                              const NetValues& data) override;
    std::uint32_t instantiateRoomObject(const std::string& templateKey, const NetPose& pose,
                                        std::uint8_t group, const NetValues& data) override;
    void destroy(std::uint32_t id) override;
    std::vector<NetObject> objects() const override;
    void writeStream(std::uint32_t id, const NetValues& values) override;
    void setPose(std::uint32_t id, const NetPose& pose) override;
    std::optional<NetPose> pose(std::uint32_t id) const override;

    void raiseEvent(std::uint8_t code, const NetValues& payload, EventReceivers receivers,
                    bool reliable) override;
    double serverTime() const override;

    void addListener(RoomListener* listener) override;
    void removeListener(RoomListener* listener) override;
    // Takes what the transport brought, applies it, sends what is due and runs the callbacks.
    std::size_t deliver() override;

    // The token a resume after a dropped connection would present; 0 before the first welcome.
    std::uint64_t sessionToken() const { return token_; }

    // One datagram from the server as it arrived at `time`; a bad one is ignored, never acted on.
    void receiveBytes(std::span<const std::uint8_t> bytes, double time);
    // One decoded message from the server.
    void receive(const protocol::Message& message, double time);

private:
    struct Sample {
        double time = 0;
        NetPose pose;
    };
    struct Obj {
        NetObject object;
        std::uint32_t poseSeq = 0;
        std::uint32_t streamSeq = 0;
        bool havePoseSeq = false;
        bool haveStreamSeq = false;
        std::vector<Sample> samples;  // others' objects: received poses by owner time, oldest first
        NetPose ownPose;              // driven objects: the latest pose the game set
        bool poseSet = false;
        NetValues ownStream;
        bool streamDirty = false;
        double streamSentAt = -1e9;
    };

    // --- the connection (RoomClient.cpp)
    void send(const protocol::Message& m);
    void sendBytes(std::vector<std::uint8_t> bytes, bool reliable);
    void transportUp(double now);
    void transportDown(double now);
    void lost();
    void service(double now);
    void ping(double now);
    void pong(const protocol::Pong& p, double now);
    void queue(std::function<void(RoomListener&)> call);
    void clearRoom(bool tell);

    // --- the room and its objects (RoomClientRoom.cpp)
    void applyWelcome(const protocol::Welcome& m);
    void applyRoomState(const protocol::RoomState& st);
    void applyMasterSwitched(const protocol::MasterSwitched& m);
    void applySpawned(const protocol::Object& o);
    void applyPose(const protocol::PoseUpdate& m);
    void applyStream(const protocol::Stream& m);
    void sendOwned(double now);
    bool drives(const Obj& o) const;
    // Another client's object where it is shown now: behind its owner, interpolated.
    NetPose shown(const Obj& o) const;
    NetPlayer playerOf(std::int32_t actor) const;
    std::uint32_t spawn(const std::string& templateKey, const NetPose& pose, std::uint8_t group,
                        const NetValues& data, bool roomObject);
    void join(protocol::JoinRandom request);

    RoomClientConfig config_;
    std::unique_ptr<RoomTransport> transport_;
    std::function<double()> clock_;
    std::string nickname_;
    std::string gameVersion_ = "1";
    bool autoSync_ = false;
    bool connected_ = false;
    int playersOnline_ = 0;

    // The connection: started by connectUsingSettings, up between the transport's Up and Down.
    bool started_ = false;
    bool up_ = false;
    std::string target_;  // host the connection goes to (a redirect changes it)
    std::uint16_t targetPort_ = 0;
    bool resume_ = false;  // a dropped connection comes back to the seat with the token
    std::uint64_t token_ = 0;
    double resumeUntil_ = 0;
    double retryAt_ = -1;                          // a reconnect is due then; negative: none
    std::vector<std::vector<std::uint8_t>> held_;  // reliable messages waiting for the connection
    std::vector<RoomTransport::Arrival> arrivals_;

    // The clock: offset from the round trips, the fastest ones.
    std::deque<std::pair<double, double>> samples_;  // round trip, offset
    bool clockKnown_ = false;
    double offset_ = 0;
    double minRtt_ = 1e9;
    double lastPing_ = -1e9;
    int pings_ = 0;

    std::optional<RoomInfo> room_;
    std::int32_t me_ = 0;
    std::int32_t master_ = 0;
    std::map<std::uint32_t, Obj> objects_;
    std::uint32_t spawnCounter_ = 0;
    std::uint32_t sendSeq_ = 0;
    double lastSendAt_ = -1e9;

    std::optional<protocol::JoinRandom> pendingJoin_;  // sent again on the node a redirect names
    bool redirecting_ = false;
    std::uint64_t redirectTicket_ = 0;

    std::vector<RoomListener*> listeners_;
    std::vector<std::function<void(RoomListener&)>> pending_;
};

}  // namespace platform
