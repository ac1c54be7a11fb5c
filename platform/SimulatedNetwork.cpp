/*
 * Runs clients and servers in one process over a single queue of timed events, with no sockets. A
 * call on either side only schedules events, with delay, loss and duplication drawn from one
 * seeded generator. The server hears of them, and the client's inbox fills, while advance() moves
 * the simulated clock. Each link is a peer record whose open flag and client and server pointers
 * are checked again at delivery, so closing a link also decides what becomes of events already
 * queued.
 */
#include "platform/SimulatedNetwork.h"

#include <algorithm>
#include <utility>

namespace platform {

class SimulatedNetwork::Transport final : public RoomTransport {
public:
    explicit Transport(SimulatedNetwork& net) : net_(net) {}
    // The goodbye goes out first, then every peer record lets go of this object, since queued
    // events would otherwise reach it through a dangling pointer.
    ~Transport() override {
        close();
        net_.forget(this);
    }
    void connect(const std::string& host, std::uint16_t port) override {
        if (peer_) net_.closeFromClient(std::exchange(peer_, 0));
        peer_ = net_.connect(this, host + ":" + std::to_string(port));
    }
    void send(std::vector<std::uint8_t> bytes, bool reliable) override {
        if (peer_) net_.clientSend(peer_, reliable, std::move(bytes));
    }
    void close() override {
        if (peer_) net_.closeFromClient(std::exchange(peer_, 0));
    }
    void take(std::vector<Arrival>& out) override {
        for (auto& a : inbox_) out.push_back(std::move(a));
        inbox_.clear();
    }

    // The network's calls, for the current link only.
    void arrive(PeerId peer, Arrival a) {
        // A transport can connect again while events of its earlier link are still queued; the id
        // keeps those out of the new link.
        if (peer != peer_) return;
        // With the id at 0, later sends do nothing and close() has no goodbye to send.
        if (a.kind == Arrival::Kind::Down) peer_ = 0;
        inbox_.push_back(std::move(a));
    }

private:
    // Not owned: the network must outlive its transports, whose destructor calls it.
    SimulatedNetwork& net_;
    PeerId peer_ = 0;
    std::vector<Arrival> inbox_;
};

SimulatedNetwork::SimulatedNetwork(NetworkConditions conditions, std::uint64_t seed)
    : conditions_(conditions), random_(seed) {}

SimulatedNetwork::~SimulatedNetwork() = default;

// Servers are not owned and must outlive their use here. Peers keep the pointer they found when
// connecting, so a null server stops new connections only.
void SimulatedNetwork::listen(const std::string& address, Server* server) {
    if (server)
        servers_[address] = server;
    else
        servers_.erase(address);
}

std::unique_ptr<RoomTransport> SimulatedNetwork::transport() {
    return std::make_unique<Transport>(*this);
}

void SimulatedNetwork::forget(Transport* client) {
    for (auto& [id, p] : peers_)
        if (p.client == client) p.client = nullptr;
}

// Each call advances the shared generator, so an added or moved call changes every later roll of
// the same seed.
double SimulatedNetwork::delay() {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    return conditions_.latency + conditions_.jitter * u(random_);
}

// Events can share a time, as when a reliable datagram is held back to the one before it; order_
// then records which was queued first.
void SimulatedNetwork::schedule(double at, Event::Kind kind, PeerId peer, std::vector<std::uint8_t> bytes) {
    queue_.push(Event{at, order_++, kind, peer, std::move(bytes)});
}

SimulatedNetwork::PeerId SimulatedNetwork::connect(Transport* client, const std::string& address) {
    const PeerId id = nextPeer_++;
    auto it = servers_.find(address);
    // An unanswered attempt gets a record too, because dispatch() drops events of unknown peers
    // and the Down would be lost.
    Peer p;
    p.client = client;
    p.server = it == servers_.end() ? nullptr : it->second;
    p.open = p.server != nullptr;
    peers_[id] = p;
    const double there = now_ + delay();
    if (!p.server) {
        // Nobody answers: the attempt fails after a round trip.
        schedule(there + delay(), Event::Kind::Down, id);
        return id;
    }
    // With latency 0.05 and no jitter the server hears at 0.05 and the client at 0.10.
    schedule(there, Event::Kind::Connected, id);
    schedule(there + delay(), Event::Kind::Up, id);
    return id;
}

void SimulatedNetwork::closeFromClient(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // The link stays open for now, so datagrams under way still reach the server until
    // Disconnected is dispatched.
    it->second.client = nullptr;
    // The goodbye travels like any reliable datagram, after what was sent before it.
    if (it->second.open) {
        const double at = std::max(now_ + delay(), it->second.lastToServer);
        schedule(at, Event::Kind::Disconnected, peer);
    }
}

void SimulatedNetwork::clientSend(PeerId peer, bool reliable, std::vector<std::uint8_t> bytes) {
    carry(peer, true, reliable, std::move(bytes));
}

void SimulatedNetwork::send(PeerId peer, bool reliable, std::vector<std::uint8_t> bytes) {
    carry(peer, false, reliable, std::move(bytes));
}

void SimulatedNetwork::carry(PeerId peer, bool toServer, bool reliable, std::vector<std::uint8_t> bytes) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || !it->second.open) return;
    Peer& p = it->second;
    ++counts_.sent;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const auto kind = toServer ? Event::Kind::ToServer : Event::Kind::ToClient;
    double at = now_ + delay();
    if (reliable) {
        // Every lost copy is sent again once the acknowledgement is overdue.
        for (int tries = 0; tries < 8 && u(random_) < conditions_.loss; ++tries) {
            ++counts_.lost;
            // With latency 0.1 each lost copy adds 0.4, so two losses deliver 0.9 after sending
            // without jitter. After eight losses the datagram goes through regardless.
            at += std::max(0.2, 4 * conditions_.latency);
        }
        double& last = toServer ? p.lastToServer : p.lastToClient;
        // Keeps the channel ordered: a datagram due at 0.8 behind one due at 1.0 waits until 1.0.
        at = std::max(at, last);
        last = at;
        schedule(at, kind, peer, std::move(bytes));
        return;
    }
    if (u(random_) < conditions_.loss) {
        ++counts_.lost;
        return;
    }
    // An extra latency lets datagrams sent later overtake this one.
    if (u(random_) < conditions_.reorder) at += conditions_.latency;
    if (u(random_) < conditions_.duplicate) {
        ++counts_.duplicated;
        // Copies the bytes, as the original below still needs them. Both copies count as
        // delivered, so delivered can exceed sent.
        schedule(at + conditions_.jitter * u(random_), kind, peer, bytes);
    }
    schedule(at, kind, peer, std::move(bytes));
}

