/*
 * Runs an epoll loop over a listening socket and its clients, turning bytes into room messages for
 * the core and the core's messages into frames. Input goes from readable() to handshake() until
 * the peer has an id, then through frames() and message() to the core. Output is appended to a
 * connection's buffer by queue() and written by flush(), often at the start of the next service().
 * A connection that must end is marked closing and its socket put in gone_; finish() alone erases
 * it, so references to a connection stay good while a pass is handling it.
 */
#include "server/rooms/WebSocketFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "protocol/Codec.h"
#include "server/rooms/RoomCore.h"

namespace server::rooms {

namespace {

// Read at most this much from one connection a pass, so one fast sender cannot hold the others back.
constexpr std::size_t kReadPerPass = 64 * 1024;
// The timers walk through all connections, so they run at most about ten times a second however
// often service() wakes. A deadline may therefore be noticed a little late.
constexpr double kTimersSeconds = 0.1;

}  // namespace

// A constructor that throws gets no destructor call, so each failure below closes what was already
// opened before it throws.
WebSocketFront::WebSocketFront(WebSocketFrontConfig config, RoomCore& core, std::function<PeerId()> newPeer)
    : config_(std::move(config)), core_(core), newPeer_(std::move(newPeer)), log_(config_.log) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(config_.port);
    if (inet_pton(AF_INET, config_.bind.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("not an IP address to bind: " + config_.bind);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // The steps short-circuit in order: the first failure skips the rest and leads to the one
    // shared error.
    if (listener_ < 0 || ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 128) != 0) {
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("cannot listen for WebSocket clients on " + config_.bind + ":" +
                                 std::to_string(config_.port) +
                                 " (in use, or not an address of this machine)");
    }
    // Asks the kernel which port was bound: with port 0 configured, the number is known only now.
    socklen_t len = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &len);
    port_ = ntohs(address.sin_port);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) {
        ::close(listener_);
        throw std::runtime_error("no epoll for the WebSocket front");
    }
    watch(listener_);
}

WebSocketFront::~WebSocketFront() {
    // The core is not told of these peers going, unlike in finish().
    for (auto& [fd, c] : conns_) ::close(fd);
    if (epoll_ >= 0) ::close(epoll_);
    if (listener_ >= 0) ::close(listener_);
}

// Level-triggered, as EPOLLET is not set: bytes left unread after a pass wake the next wait again.
// Needs epoll_ to be open already.
void WebSocketFront::watch(int fd) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
}

void WebSocketFront::logLine(const std::string& line) {
    if (log_.enabled()) log_.line(core_.now(), line);
}

std::string WebSocketFront::describe(const Conn& c) const {
    char address[16];
    const auto a = c.address;  // network order
    std::snprintf(address, sizeof address, "%u.%u.%u.%u", a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF,
                  a >> 24);
    return (c.id ? "websocket peer " + std::to_string(c.id) : std::string("websocket client")) + " (" +
           address + ")";
}

// The order matters: pending output, then closings left from between passes, then the wait, the
// events, the timers and the new closings. Connections with wantWrite set are skipped by the first
// loop, since EPOLLOUT will report when they can take more.
void WebSocketFront::service(int waitMs) {
    // What the last pass answered goes out before the wait, so it gains no latency from it.
    for (auto& [fd, c] : conns_)
        if (c.out.size() > c.outSent && !c.wantWrite) flush(c);
    auto finishGone = [this] {
        while (!gone_.empty()) {
            // finish() calls the core, which may disconnect further peers and so append to gone_.
            // Swapping the list out keeps this loop off a growing vector, and the outer loop picks
            // up the additions.
            std::vector<int> now;
            now.swap(gone_);
            for (int fd : now) finish(fd);
        }
    };
    finishGone();
    epoll_event events[64];
    const int n = ::epoll_wait(epoll_, events, 64, waitMs);
    // One reading of the clock serves the whole pass, so that all its events and timers agree on
    // the time.
    const double now = core_.now();
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == listener_) {
            accept();
            continue;
        }
        auto it = conns_.find(fd);
        // No watched connection is closed between the wait and the end of this loop, so a socket
        // number in events cannot have passed to another client meanwhile.
        if (it == conns_.end()) continue;  // a socket watched for the host
        // A failed flush marks the connection closing but leaves it in conns_, so the reference is
        // still good for the read below.
        if (events[i].events & EPOLLOUT) flush(it->second);
        if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) readable(it->second, now);
    }
    if (now - lastTimers_ >= kTimersSeconds) {
        lastTimers_ = now;
        timers(now);
    }
    finishGone();
}

