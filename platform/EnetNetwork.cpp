/*
 * Carries room traffic for any number of transports on one background thread. The game's side
 * turns each call into a Command under mutex_ and wakes the thread through an eventfd; run()
 * applies the commands, services the ENet hosts that are due and files what comes in into a
 * per-link inbox, which take() empties. The links and their ENet hosts belong to the thread alone
 * while it runs, so they need no lock. Generation numbers tie an arrival to the connect it belongs
 * to, so leftovers of an earlier connection never reach the caller.
 */
#include "platform/EnetNetwork.h"

#include <enet/enet.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "protocol/Channels.h"

namespace platform {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// With reliable data unacknowledged (or a handshake or goodbye under way) ENet may have to resend soon;
// otherwise only its keep-alive ping (every 500 ms) and its timeout watch are pending.
constexpr double kBusyWait = 0.01;
// Stays well under ENet's 500 ms ping, so an idle link still sends its pings in time.
constexpr double kIdleWait = 0.1;
// How long a goodbye waits for the server's answer before the host goes anyway.
constexpr double kGoodbyeSeconds = 0.2;

// The network whose Batch the calling thread is inside, if any.
thread_local EnetNetwork* batching = nullptr;

}  // namespace

// Remembers the batch this one is nested in, so the destructor can put it back.
EnetNetwork::Batch::Batch(EnetNetwork& net) : net_(net), outer_(batching) {
    batching = &net;
}

// Nested batches of one network wake it once: the inner one finds the same network still batching
// and leaves the wake to the outer one. The exchange means that a batch in which nothing was
// posted writes nothing.
EnetNetwork::Batch::~Batch() {
    batching = outer_;
    if (batching != &net_ && net_.wakeHeld_.exchange(false)) net_.wake();
}

// The thread's side of one transport. It is made by the first Connect and dies in run() once it is
// final and its host is gone.
struct EnetNetwork::Link {
    std::uint64_t id = 0;
    std::uint64_t generation = 0;  // of the transport's latest connect or close: older arrivals are dropped
    std::uint32_t timeoutMs = 5000;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    // Set by ENet's connect event, not by the Connect command: between the two, sends are dropped.
    bool up = false;
    bool closing = false;  // a goodbye under way
    bool final = false;    // the transport is gone: the link goes once the goodbye is done
    double closeBy = 0;
    // Steady time at which run() must service the link again: 0 means in the current pass, kNever
    // means only when its socket or a command asks for it.
    double nextService = kNever;
};

// The caller's side of a link. It touches no ENet state: every call becomes a Command, and
// generation_ is counted here so that take() can refuse stale arrivals before the thread has even
// seen the new command.
class EnetNetwork::Transport final : public RoomTransport {
public:
    Transport(std::shared_ptr<EnetNetwork> net, std::uint32_t timeoutMs)
        : net_(std::move(net)), link_(net_->open()), timeoutMs_(timeoutMs) {}
    // The final Close carries no generation. The shared net_ keeps the network alive for as long
    // as any transport exists.
    ~Transport() override {
        // One that never connected has nothing on the thread (which need not even start for it).
        if (generation_ == 0) {
            net_->forget(link_);
            return;
        }
        Command c;
        c.kind = Command::Kind::Close;
        c.link = link_;
        c.final = true;
        net_->post(std::move(c));
    }
    void connect(const std::string& host, std::uint16_t port) override {
        Command c;
        c.kind = Command::Kind::Connect;
        c.link = link_;
        c.host = host;
        c.port = port;
        c.timeoutMs = timeoutMs_;
        // Example: data of connect 1 is still in the inbox when connect 2 is posted; take() now
        // asks for generation 2, so the old data is thrown away.
        c.generation = ++generation_;
        net_->post(std::move(c));
    }
    void send(std::vector<std::uint8_t> bytes, bool reliable) override {
        Command c;
        c.kind = Command::Kind::Send;
        c.link = link_;
        c.bytes = std::move(bytes);
        c.reliable = reliable;
        net_->post(std::move(c));
    }
    void close() override {
        Command c;
        c.kind = Command::Kind::Close;
        c.link = link_;
        // Counting up here as well hides whatever the closed connection had delivered but nobody
        // had taken.
        c.generation = ++generation_;
        net_->post(std::move(c));
    }
    void take(std::vector<Arrival>& out) override { net_->take(link_, generation_, out); }

private:
    std::shared_ptr<EnetNetwork> net_;
    std::uint64_t link_;
    std::uint32_t timeoutMs_;
    std::uint64_t generation_ = 0;
};