void SimulatedNetwork::drop(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || !it->second.open) return;
    schedule(std::max(now_ + delay(), it->second.lastToClient), Event::Kind::Down, peer);
    it->second.open = false;
    it->second.server = nullptr;  // it asked for it: no word of the peer going
}

// Both pointers stay, so each side learns of the loss after noticeAfter; until then sends vanish
// silently, as does what was under way.
void SimulatedNetwork::cut(PeerId peer, double noticeAfter) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || !it->second.open) return;
    it->second.open = false;
    schedule(now_ + noticeAfter, Event::Kind::Down, peer);
    schedule(now_ + noticeAfter, Event::Kind::Disconnected, peer);
}

// A peer is listed from its connect call on, before the server has been told of it.
std::vector<SimulatedNetwork::PeerId> SimulatedNetwork::peers() const {
    std::vector<PeerId> out;
    for (const auto& [id, p] : peers_)
        if (p.open) out.push_back(id);
    return out;
}

void SimulatedNetwork::dispatch(Event& e) {
    auto it = peers_.find(e.peer);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    using Kind = Event::Kind;
    switch (e.kind) {
        case Kind::ToServer:
            if (!p.open || !p.server) return;
            ++counts_.delivered;
            p.server->received(e.peer, e.bytes);
            return;
        case Kind::ToClient:
            if (!p.open || !p.client) return;
            ++counts_.delivered;
            p.client->arrive(e.peer, {RoomTransport::Arrival::Kind::Data, now_, std::move(e.bytes)});
            return;
        case Kind::Connected:
            if (p.open && p.server) p.server->connected(e.peer);
            return;
        case Kind::Up:
            if (p.open && p.client) p.client->arrive(e.peer, {RoomTransport::Arrival::Kind::Up, now_, {}});
            return;
        case Kind::Down:
            p.open = false;
            if (p.client) p.client->arrive(e.peer, {RoomTransport::Arrival::Kind::Down, now_, {}});
            p.client = nullptr;
            return;
        case Kind::Disconnected:
            p.open = false;
            // Clearing the pointer first means a server is told once, even if a second
            // Disconnected is queued.
            if (Server* s = std::exchange(p.server, nullptr)) s->disconnected(e.peer);
            return;
    }
}

void SimulatedNetwork::advance(double seconds) {
    const double until = now_ + std::max(0.0, seconds);
    while (!queue_.empty() && queue_.top().time <= until) {
        // Copied out before the pop, because handlers may push new events; those due by the same
        // deadline still run in this loop.
        Event e = queue_.top();
        queue_.pop();
        now_ = std::max(now_, e.time);
        dispatch(e);
    }
    now_ = until;
    // A server listening on several addresses ticks once, and the separate list lets a tick call
    // listen() without disturbing the iteration.
    std::vector<Server*> servers;
    for (const auto& [a, s] : servers_)
        if (std::find(servers.begin(), servers.end(), s) == servers.end()) servers.push_back(s);
    for (Server* s : servers) s->tick();
}

}  // namespace platform
