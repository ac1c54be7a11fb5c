/*
 * Runs the room core over ENet, and over WebSockets when that front is open, on a single serving
 * thread. Each pass waits for traffic, serves the ENet hosts, runs tasks queued by other threads,
 * lets the core send what is due and flushes the hosts if anything was queued. Incoming packets go
 * through a per-peer budget and the decoder before they reach the core, whose answers come back
 * through send() and disconnect(). Peer state, hosts and core are used without locks and belong to
 * the serving thread while it runs; the task mutex guards just the task queue and the serving
 * state, and withCore() is the way in from other threads.
 */
#include "server/rooms/RoomHost.h"

#include <enet/enet.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "protocol/Codec.h"
#include "server/rooms/WebSocketFront.h"

namespace server::rooms {

namespace {

// ENet applies the packet limit in both directions: enet_peer_send also refuses a packet larger
// than this, so an outgoing message has to fit in these 8192 bytes too.
constexpr std::size_t kMaxPacket = 8 * 1024;
constexpr std::size_t kMaxWaitingData = 256 * 1024;

// Gives 0 for a peer whose data was never set; handle() keeps 0 out of the ids it hands out, so 0
// means no admitted peer.
PeerId idOf(ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

}  // namespace

RoomHost::RoomHost(RoomHostConfig config) : config_(std::move(config)), log_(config_.log) {
    if (!config_.core.log) config_.core.log = config_.log;
    if (enet_initialize() != 0) throw std::runtime_error("ENet could not start");
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, config_.bind.c_str()) != 0)
        throw std::runtime_error("not an IP address to bind: " + config_.bind);
    // One ENet host holds at most 4095 peers; a node for more listens on several ports, one thread for all.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, config_.ports); ++i) {
        // With port 7000 and three ports the hosts take 7000, 7001 and 7002; with port 0 the
        // system picks a free port for each.
        address.port = config_.port == 0 ? 0 : static_cast<enet_uint16>(config_.port + i);
        ENetHost* h = enet_host_create(&address, std::min<std::size_t>(config_.maxPeers, 4095),
                                       protocol::kChannelCount, 0, 0);
        if (!h) {
            // A constructor that throws gets no destructor call, so the hosts made so far are
            // destroyed here.
            for (ENetHost* made : hosts_) enet_host_destroy(made);
            throw std::runtime_error("cannot bind " + config_.bind + ":" + std::to_string(address.port) +
                                     " (in use, or not an address of this machine)");
        }
        h->maximumPacketSize = kMaxPacket;
        h->maximumWaitingData = kMaxWaitingData;
        ENetAddress bound{};
        // Asks the socket which port it really got, since with port 0 the configured number says
        // nothing.
        enet_socket_get_address(h->socket, &bound);
        ports_.push_back(bound.port);
        hosts_.push_back(h);
        batch_.add(h->socket);
    }
    port_ = ports_.front();
    RoomSink& sink = *this;
    core_ = std::make_unique<RoomCore>(sink, config_.core);
    openWebSockets();
}

// The thread has to end first, because it uses the peers and hosts that are torn down next.
RoomHost::~RoomHost() {
    stop();
    for (auto& [id, ps] : peers_) enet_peer_disconnect_now(ps.peer, 0);
    for (ENetHost* h : hosts_) enet_host_destroy(h);
}

void RoomHost::start() {
    if (thread_.joinable()) return;
    stop_ = false;
    {
        std::lock_guard lock(tasksMutex_);
        // Set before the thread exists, so a withCore() call right after start() queues its task
        // instead of running beside the loop.
        serving_ = Serving::Yes;
    }
    thread_ = std::thread([this] { run(); });
}

