// The room service's front for browsers: a TCP listener speaking WebSocket beside the ENet host, on the
// host's thread, feeding the same RoomCore under the same peer ids. One binary message carries one room
// message; both of the protocol's channels ride the one ordered stream, an unreliable message being
// dropped instead when a slow reader's backlog has grown. Each connection is bounded like an ENet peer:
// a deadline and a size for its opening request, a message size, a budget of messages and bytes a
// second, a backlog of bytes waiting to go out, peers per address; a silent one is pinged, then dropped.
// Any page origin is accepted: the page may be served from elsewhere, and no cookie or secret travels.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/Channels.h"
#include "server/rooms/PeerBudget.h"
#include "server/rooms/RoomLog.h"
#include "server/rooms/RoomSink.h"
#include "server/rooms/WebSocketProtocol.h"

namespace server::rooms {

class RoomCore;

struct WebSocketFrontConfig {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 0;  // 0: a free one, see port()
    std::size_t maxPeers = 4000;
    std::size_t maxPeersPerAddress = 64;
    double handshakeSeconds = 5.0;
    std::size_t maxRequestBytes = 8 * 1024;
    PeerBudgetConfig budget;
    // Bytes waiting to go to one peer: past the first, unreliable messages are dropped; past the second
    // the peer is cut off.
    std::size_t softBacklog = 64 * 1024;
    std::size_t maxBacklog = 256 * 1024;
    // A peer silent this long is pinged; silent for timeoutSeconds, it is gone.
    double pingSeconds = 1.0;
    double timeoutSeconds = 5.0;
    std::function<void(const std::string&)> log;
};

class WebSocketFront {
public:
    // Binds the address; throws std::runtime_error naming it when it cannot. `newPeer` hands out ids
    // from the host's own sequence.
    WebSocketFront(WebSocketFrontConfig config, RoomCore& core, std::function<PeerId()> newPeer);
    ~WebSocketFront();
    WebSocketFront(const WebSocketFront&) = delete;
    WebSocketFront& operator=(const WebSocketFront&) = delete;

    std::uint16_t port() const { return port_; }
    // Another socket to wake up for (the ENet host's): service() returns when it is readable.
    void watch(int fd);
    // Waits at most `waitMs` for any socket watched, then serves this front's own.
    void service(int waitMs);

    bool owns(PeerId peer) const { return byPeer_.count(peer) != 0; }
    void send(PeerId peer, protocol::Channel channel, std::span<const std::uint8_t> bytes);
    // Closes the peer's connection; the core is told it went on the next service().
    void disconnect(PeerId peer);

    struct Counts {
        std::uint64_t dropped = 0;      // messages over a peer's budget, and unreliable ones to a backlog
        std::uint64_t cut = 0;          // peers cut off for flooding or a backlog
        std::uint64_t undecodable = 0;  // messages that were no room message
        std::uint64_t refused = 0;      // connections refused: limits, bad requests, protocol errors
    };
    const Counts& counts() const { return counts_; }
    std::size_t peers() const { return byPeer_.size(); }
    // Connections, with those still in their opening request.
    std::size_t connections() const { return conns_.size(); }

private:
    struct Conn {
        int fd = -1;
        std::uint32_t address = 0;  // network order
        PeerId id = 0;              // 0 until the handshake is done
        double opened = 0;
        double heard = 0;
        double pinged = 0;
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> out;
        std::size_t outSent = 0;
        bool wantWrite = false;
        bool closing = false;  // closed once what waits has gone (or at once when it cannot)
        ws::FrameReader reader{0};
        PeerBudget budget;
    };

    void accept();
    void readable(Conn& c, double now);
    void handshake(Conn& c, double now);
    void frames(Conn& c, double now);
    void message(Conn& c, std::vector<std::uint8_t> bytes, double now);
    void queue(Conn& c, std::span<const std::uint8_t> bytes);
    void flush(Conn& c);
    void closeWith(Conn& c, std::uint16_t code);
    void finish(int fd);
    void timers(double now);
    void logLine(const std::string& line);
    std::string describe(const Conn& c) const;

    WebSocketFrontConfig config_;
    RoomCore& core_;
    std::function<PeerId()> newPeer_;
    RoomLog log_;
    int listener_ = -1;
    int epoll_ = -1;
    std::uint16_t port_ = 0;
    std::unordered_map<int, Conn> conns_;  // by socket
    std::unordered_map<PeerId, int> byPeer_;
    std::map<std::uint32_t, std::size_t> perAddress_;
    std::vector<int> gone_;  // sockets to close at the next pass
    double lastTimers_ = -1e9;
    Counts counts_;
};

}  // namespace server::rooms
