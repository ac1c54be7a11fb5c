// The room service's client over ENet. A network thread owns the ENet host: it connects, sends what the
// game queued, keeps the clock in sync (round trips, the slow ones dropped) and comes back with the
// session token after a dropped connection. The game's thread applies what arrived and runs the
// callbacks in deliver(), and sends the owned objects' poses and streams at 20 Hz from there.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/RoomService.h"

namespace protocol {
struct JoinRandom;
struct RoomState;
}  // namespace protocol

namespace platform {

struct EnetRoomServiceConfig {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    // A connection that does not answer for this long is taken as dropped.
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
    std::function<bool(EnetRoomServiceConfig&)> prepare;
};

// "HOST:PORT" as the command line and the settings give it; nothing when it is not one.
std::optional<EnetRoomServiceConfig> parseRoomServer(const std::string& address);

class EnetRoomService final : public RoomService {
public:
    explicit EnetRoomService(EnetRoomServiceConfig config);
    ~EnetRoomService() override;
    EnetRoomService(const EnetRoomService&) = delete;
    EnetRoomService& operator=(const EnetRoomService&) = delete;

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
    std::size_t deliver() override;

    // The token a resume after a dropped connection would present; 0 before the first welcome.
    std::uint64_t sessionToken() const;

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
        std::deque<Sample> samples;  // others' objects: received poses by owner time
        NetPose ownPose;             // driven objects: the latest pose the game set
        bool poseSet = false;
        NetValues ownStream;
        bool streamDirty = false;
        double streamSentAt = -1e9;
    };
    class Network;

    bool drives(const Obj& o) const;
    void send(const std::vector<std::uint8_t>& bytes, bool reliable);
    void queue(std::function<void(RoomListener&)> call);
    void apply(const std::vector<std::uint8_t>& bytes);
    void applyRoomState(const protocol::RoomState& st);
    void clearRoom(bool tell);
    void sendOwned();
    NetPlayer playerOf(std::int32_t actor) const;
    std::uint32_t spawn(const std::string& templateKey, const NetPose& pose, std::uint8_t group,
                        const NetValues& data, bool roomObject);

    EnetRoomServiceConfig config_;
    std::string nickname_;
    std::string gameVersion_ = "1";
    bool autoSync_ = false;
    bool connected_ = false;
    int playersOnline_ = 0;

    std::optional<RoomInfo> room_;
    std::int32_t me_ = 0;
    std::int32_t master_ = 0;
    std::map<std::uint32_t, Obj> objects_;
    std::uint32_t spawnCounter_ = 0;
    mutable double lastOffset_ = 0;
    std::uint32_t sendSeq_ = 0;
    double lastSendAt_ = -1e9;

    std::unique_ptr<protocol::JoinRandom> pendingJoin_;  // sent again on the node a redirect names
    bool redirecting_ = false;
    std::uint64_t redirectTicket_ = 0;

    std::vector<RoomListener*> listeners_;
    std::vector<std::function<void(RoomListener&)>> pending_;

    std::unique_ptr<Network> net_;
};

}  // namespace platform
