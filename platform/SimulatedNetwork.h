// A network in simulated time for room clients and a room server in one process: datagrams take a
// latency with jitter, the unreliable ones may be lost, duplicated or overtaken, the reliable ones
// arrive in order, late when a copy had to be sent again. Nothing moves until advance(); the same seed
// and the same calls give the same traffic, so tests of whole rooms run fast and repeat exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/RoomTransport.h"

namespace platform {

struct NetworkConditions {
    double latency = 0.02;  // one way, seconds
    double jitter = 0;      // up to this much more, evenly spread
    double loss = 0;        // a datagram lost (a reliable one is sent again after a round trip or 0.2 s)
    double duplicate = 0;   // an unreliable datagram arriving twice
    double reorder = 0;     // an unreliable datagram held back a latency, so later ones overtake it
};

class SimulatedNetwork {
public:
    using PeerId = std::uint32_t;

    // The server's side: it is told of peers coming and going and of what they send, and answers
    // through send() and drop().
    class Server {
    public:
        virtual ~Server() = default;
        virtual void connected(PeerId peer) = 0;
        virtual void disconnected(PeerId peer) = 0;
        virtual void received(PeerId peer, std::span<const std::uint8_t> bytes) = 0;
        // After what arrived in each advance().
        virtual void tick() {}
    };

    explicit SimulatedNetwork(NetworkConditions conditions = {}, std::uint64_t seed = 1);
    ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    // `server` answers at "host:port" (null: nobody any more); a connect anywhere else fails after a
    // round trip.
    void listen(const std::string& address, Server* server);
    void setConditions(const NetworkConditions& conditions) { conditions_ = conditions; }

    // A client's end; its arrivals are stamped with now().
    std::unique_ptr<RoomTransport> transport();
    double now() const { return now_; }
    std::function<double()> clock() const {
        return [this] { return now_; };
    }
    // Runs the network for `seconds` of simulated time.
    void advance(double seconds);

    // --- the server's calls
    void send(PeerId peer, bool reliable, std::vector<std::uint8_t> bytes);
    // The server cuts the peer off: its client sees the connection go.
    void drop(PeerId peer);

    // --- for tests: the link goes dead both ways; after `noticeAfter` each end sees it gone.
    void cut(PeerId peer, double noticeAfter = 1.0);
    // The peers whose links are open, in the order they connected.
    std::vector<PeerId> peers() const;

    struct Counts {
        std::uint64_t sent = 0, delivered = 0, lost = 0, duplicated = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    class Transport;
    struct Peer {
        Transport* client = nullptr;
        Server* server = nullptr;
        bool open = true;         // the link carries traffic
        double lastToServer = 0;  // the latest reliable arrival each way, to keep their order
        double lastToClient = 0;
    };
    struct Event {
        enum class Kind : std::uint8_t { ToServer, ToClient, Connected, Up, Down, Disconnected };
        double time = 0;
        std::uint64_t order = 0;
        Kind kind = Kind::ToServer;
        PeerId peer = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const {
            return a.time != b.time ? a.time > b.time : a.order > b.order;
        }
    };

    PeerId connect(Transport* client, const std::string& address);
    void forget(Transport* client);
    void closeFromClient(PeerId peer);
    void clientSend(PeerId peer, bool reliable, std::vector<std::uint8_t> bytes);
    void schedule(double at, Event::Kind kind, PeerId peer, std::vector<std::uint8_t> bytes = {});
    void carry(PeerId peer, bool toServer, bool reliable, std::vector<std::uint8_t> bytes);
    double delay();
    void dispatch(Event& e);

    NetworkConditions conditions_;
    std::mt19937_64 random_;
    double now_ = 0;
    std::uint64_t order_ = 0;
    PeerId nextPeer_ = 1;
    std::map<std::string, Server*> servers_;
    std::map<PeerId, Peer> peers_;
    std::priority_queue<Event, std::vector<Event>, Later> queue_;
    Counts counts_;
};

}  // namespace platform