// Called on the serving thread it only raises the flag, as a thread cannot join itself; the loop
// then ends after the current pass.
void RoomHost::stop() {
    stop_ = true;
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void RoomHost::run() {
    {
        std::lock_guard lock(tasksMutex_);
        serving_ = Serving::Yes;
    }
    lastCounters_ = core_->now();
    // Every pass over the host visits every peer, so under load the passes are spaced: what arrives
    // meanwhile waits in the socket and is served in one pass, for at most batchMs more latency.
    using Clock = std::chrono::steady_clock;
    const auto batch = std::chrono::microseconds(static_cast<long>(config_.batchMs * 1000));
    while (!stop_) {
        auto start = Clock::now();
        // Wait for traffic, but not past the relay tick of what waits to go out.
        const double until = core_->untilFlush();
        // A tick due in 3.2 ms gives a wait of 3 ms. The cap of 5 ms covers the large number that
        // untilFlush() returns when nothing waits, and keeps queued tasks and stop_ from waiting
        // long on a quiet socket.
        serviceOnce(until >= 0.005 ? 5 : static_cast<std::uint32_t>(until * 1000));
        auto spent = Clock::now() - start;
        // With batchMs at 4, a pass that took 1.5 ms is followed by 2.5 ms of sleep; a pass that
        // took longer is followed by none.
        if (spent < batch) std::this_thread::sleep_for(batch - spent);
    }
    // The tasks queued until now run here; later ones run on their caller's thread.
    std::vector<std::function<void()>> last;
    {
        std::lock_guard lock(tasksMutex_);
        // While Finishing, new withCore() callers wait rather than queue, since nobody would empty
        // the queue again after this swap.
        serving_ = Serving::Finishing;
        last.swap(tasks_);
    }
    for (auto& t : last) t();
    std::lock_guard lock(tasksMutex_);
    serving_ = Serving::No;
    tasksDone_.notify_all();
}

// Runs fn with the core to itself and returns when it is done. While the loop serves, fn becomes a
// task and the caller sleeps until it has run, which is why the task may capture locals by
// reference. It must not be called from the serving thread during that time: that thread would
// wait for a task only it can run.
void RoomHost::withCore(const std::function<void(RoomCore&)>& fn) {
    std::unique_lock lock(tasksMutex_);
    if (serving_ == Serving::Yes) {
        bool done = false;
        tasks_.push_back([&] {
            fn(*core_);
            std::lock_guard inner(tasksMutex_);
            done = true;
            tasksDone_.notify_all();
        });
        tasksDone_.wait(lock, [&] { return done; });
        return;
    }
    // No thread serves (or it is at its last tasks): once it is done, the core is the caller's.
    tasksDone_.wait(lock, [&] { return serving_ == Serving::No; });
    // Released before fn runs, so fn may itself call withCore() here.
    lock.unlock();
    fn(*core_);
}

void RoomHost::runTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        // Swapped out so that the tasks run without the mutex, which each one takes to report that
        // it is done. A task queued meanwhile waits for the next pass.
        tasks.swap(tasks_);
    }
    for (auto& t : tasks) t();
}

void RoomHost::logLine(const std::string& line) {
    if (log_.enabled()) log_.line(core_->now(), line);
}

std::string RoomHost::describe(PeerId id, const PeerState& ps) const {
    char address[16];
    const auto a = ps.address;  // network order
    // On a little-endian machine the lowest byte is the first part of the address: 0x0100007F
    // prints as 127.0.0.1. The longest form, 15 characters, fills the buffer with its terminator.
    std::snprintf(address, sizeof address, "%u.%u.%u.%u", a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF,
                  a >> 24);
    return "peer " + std::to_string(id) + " (" + address + ")";
}

void RoomHost::logCounters(double now) {
    if (!config_.log || now - lastCounters_ < config_.countersSeconds) return;
    lastCounters_ = now;
    const auto& st = core_->stats();
    config_.log("counters: peers " + std::to_string(peers_.size()) + ", players " +
                std::to_string(core_->playersOnline()) + ", rooms " + std::to_string(core_->roomCount()) +
                ", relayed " + std::to_string(st.relayed) + ", dropped " + std::to_string(dropped_.load()) +
                ", cut " + std::to_string(floods_.load()) + ", undecodable " +
                std::to_string(undecodable_.load()) + ", refused peers " +
                std::to_string(refusedPeers_.load()) + ", refused events " +
                std::to_string(st.refusedEvents) + ", refused streams " + std::to_string(st.refusedStreams) +
                ", refused requests " + std::to_string(st.refusedRequests) + ", log lines held back " +
                std::to_string(log_.held()));
}