double EnetNetwork::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

EnetNetwork::EnetNetwork() {
    enet_initialize();
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wakeFd_ < 0) throw std::runtime_error("the network thread cannot wait on its sockets");
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &ev);
}

// The deadline must be written before stop_, because the thread reads it only after seeing stop_
// set. The links are touched here only after the join, when nobody else uses them.
EnetNetwork::~EnetNetwork() {
    // The goodbyes under way (a client just closed) still go out, for a moment.
    stopBy_ = now() + kGoodbyeSeconds;
    stop_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    for (auto& [id, l] : links_) destroyHost(*l);
    ::close(wakeFd_);
    ::close(epoll_);
}

// Takes the lock because post() may be assigning thread_ at the same time. Gives 0 while the
// thread has not started or when its clock cannot be read.
double EnetNetwork::cpuSeconds() {
    std::lock_guard lock(mutex_);
    clockid_t id;
    timespec ts{};
    if (!thread_.joinable() || pthread_getcpuclockid(thread_.native_handle(), &id) != 0 ||
        clock_gettime(id, &ts) != 0)
        return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The network must itself be owned by a shared_ptr, otherwise shared_from_this() throws.
std::unique_ptr<RoomTransport> EnetNetwork::transport(std::uint32_t timeoutMs) {
    return std::make_unique<Transport>(shared_from_this(), timeoutMs);
}

std::uint64_t EnetNetwork::open() {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextLink_++;
    // Creates the empty inbox: take() only looks links up and returns nothing for one it does not
    // find.
    inbox_[id];
    return id;
}

void EnetNetwork::forget(std::uint64_t link) {
    std::lock_guard lock(mutex_);
    inbox_.erase(link);
}

// The command is queued before the wake, so a woken thread finds it.
void EnetNetwork::post(Command c) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(c));
        // The thread starts with the first connection, not with the game.
        if (!thread_.joinable() && !stop_) thread_ = std::thread([this] { run(); });
    }
    // batching is per thread, so a post from another thread still wakes the network at once.
    if (batching == this) {
        wakeHeld_ = true;
        return;
    }
    wake();
}