// Takes connections until none waits, since one wake may stand for several.
void WebSocketFront::accept() {
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const int fd =
            ::accept4(listener_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // none waiting (or a transient error: the next wake tries again)
        Conn c;
        c.fd = fd;
        c.address = from.sin_addr.s_addr;
        // Creates a zero entry for a new address; a refusal erases it again below, so refused
        // clients leave nothing behind in the map.
        std::size_t& fromThere = perAddress_[c.address];
        // With the limit at 64, the address's 64th connection is taken (63 counted before it) and
        // its 65th is closed. Connections still in their opening request count too.
        if (conns_.size() >= config_.maxPeers || fromThere >= config_.maxPeersPerAddress) {
            ++counts_.refused;
            logLine("refused " + describe(c) + ": " +
                    (conns_.size() >= config_.maxPeers
                         ? std::string("the front is full")
                         : std::to_string(fromThere) + " peers from that address already"));
            if (fromThere == 0) perAddress_.erase(c.address);
            ::close(fd);
            continue;
        }
        // Balanced by the decrement in finish().
        ++fromThere;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The handshake deadline counts from opened; heard and pinged start here too, so silence
        // is measured from a real time and not from zero.
        c.opened = c.heard = c.pinged = core_.now();
        c.reader = ws::FrameReader(protocol::kMaxMessageBytes);
        conns_.emplace(fd, std::move(c));
        watch(fd);
    }
}

// Reads what has come, then parses it in one go. Closing waits until after parsing, so a client
// that sends a message and hangs up at once still has it delivered.
void WebSocketFront::readable(Conn& c, double now) {
    std::uint8_t buffer[16 * 1024];
    std::size_t got = 0;
    bool ended = false;
    // Checked before each read of up to 16 KiB, so four full reads end the loop. What is left
    // stays in the kernel's buffer for the next pass.
    while (got < kReadPerPass) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            c.in.insert(c.in.end(), buffer, buffer + n);
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        // Zero is an orderly end from the client; other errors than the ones above mean that the
        // connection broke.
        ended = true;
        break;
    }
    if (got > 0) {
        // Bytes of any kind count as a sign of life, a pong or half a frame included.
        c.heard = now;
        if (c.id == 0)
            handshake(c, now);
        else
            frames(c, now);
    }
    // The client went (or the connection broke): what it sent before still counted.
    if (ended && !c.closing) {
        c.closing = true;
        gone_.push_back(c.fd);
    }
}

// Called again with the whole buffer each time more of the request comes; nothing is taken from it
// while the request is incomplete.
void WebSocketFront::handshake(Conn& c, double now) {
    if (c.closing) return;
    const std::string_view request(reinterpret_cast<const char*>(c.in.data()), c.in.size());
    ws::Handshake h = ws::readHandshake(request, config_.maxRequestBytes);
    if (h.status == ws::Handshake::Status::Incomplete) return;
    // The 101 answer is queued before the core hears of the peer, so whatever the core sends from
    // connected() follows it in the stream.
    queue(c, std::span(reinterpret_cast<const std::uint8_t*>(h.response.data()), h.response.size()));
    if (h.status == ws::Handshake::Status::Refused) {
        ++counts_.refused;
        logLine("refused " + describe(c) + ": " + h.why);
        // Set before flush(), which would otherwise add the socket to gone_ itself on a failed
        // write and leave it there twice.
        c.closing = true;
        flush(c);
        gone_.push_back(c.fd);
        return;
    }
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(h.used));
    c.id = newPeer_();
    // The id must be findable before core_.connected(), which may call send() or disconnect() for
    // it.
    byPeer_[c.id] = c.fd;
    c.budget = PeerBudget(config_.budget, now);
    core_.connected(c.id);
    // Frames may have arrived in the same read as the request; no further event would announce
    // them.
    if (!c.in.empty()) frames(c, now);
}