void RoomHost::waitForTraffic(std::uint32_t waitMs) {
    // Datagrams read in the last pass and not served yet are traffic already.
    if (batch_.holding()) return;
    // One poll covers all the hosts, as enet_host_service can wait on the socket of one host only;
    // the hosts are then served with no wait.
    std::vector<pollfd> fds(hosts_.size());
    for (std::size_t i = 0; i < hosts_.size(); ++i) fds[i] = {hosts_[i]->socket, POLLIN, 0};
    ::poll(fds.data(), fds.size(), static_cast<int>(waitMs));
}

void RoomHost::serviceOnce(std::uint32_t waitMs) {
    // The browsers' listener waits on every socket, ENet's too; datagrams already read and not served
    // yet are traffic, so then nobody waits.
    if (webSockets_) waitMs = serveWebSockets(batch_.holding() ? 0 : waitMs);
    // Nothing waits to go out while the thread sleeps: every pass ends with its datagrams sent.
    waitForTraffic(waitMs);
    DatagramBatch::Pass pass(batch_);
    for (ENetHost* h : hosts_) serviceHost(h, 0);
    // Tasks, directory answers and the tick come before the flush below, so what they send
    // directly leaves in this same pass.
    runTasks();
    core_->pollDirectory();
    core_->flushDue();
    double t = core_->now();
    if (t - lastTick_ >= config_.tickSeconds) {
        lastTick_ = t;
        core_->tick();
        logCounters(t);
    }
    // A flush visits every peer: only when this pass queued something since the hosts were served (the
    // poses wait for the relay tick, so most passes queue nothing).
    if (queued_) {
        queued_ = false;
        for (ENetHost* h : hosts_) enet_host_flush(h);
    }
}

void RoomHost::serviceHost(ENetHost* host, std::uint32_t waitMs) {
    ENetEvent ev;
    int got = enet_host_service(host, &ev, waitMs);
    while (got > 0) {
        handle(ev);
        // Takes the events ENet has already queued without going back to the socket; 0 or a
        // negative result ends the loop.
        got = enet_host_check_events(host, &ev);
    }
}