void EnetNetwork::wake() {
    // One write wakes the thread for everything queued until it looks.
    if (wakePending_.exchange(true)) return;
    const std::uint64_t one = 1;
    // The write adds one to the eventfd's counter, which makes it readable and ends epoll_wait.
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

// Hands over the arrivals of the wanted generation in the order they came and discards the rest,
// so the inbox is empty afterwards either way.
void EnetNetwork::take(std::uint64_t link, std::uint64_t generation,
                       std::vector<RoomTransport::Arrival>& out) {
    std::lock_guard lock(mutex_);
    auto it = inbox_.find(link);
    if (it == inbox_.end()) return;
    for (auto& [gen, a] : it->second)
        if (gen == generation) out.push_back(std::move(a));
    it->second.clear();
}

void EnetNetwork::arrive(Link& l, RoomTransport::Arrival a) {
    std::lock_guard lock(mutex_);
    inbox_[l.id].emplace_back(l.generation, std::move(a));
}

void EnetNetwork::destroyHost(Link& l) {
    if (!l.host) return;
    // Must come before the host is destroyed, since that closes the socket epoll is told to
    // forget.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, l.host->socket, nullptr);
    enet_host_destroy(l.host);
    l.host = nullptr;
    // The peer lives inside the host, so its pointer dies with it.
    l.peer = nullptr;
    l.up = l.closing = false;
}

// Runs on the network thread without mutex_ held; the branches that touch an inbox take it
// themselves.
void EnetNetwork::apply(Command& c, double now) {
    auto it = links_.find(c.link);
    if (it == links_.end()) {
        // Only a Connect makes a link. A transport that was closed but never connected ends up
        // here with its final Close, and its inbox is all there is to remove.
        if (c.kind != Command::Kind::Connect) {
            if (c.kind == Command::Kind::Close && c.final) {
                std::lock_guard lock(mutex_);
                inbox_.erase(c.link);
            }
            return;
        }
        auto l = std::make_unique<Link>();
        l->id = c.link;
        it = links_.emplace(c.link, std::move(l)).first;
    }
    Link& l = *it->second;
    switch (c.kind) {
        case Command::Kind::Connect: {
            l.generation = c.generation;
            l.timeoutMs = c.timeoutMs;
            l.final = false;
            if (!l.host) {
                // No address makes it a client host, with one peer slot and no bandwidth limits; a
                // reconnect uses the same host again.
                l.host = enet_host_create(nullptr, 1, protocol::kChannelCount, 0, 0);
                if (l.host) {
                    l.host->maximumPacketSize = 8 * 1024;
                    l.host->maximumWaitingData = 256 * 1024;
                    epoll_event ev{};
                    ev.events = EPOLLIN;
                    // run() finds the link by this number. Link ids start at 1, which leaves 0 for
                    // the wake descriptor.
                    ev.data.u64 = l.id;
                    epoll_ctl(epoll_, EPOLL_CTL_ADD, l.host->socket, &ev);
                }
            }
            // Off to another server (a redirect): the one before hears of it at once.
            if (l.peer && l.up && !l.closing)
                enet_peer_disconnect_now(l.peer, 0);
            else if (l.peer)
                enet_peer_reset(l.peer);
            // The old peer had to give up the host's only slot first, or enet_host_connect would
            // find none free.
            l.peer = nullptr;
            l.up = l.closing = false;
            ENetAddress address{};
            if (l.host && enet_address_set_host(&address, c.host.c_str()) == 0) {
                address.port = c.port;
                l.peer = enet_host_connect(l.host, &address, protocol::kChannelCount, 0);
            }
            if (!l.peer) {
                // A name that cannot be resolved looks to the caller like a lost connection, so
                // there is one failure path to handle.
                arrive(l, {RoomTransport::Arrival::Kind::Down, now, {}});
                return;
            }
            // With the minimum and maximum equal, unanswered reliable data ends the connection
            // after timeoutMs, whatever the number of resends.
            enet_peer_timeout(l.peer, 0, l.timeoutMs, l.timeoutMs);
            // Due at once: run() services links after applying commands, so the handshake leaves
            // in this same pass.
            l.nextService = 0;
            return;
        }
        case Command::Kind::Send: {
            // Nothing is kept for later: what is sent before the Up arrival or after a goodbye has
            // begun is dropped.
            if (!l.peer || !l.up || l.closing) return;
            ENetPacket* p =
                enet_packet_create(c.bytes.data(), c.bytes.size(),
                                   c.reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
            const auto channel = c.reliable ? protocol::Channel::Reliable : protocol::Channel::Unreliable;
            // ENet owns the packet only once it has accepted it; a refused one must be freed here.
            if (p && enet_peer_send(l.peer, static_cast<enet_uint8>(channel), p) != 0) enet_packet_destroy(p);
            l.nextService = 0;
            return;
        }
        case Command::Kind::Close: {
            if (!c.final) l.generation = c.generation;
            l.final = l.final || c.final;
            if (l.peer && l.up && !l.closing) {
                // A goodbye the server sees at once, so the seat is given up rather than held.
                enet_peer_disconnect(l.peer, 0);
                l.closing = true;
                l.closeBy = now + kGoodbyeSeconds;
                l.nextService = 0;
            } else if (!l.closing) {
                // No connection stands, so there is nobody to say goodbye to and the host can go
                // now. A goodbye already under way is left to finish.
                destroyHost(l);
                l.nextService = kNever;
            }
            return;
        }
    }
}

// Drains everything ENet has for one link, sends what is queued, ends an overdue goodbye and sets
// the time of the next visit. It never blocks, as the other links share the thread.
void EnetNetwork::service(Link& l, double now) {
    l.nextService = kNever;
    if (!l.host) return;
    ENetEvent ev;
    auto handle = [&](ENetEvent& e) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (e.peer != l.peer || l.closing) break;
                l.up = true;
                arrive(l, {RoomTransport::Arrival::Kind::Up, now, {}});
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                // The bytes are copied because the packet is freed right after.
                if (e.peer == l.peer && l.up && !l.closing)
                    arrive(l, {RoomTransport::Arrival::Kind::Data, now,
                               std::vector<std::uint8_t>(e.packet->data,
                                                         e.packet->data + e.packet->dataLength)});
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (e.peer != l.peer) break;
                l.peer = nullptr;
                l.up = false;
                // The answer to our own goodbye is expected and not reported; any other
                // disconnect, a failed handshake included, becomes a Down.
                if (l.closing) {
                    l.closing = false;
                } else {
                    arrive(l, {RoomTransport::Arrival::Kind::Down, now, {}});
                }
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    };
    while (l.host && enet_host_service(l.host, &ev, 0) > 0) {
        handle(ev);
        while (enet_host_check_events(l.host, &ev) > 0) handle(ev);
    }
    // Sends queued packets and acknowledgements now rather than at the next visit.
    enet_host_flush(l.host);
    // The server did not answer the goodbye within its 0.2 s, so the peer is dropped without it.
    if (l.closing && now >= l.closeBy) {
        enet_peer_reset(l.peer);
        l.peer = nullptr;
        l.closing = false;
    }
    if (!l.peer) {
        // Nothing left to say: a closed link lets its socket go.
        if (l.final || !l.up) destroyHost(l);
        return;
    }
    // Example: at 12.3437 a busy link is due at 12.3537, rounded up to 12.36; an idle one at
    // 12.4437, rounded up to 12.45.
    const bool busy = l.closing || !l.up || l.peer->reliableDataInTransit > 0 ||
                      !enet_list_empty(&l.peer->outgoingCommands);
    // On a grid of the shorter wait, so that one wake-up serves every link whose timers are due.
    l.nextService = std::ceil((now + (busy ? kBusyWait : kIdleWait)) / kBusyWait) * kBusyWait;
}

void EnetNetwork::run() {
    std::vector<epoll_event> events(256);
    std::vector<Command> commands;
    for (;;) {
        double now = EnetNetwork::now();
        double next = kNever;
        for (const auto& [id, l] : links_) next = std::min(next, l->nextService);
        // -1 sleeps until a descriptor is ready. Otherwise the wait is rounded up to whole
        // milliseconds, so as not to wake just too early: due in 12.3 ms waits 13, overdue waits
        // 0.
        int timeout = -1;
        if (next != kNever)
            timeout = static_cast<int>(std::clamp(std::ceil((next - now) * 1000.0), 0.0, 1000.0));
        const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
        wakeups_.fetch_add(1, std::memory_order_relaxed);
        for (int i = 0; i < n; ++i) {
            const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
            if (id == 0) {
                std::uint64_t count = 0;
                // Resets the counter, or epoll would report the descriptor as readable again and
                // again.
                [[maybe_unused]] auto r = ::read(wakeFd_, &count, sizeof count);
                continue;
            }
            if (auto it = links_.find(id); it != links_.end()) it->second->nextService = 0;
        }
        // Cleared before the queue is taken: a command posted after the swap then writes a new
        // wake. The other way round, it could sit unseen until the next timer.
        wakePending_ = false;
        {
            std::lock_guard lock(mutex_);
            // Swapping lets the commands run without the lock, which apply() and arrive() take
            // themselves.
            commands.swap(commands_);
        }
        now = EnetNetwork::now();
        for (auto& c : commands) apply(c, now);
        commands.clear();
        for (auto it = links_.begin(); it != links_.end();) {
            Link& l = *it->second;
            if (l.nextService <= now) service(l, now);
            // The goodbye is over and the transport is gone, so nobody can ask for the inbox any
            // more.
            if (l.final && !l.host) {
                {
                    std::lock_guard lock(mutex_);
                    inbox_.erase(l.id);
                }
                it = links_.erase(it);
            } else {
                ++it;
            }
        }
        // Leaves once no goodbye is under way and no command waits, or at the deadline whatever is
        // left.
        if (stop_) {
            bool closing = false;
            for (const auto& [id, l] : links_) closing = closing || l->closing;
            std::lock_guard lock(mutex_);
            if ((!closing && commands_.empty()) || now >= stopBy_) break;
        }
    }
}

}  // namespace platform