// Parses as many frames as the buffer holds and erases them together at the end, so the remainder
// is moved once and not for each frame. The loop stops as soon as a handler, or the core through
// send() or disconnect(), marks the connection closing.
void WebSocketFront::frames(Conn& c, double now) {
    std::size_t at = 0;
    while (!c.closing) {
        std::size_t used = 0;
        auto item = c.reader.next(std::span(c.in).subspan(at), used);
        // Added even for NeedMore, because the reader may have taken in fragments before it ran
        // out of bytes.
        at += used;
        using Kind = ws::FrameReader::Item::Kind;
        if (item.kind == Kind::NeedMore) break;
        switch (item.kind) {
            case Kind::Message:
                message(c, std::move(item.payload), now);
                break;
            case Kind::Ping:
                queue(c, ws::frame(ws::Opcode::Pong, item.payload));
                break;
            case Kind::Pong:
            case Kind::NeedMore:
                break;
            case Kind::Close:
                closeWith(c, ws::kCloseNormal);
                break;
            case Kind::Error:
                ++counts_.refused;
                logLine("closed " + describe(c) + ": " + item.why);
                closeWith(c, item.code);
                break;
        }
    }
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(std::min(at, c.in.size())));
}

// The budget is charged before decoding, so messages over it cost no decoding. Drops are logged
// when the budget sets `first`, which keeps a flood out of the log.
void WebSocketFront::message(Conn& c, std::vector<std::uint8_t> bytes, double now) {
    bool first = false;
    switch (c.budget.charge(bytes.size(), now, first)) {
        case PeerBudget::Verdict::Take:
            break;
        case PeerBudget::Verdict::Drop:
            ++counts_.dropped;
            if (first)
                logLine("dropped messages of " + describe(c) + ": over its budget of messages or bytes");
            return;
        case PeerBudget::Verdict::Cut:
            ++counts_.dropped;
            ++counts_.cut;
            logLine("cut off " + describe(c) + ": " + std::to_string(c.budget.dropsThisSecond()) +
                    " messages over its budget within a second");
            closeWith(c, ws::kClosePolicy);
            return;
    }
    std::string why;
    auto m = protocol::decode(bytes, &why);
    if (!m) {
        // A well-behaved client never sends one: dropped and counted, as over ENet.
        ++counts_.undecodable;
        logLine("dropped an undecodable message from " + describe(c) + ": " + escapeForLog(why));
        return;
    }
    core_.receive(c.id, *m);
}

void WebSocketFront::send(PeerId peer, protocol::Channel channel, std::span<const std::uint8_t> bytes) {
    auto it = byPeer_.find(peer);
    if (it == byPeer_.end()) return;
    // finish() erases both map entries before it calls the core, so an id found in byPeer_ has its
    // connection here.
    Conn& c = conns_.at(it->second);
    if (c.closing) return;
    const std::size_t backlog = c.out.size() - c.outSent;
    // A reader that falls behind loses poses and streams first: the next ones replace them.
    if (channel == protocol::Channel::Unreliable && backlog > config_.softBacklog) {
        ++counts_.dropped;
        return;
    }
    queue(c, ws::frame(ws::Opcode::Binary, bytes));
    if (c.out.size() - c.outSent > config_.maxBacklog) {
        ++counts_.cut;
        logLine("cut off " + describe(c) + ": " + std::to_string(c.out.size() - c.outSent) +
                " bytes wait for it to read");
        // No close frame is queued, as it would stand behind the whole backlog. The connection is
        // only marked here, since the core may be calling from within frames() on this same one.
        c.closing = true;
        gone_.push_back(c.fd);
    }
}