void RoomHost::handle(ENetEvent& ev) {
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const std::uint32_t address = ev.peer->address.host;
            std::size_t& fromThere = perAddress_[address];
            // With a limit of 8, the ninth peer finds a count of 8 and is refused. The count rises
            // only after this check, because enet_peer_disconnect_now raises no disconnect event
            // that would lower it again.
            if (fromThere >= config_.maxPeersPerAddress) {
                refusedPeers_.fetch_add(1);
                PeerState shown;
                shown.address = address;
                logLine("refused " + describe(0, shown) + ": " + std::to_string(fromThere) +
                        " peers from that address already");
                enet_peer_disconnect_now(ev.peer, 0);
                break;
            }
            ++fromThere;
            PeerId id = nextPeer_++;
            // Skips 0 when the counter wraps, as 0 stands for no peer.
            if (nextPeer_ == 0) nextPeer_ = 1;
            ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            // With minimum and maximum equal, a peer is given up once a reliable packet has gone
            // unacknowledged for timeoutMs, whatever its round-trip time; the 0 keeps ENet's
            // default limit.
            enet_peer_timeout(ev.peer, 0, config_.timeoutMs, config_.timeoutMs);
            PeerState ps;
            ps.peer = ev.peer;
            ps.tokens = config_.burst;
            ps.bytes = config_.byteBurst;
            ps.lastRefill = core_->now();
            ps.address = address;
            // Stored before the core hears of the peer, since send() skips an id it does not find
            // here.
            peers_[id] = ps;
            core_->connected(id);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            PeerId id = idOf(ev.peer);
            auto it = peers_.find(id);
            if (it != peers_.end() && !it->second.cut)
                receive(it->second, id, ev.packet->data, ev.packet->dataLength);
            // A received packet belongs to the host, so it is destroyed even when the peer is
            // unknown or cut.
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            PeerId id = idOf(ev.peer);
            auto it = peers_.find(id);
            if (id != 0 && it != peers_.end()) {
                auto a = perAddress_.find(it->second.address);
                if (a != perAddress_.end() && --a->second == 0) perAddress_.erase(a);
                // Erased before the core is told, so anything it still sends to this id is
                // skipped.
                peers_.erase(it);
                core_->disconnected(id);
            }
            // ENet reuses its peer slots and leaves this pointer as it is, so the old id would
            // otherwise stay on the slot.
            ev.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

void RoomHost::receive(PeerState& ps, PeerId id, const std::uint8_t* data, std::size_t size) {
    double t = core_->now();
    // Both budgets refill with time up to their burst: at 50 messages a second, 0.1 s without
    // traffic earns 5 tokens. A dropped message costs nothing.
    ps.tokens = std::min(config_.burst, ps.tokens + (t - ps.lastRefill) * config_.messagesPerSecond);
    ps.bytes = std::min(config_.byteBurst, ps.bytes + (t - ps.lastRefill) * config_.bytesPerSecond);
    ps.lastRefill = t;
    const double cost = static_cast<double>(size);
    if (ps.tokens < 1.0 || ps.bytes < cost || size > protocol::kMaxMessageBytes) {
        dropped_.fetch_add(1);
        // The window opens with a drop: after one at 10.0 s, drops before 11.0 s add to the same
        // count and a later one starts afresh. Only the first in a window is logged, until the
        // count reaches floodDrops and the peer is cut off.
        if (t - ps.dropWindow >= 1.0) {
            ps.dropWindow = t;
            ps.dropsThisSecond = 0;
        }
        if (ps.dropsThisSecond == 0)
            logLine("dropped messages of " + describe(id, ps) + ": over its budget of messages or bytes");
        if (++ps.dropsThisSecond >= config_.floodDrops) {
            floods_.fetch_add(1);
            logLine("cut off " + describe(id, ps) + ": " + std::to_string(ps.dropsThisSecond) +
                    " messages over its budget within a second");
            disconnect(id);
        }
        return;
    }
    ps.tokens -= 1.0;
    ps.bytes -= cost;
    std::string why;
    auto message = protocol::decode(std::span<const std::uint8_t>(data, size), &why);
    if (!message) {
        // A well-behaved client never sends one: dropped and counted.
        undecodable_.fetch_add(1);
        logLine("dropped an undecodable message from " + describe(id, ps) + ": " + escapeForLog(why));
        return;
    }
    core_->receive(id, *message);
}

void RoomHost::send(std::span<const PeerId> to, protocol::Channel channel,
                    const std::vector<std::uint8_t>& bytes) {
    const bool reliable = channel == protocol::Channel::Reliable;
    // All ENet recipients share one packet, which ENet counts references to. Unreliable messages
    // go unsequenced, so they may arrive out of order or not at all.
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!packet) return;
    for (PeerId id : to) {
        if (webSockets_ && webSockets_->owns(id)) {
            webSockets_->send(id, channel, bytes);
            continue;
        }
        auto it = peers_.find(id);
        if (it == peers_.end() || it->second.cut) continue;
        enet_peer_send(it->second.peer, static_cast<enet_uint8>(channel), packet);
        queued_ = true;
    }
    // No peer took the packet, so ENet will not free it.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RoomHost::disconnect(PeerId peer) {
    if (webSockets_ && webSockets_->owns(peer)) return webSockets_->disconnect(peer);
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second.cut) return;
    // Stops traffic both ways at once, while messages already queued still go out before the
    // connection closes. The entry stays in peers_ until ENet reports the disconnect, and only
    // then is the core told and the address count lowered.
    it->second.cut = true;
    enet_peer_disconnect_later(it->second.peer, 0);
    queued_ = true;
}

}  // namespace server::rooms
