// The room service on ENet: one thread owns the host and drives a RoomCore with what arrives. Sizes are
// lowered from ENet's 32 MB defaults to what a room message needs; each peer gets a message budget, what
// goes beyond it is dropped and a peer that keeps flooding is cut off.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/rooms/DatagramBatch.h"
#include "server/rooms/RoomCore.h"
#include "server/rooms/RoomLog.h"
#include "server/rooms/RoomSink.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace server::rooms {

class WebSocketFront;

struct RoomHostConfig {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 0;       // 0: a free one, see port()
    std::size_t maxPeers = 4000;  // per port; ENet's own limit is 4095
    // Ports from `port` up, served by the one thread (with port 0, as many free ones).
    std::size_t ports = 1;
    RoomCoreConfig core;
    // Per peer: a budget of messages a second with a burst; whatever goes over is dropped, and a peer
    // that has `floodDrops` dropped within one second is disconnected.
    double messagesPerSecond = 200;
    double burst = 400;
    int floodDrops = 400;
    // The same in bytes: a client's poses and streams come to a few KB a second; a spawn is at most 4 KB.
    double bytesPerSecond = 32 * 1024;
    double byteBurst = 64 * 1024;
    // Peers one address may hold at once (a household or a café shares one).
    std::size_t maxPeersPerAddress = 64;
    // One line per refusal (escaped, at most 20 a second) and the counters every countersSeconds; none
    // when empty.
    std::function<void(const std::string&)> log;
    double countersSeconds = 60;
    // A peer that does not answer for this long is gone (its seat is then held, see RoomCore).
    std::uint32_t timeoutMs = 5000;
    // The least time between two passes over the peers, milliseconds (0: a pass for every arrival).
    double batchMs = 0.5;
    // How often held seats and the players-online count are looked at.
    double tickSeconds = 0.1;
    // Browsers: a WebSocket listener on `bind` at this port (0: a free one) beside ENet, with the same
    // budgets per peer; none when empty.
    std::optional<std::uint16_t> webSocketPort;
};

class RoomHost : private RoomSink {
public:
    // Binds the address; throws std::runtime_error naming it when it cannot.
    explicit RoomHost(RoomHostConfig config);
    ~RoomHost() override;
    RoomHost(const RoomHost&) = delete;
    RoomHost& operator=(const RoomHost&) = delete;

    std::uint16_t port() const { return port_; }
    const std::vector<std::uint16_t>& ports() const { return ports_; }

    // Serves on a thread of its own until stop() (or the destructor).
    void start();
    void stop();
    // Serves on the calling thread until stop() is called from elsewhere (the server command).
    void run();

    // Runs `fn` on the host's thread with the core and waits for it: tests look inside this way.
    void withCore(const std::function<void(RoomCore&)>& fn);
    // Messages dropped for going over a peer's budget, and peers cut off for flooding.
    std::uint64_t droppedMessages() const { return dropped_.load(); }
    std::uint64_t floodDisconnects() const { return floods_.load(); }
    std::uint64_t undecodableMessages() const { return undecodable_.load(); }
    // Connections turned away because their address holds maxPeersPerAddress already.
    std::uint64_t refusedPeers() const { return refusedPeers_.load(); }

    RoomCore& coreOnHostThread() { return *core_; }
    // The WebSocket listener's port (0: none), and the listener itself for a look on the host's thread.
    std::uint16_t webSocketPort() const;
    const WebSocketFront* webSocketsOnHostThread() const { return webSockets_.get(); }
    // The system calls behind the datagrams, for the tests and the load driver.
    const DatagramBatch::Counters& datagramCounters() const { return batch_.counters(); }

private:
    struct PeerState {
        ENetPeer* peer = nullptr;
        double tokens = 0;
        double lastRefill = 0;
        double bytes = 0;
        int dropsThisSecond = 0;
        double dropWindow = 0;
        bool cut = false;
        std::uint32_t address = 0;
    };
    void logLine(const std::string& line);
    std::string describe(PeerId id, const PeerState& ps) const;
    void logCounters(double now);

    void serviceOnce(std::uint32_t waitMs);
    void waitForTraffic(std::uint32_t waitMs);
    void serviceHost(ENetHost* host, std::uint32_t waitMs);
    void handle(ENetEvent& ev);
    void receive(PeerState& ps, PeerId id, const std::uint8_t* data, std::size_t size);
    void runTasks();

    void send(std::span<const PeerId> to, protocol::Channel channel,
              const std::vector<std::uint8_t>& bytes) override;
    void disconnect(PeerId peer) override;

    // --- the browsers' front (RoomHostWebSocket.cpp)
    void openWebSockets();
    // Waits for any socket, ENet's too, and serves the browsers'; ENet's then need no wait.
    std::uint32_t serveWebSockets(std::uint32_t waitMs);

    RoomHostConfig config_;
    std::vector<ENetHost*> hosts_;
    DatagramBatch batch_;  // the hosts' sockets, read and written in batches
    bool queued_ = false;  // something was given to ENet since the hosts were last served or flushed
    std::vector<std::uint16_t> ports_;
    std::uint16_t port_ = 0;
    std::unique_ptr<RoomCore> core_;
    std::unordered_map<PeerId, PeerState> peers_;
    std::map<std::uint32_t, std::size_t> perAddress_;
    RoomLog log_;
    double lastCounters_ = 0;
    PeerId nextPeer_ = 1;
    double lastTick_ = 0;

    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex tasksMutex_;
    std::condition_variable tasksDone_;
    std::vector<std::function<void()>> tasks_;
    // Whether a thread serves the host and takes tasks, is at its last tasks, or none does.
    enum class Serving { No, Yes, Finishing } serving_ = Serving::No;
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<std::uint64_t> floods_{0};
    std::atomic<std::uint64_t> undecodable_{0};
    std::atomic<std::uint64_t> refusedPeers_{0};
    // After the core: it goes first.
    std::unique_ptr<WebSocketFront> webSockets_;
};

}  // namespace server::rooms