void WebSocketFront::disconnect(PeerId peer) {
    auto it = byPeer_.find(peer);
    if (it != byPeer_.end()) closeWith(conns_.at(it->second), ws::kClosePolicy);
}

void WebSocketFront::queue(Conn& c, std::span<const std::uint8_t> bytes) {
    // Drops the sent part once it is at least half of the buffer: with 100 bytes held and 50 sent,
    // 50 are moved. Waiting for half keeps the moving in proportion to what was sent.
    if (c.outSent > 0 && c.outSent * 2 >= c.out.size()) {
        c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outSent));
        c.outSent = 0;
    }
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
}

// Writes until the buffer is empty or the socket takes no more. EPOLLOUT is watched just while
// something is stuck: an idle socket is nearly always writable and would wake the loop without
// end.
void WebSocketFront::flush(Conn& c) {
    while (c.outSent < c.out.size()) {
        const ssize_t n =
            ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.outSent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!c.wantWrite) {
                c.wantWrite = true;
                epoll_event ev{};
                ev.events = EPOLLIN | EPOLLOUT;
                ev.data.fd = c.fd;
                ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
            }
            return;
        }
        // Tested before closing is set: callers that have already marked the connection add it to
        // gone_ themselves.
        if (!c.closing) gone_.push_back(c.fd);
        c.closing = true;
        c.out.clear();
        c.outSent = 0;
        return;
    }
    c.out.clear();
    c.outSent = 0;
    if (c.wantWrite) {
        c.wantWrite = false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = c.fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    }
}

// The frame must be queued before closing is set, and flush() called after, so that a failed write
// does not list the socket a second time. A second call does nothing.
void WebSocketFront::closeWith(Conn& c, std::uint16_t code) {
    if (c.closing) return;
    queue(c, ws::closeFrame(code));
    c.closing = true;
    flush(c);
    gone_.push_back(c.fd);
}

void WebSocketFront::finish(int fd) {
    auto it = conns_.find(fd);
    if (it == conns_.end()) return;
    Conn& c = it->second;
    if (c.out.size() > c.outSent) flush(c);  // a last try for the close frame
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    // Gives back the address's place and removes the entry at zero, so the map holds just
    // addresses that are connected.
    auto a = perAddress_.find(c.address);
    if (a != perAddress_.end() && --a->second == 0) perAddress_.erase(a);
    const PeerId id = c.id;
    // This ends the life of `c`, so the id is copied out first. The core is told last, when the
    // peer can no longer be found and a send() to it from disconnected() returns quietly.
    conns_.erase(it);
    if (id != 0) {
        byPeer_.erase(id);
        core_.disconnected(id);
    }
}

// Marks connections and leaves the erasing to finish(), as erasing here would upset the loop over
// conns_.
void WebSocketFront::timers(double now) {
    static const std::vector<std::uint8_t> kNothing;
    for (auto& [fd, c] : conns_) {
        if (c.closing) continue;
        if (c.id == 0) {
            if (now - c.opened < config_.handshakeSeconds) continue;
            ++counts_.refused;
            logLine("refused " + describe(c) + ": no opening request within " +
                    std::to_string(static_cast<int>(config_.handshakeSeconds)) + " s");
            c.closing = true;
            gone_.push_back(fd);
        } else if (now - c.heard >= config_.timeoutSeconds) {
            // Gone silent: its seat is held as for an ENet peer that timed out.
            c.closing = true;
            // With the defaults, a peer silent from second 0 is pinged at about 1, 2, 3 and 4, and
            // dropped at 5 without a close frame.
            gone_.push_back(fd);
        } else if (now - c.heard >= config_.pingSeconds && now - c.pinged >= config_.pingSeconds) {
            c.pinged = now;
            queue(c, ws::frame(ws::Opcode::Ping, kNothing));
        }
    }
}

}  // namespace server::rooms
