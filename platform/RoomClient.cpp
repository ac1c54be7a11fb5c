/*
 * Keeps one client's connection to a room server and turns what arrives into listener calls. State
 * changes as soon as a message is handled, but listener calls are queued and run later from
 * deliver(), which must therefore be called regularly: it also drives pings, retries and the
 * sending of owned objects. Sends made while the link is down are held if reliable and dropped
 * otherwise. A drop with a seat to resume is retried until a deadline; without one it ends in
 * onDisconnected. Connecting starts with connectUsingSettings(), and joining or creating a room
 * needs an established connection and no current room.
 */
#include "platform/RoomClient.h"

#include <algorithm>
#include <utility>

#include "protocol/Channels.h"
#include "protocol/Codec.h"

namespace platform {

namespace {

// Failure codes the client gives itself (the server's are in the 32760s).
constexpr int kErrorNotConnected = 32758;
// Reliable messages beyond this many are dropped while the link is down, so a long outage can't
// grow the queue without bound.
constexpr std::size_t kMaxHeldReliable = 512;
// A sliding window: the oldest round trip leaves when one more arrives, so the estimate can follow
// a route whose fastest trip has become slower.
constexpr std::size_t kMaxClockSamples = 200;
// Round trips this close to the fastest one say where the server's clock is.
constexpr double kFastRtt = 0.0002;
// A dropped connection tries again this long after the last attempt.
constexpr double kRetrySeconds = 0.25;

}  // namespace

// The last colon splits host from port, so a bracketed IPv6 host keeps its own colons:
// "[::1]:5055" gives host "::1" and port 5055. A missing host or port gives nullopt.
std::optional<RoomClientConfig> parseRoomServer(const std::string& address) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return std::nullopt;
    std::string host = address.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) return std::nullopt;
    const std::string port = address.substr(colon + 1);
    // Five digits at most keeps stol from overflowing or throwing; a value such as 99999 still
    // parses and is refused by the range check below.
    if (port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long p = std::stol(port);
    if (p < 1 || p > 65535) return std::nullopt;
    RoomClientConfig c;
    c.host = host;
    c.port = static_cast<std::uint16_t>(p);
    return c;
}

RoomClient::RoomClient(RoomClientConfig config, std::unique_ptr<RoomTransport> transport,
                       std::function<double()> clock)
    : config_(std::move(config)), transport_(std::move(transport)), clock_(std::move(clock)) {}

RoomClient::~RoomClient() {
    if (started_) transport_->close();
}

// The name is remembered in every case, because each Hello carries it again when a connection
// comes up.
void RoomClient::setNickname(const std::string& nickname) {
    nickname_ = nickname;
    if (connected_) send(protocol::SetNickname{nickname});
}

void RoomClient::connectUsingSettings() {
    if (started_) return;
    if (config_.prepare) {
        // Moved out and cleared before the call, so the hook runs at most once in the client's
        // life. When it returns false, started_ stays false and nothing is opened.
        auto prepare = std::move(config_.prepare);
        config_.prepare = nullptr;
        if (!prepare(config_)) {
            queue([](RoomListener& l) { l.onDisconnected(); });
            return;
        }
    }
    started_ = true;
    up_ = false;
    resume_ = false;
    token_ = 0;
    retryAt_ = -1;
    samples_.clear();
    clockKnown_ = false;
    pings_ = 0;
    lastPing_ = -1e9;
    // Copied from the settings only after the hook has run. A redirect later changes the copy and
    // leaves config_ alone, so a fresh connect goes back to the configured server.
    target_ = config_.host;
    targetPort_ = config_.port;
    transport_->connect(target_, targetPort_);
}

void RoomClient::disconnect() {
    if (!started_) return;
    transport_->close();
    started_ = up_ = false;
    // Held messages belong to the connection being ended; left here, they would go out on the next
    // one. clearRoom() comes before the last queue() so that listeners hear onLeftRoom before
    // onDisconnected.
    held_.clear();
    clearRoom(true);
    connected_ = false;
    queue([](RoomListener& l) { l.onDisconnected(); });
}

// The connection is gone for good: the network gave up, or the hold on the seat ran out.
void RoomClient::lost() {
    transport_->close();
    started_ = up_ = false;
    held_.clear();
    clearRoom(true);
    connected_ = false;
    queue([](RoomListener& l) { l.onDisconnected(); });
}

void RoomClient::send(const protocol::Message& m) {
    sendBytes(protocol::encode(m), protocol::channelOf(m) == protocol::Channel::Reliable);
}

// Takes bytes already encoded, so raiseEvent() can choose the channel per event while send() takes
// it from the message type.
void RoomClient::sendBytes(std::vector<std::uint8_t> bytes, bool reliable) {
    if (!started_) return;
    if (up_) {
        transport_->send(std::move(bytes), reliable);
    } else if (reliable && held_.size() < kMaxHeldReliable) {
        held_.push_back(std::move(bytes));
    }
}

// Hello goes out before the held messages, on the same reliable channel, so the server learns who
// is talking first. The token is sent only when resuming; 0 asks for a new seat.
void RoomClient::transportUp(double now) {
    up_ = true;
    protocol::Hello h;
    h.nickname = nickname_;
    h.gameVersion = gameVersion_;
    h.token = resume_ ? token_ : 0;
    h.bot = config_.bot;
    h.noBots = config_.noBots;
    transport_->send(protocol::encode(h), true);
    for (auto& b : held_) transport_->send(std::move(b), true);
    held_.clear();
    ping(now);
}

void RoomClient::transportDown(double now) {
    const bool wasUp = up_;
    up_ = false;
    // A dropped seat comes back with its token, trying again until the hold runs out.
    if (resume_ && token_ != 0) {
        // Only the first drop sets the deadline; failed retries just move retryAt_. With a hold of
        // 10 seconds, a drop at 100 gives 110, and a retry failing at 100.3 leaves it there.
        // Setting it each time would keep the client retrying for ever.
        if (wasUp) resumeUntil_ = now + config_.resumeSeconds;
        retryAt_ = now + kRetrySeconds;
    } else {
        lost();
    }
}

void RoomClient::ping(double now) {
    transport_->send(protocol::encode(protocol::Ping{now}), false);
    lastPing_ = now;
    ++pings_;
}

// The offset from the round trips: the fastest ones say the most, a slow one was held up somewhere.
void RoomClient::pong(const protocol::Pong& p, double now) {
    double rtt = now - p.clientTime;
    // A negative or very long trip can't place the server's clock, so it never enters the window.
    if (rtt < 0 || rtt > 5.0) return;
    // Assumes the answer took half the round trip to come back. A ping sent at 10.00 and answered
    // at 10.04 with server time 110.02 gives an offset of 110.02 + 0.02 - 10.04 = 100.
    samples_.push_back({rtt, p.serverTime + rtt / 2 - now});
    bool changed = !clockKnown_ || rtt <= minRtt_ + kFastRtt;
    if (samples_.size() > kMaxClockSamples) {
        // Losing a fast sample can raise the minimum or shift the median, so that also calls for a
        // new estimate.
        changed = changed || samples_.front().first <= minRtt_ + kFastRtt;
        samples_.pop_front();
    }
    // A slow round trip in, a slow one out: the estimate stands as it was.
    if (!changed) return;
    double minRtt = 1e9;
    for (const auto& s : samples_) minRtt = std::min(minRtt, s.first);
    std::vector<double> good;
    for (const auto& s : samples_)
        if (s.first <= minRtt + kFastRtt) good.push_back(s.second);
    // The median resists a single odd offset among the fast trips. The list is never empty, since
    // the fastest sample always passes its own test; with an even count the upper of the two
    // middle values is taken.
    std::nth_element(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2), good.end());
    offset_ = good[good.size() / 2];
    minRtt_ = minRtt;
    clockKnown_ = true;
}

double RoomClient::serverTime() const {
    // The last estimate stands while there is no connection, so the room's clock never jumps back.
    return clock_() + offset_;
}

void RoomClient::service(double now) {
    if (!started_) return;
    if (!up_ && retryAt_ >= 0 && now >= retryAt_) {
        // Cleared so that one attempt is made at a time; the next is scheduled only when the
        // transport reports this one down.
        retryAt_ = -1;
        if (now > resumeUntil_) {
            lost();
            return;
        }
        transport_->connect(target_, targetPort_);
    }
    // Round trips come fast for the first ten seconds, while the estimate forms, then once a second.
    if (up_ && now - lastPing_ >= (pings_ < 200 ? 0.05 : 1.0)) ping(now);
    if (room_) sendOwned(now);
}

// Nothing here calls a listener directly, so a caller never gets its answer inside its own call.
// Calls run in the order queued.
void RoomClient::queue(std::function<void(RoomListener&)> call) {
    pending_.push_back(std::move(call));
}

// Refusals arrive through the same callback as the server's own, so listeners handle both in one
// place.
void RoomClient::join(protocol::JoinRandom request) {
    if (!connected_ || room_) {
        queue([](RoomListener& l) { l.onJoinRandomFailed(kErrorNotConnected, "not connected"); });
        return;
    }
    pendingJoin_ = std::move(request);
    send(*pendingJoin_);
}

void RoomClient::joinRandomRoom(const RoomProperties& expected, int expectedMaxPlayers) {
    join(protocol::JoinRandom{true, expected, expectedMaxPlayers, 0});
}

void RoomClient::joinRandomRoom() {
    join(protocol::JoinRandom{false, {}, 0, 0});
}

void RoomClient::joinSeat(std::uint64_t ticket) {
    join(protocol::JoinRandom{false, {}, 0, ticket});
}

void RoomClient::createRoom(const RoomOptions& options) {
    if (!connected_ || room_) {
        queue([](RoomListener& l) { l.onCreateRoomFailed(kErrorNotConnected, "not connected"); });
        return;
    }
    protocol::CreateRoom c;
    c.isVisible = options.isVisible;
    c.isOpen = options.isOpen;
    // The count travels as one byte; without the clamp 300 would wrap to 44 instead of becoming
    // 255.
    c.maxPlayers = static_cast<std::uint8_t>(std::clamp(options.maxPlayers, 0, 255));
    c.properties = options.customProperties;
    send(c);
}

// The room stands until the server's LeftRoom arrives, so a join made straight after this call is
// still refused.
void RoomClient::leaveRoom() {
    if (!room_) return;
    send(protocol::LeaveRoom{});
}

// The local scene load is queued even outside a room; only the master, with scene syncing on,
// passes it to the server.
void RoomClient::loadLevel(const std::string& scene) {
    queue([scene](RoomListener& l) { l.onLoadScene(scene); });
    if (room_ && autoSync_ && master_ == me_) send(protocol::LoadLevel{scene});
}

void RoomClient::raiseEvent(std::uint8_t code, const NetValues& payload, EventReceivers receivers,
                            bool reliable) {
    if (!room_) return;
    protocol::RaiseEvent e;
    e.code = code;
    e.receivers = static_cast<protocol::Receivers>(receivers);
    e.reliable = reliable;
    e.payload = payload;
    sendBytes(protocol::encode(e), reliable);
}

// Null and repeated listeners are ignored. The pointer is stored as it is, so a listener must be
// removed before it is destroyed.
void RoomClient::addListener(RoomListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RoomClient::removeListener(RoomListener* listener) {
    std::erase(listeners_, listener);
}

// Does nothing without a room, so onLeftRoom is queued once however many paths lead here. Resuming
// is switched off too, as there is no longer a seat to return to.
void RoomClient::clearRoom(bool tell) {
    if (!room_) return;
    room_.reset();
    objects_.clear();
    me_ = master_ = 0;
    spawnCounter_ = 0;
    resume_ = false;
    if (tell) queue([](RoomListener& l) { l.onLeftRoom(); });
}

void RoomClient::receiveBytes(std::span<const std::uint8_t> bytes, double time) {
    // The server sends the poses and streams due for us once a relay tick, several in one datagram.
    if (auto m = protocol::decode(bytes))
        for (const auto& part : protocol::unbatch(std::move(*m))) receive(part, time);
}

// Runs within deliver(), so queued calls capture copies: by the time a listener runs, later
// messages of the same batch may have changed the room.
void RoomClient::receive(const protocol::Message& message, double time) {
    using namespace protocol;
    std::visit(
        [this, time](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Pong>) {
                pong(m, time);
            } else if constexpr (std::is_same_v<T, Welcome>) {
                applyWelcome(m);
            } else if constexpr (std::is_same_v<T, Redirect>) {
                auto target = parseRoomServer(m.address);
                if (!target) {
                    queue([](RoomListener& l) { l.onJoinRandomFailed(32760, "no match found"); });
                    return;
                }
                redirecting_ = true;
                redirectTicket_ = m.ticket;
                target_ = target->host;
                targetPort_ = target->port;
                // Marks the link down at once, so reliable sends are held until the new server's
                // connection comes up and Hello has gone first.
                up_ = false;
                transport_->connect(target_, targetPort_);
            } else if constexpr (std::is_same_v<T, Failed>) {
                int code = m.code;
                std::string msg = m.message;
                if (m.op == FailedOp::JoinRandom) {
                    queue([code, msg](RoomListener& l) { l.onJoinRandomFailed(code, msg); });
                } else if (m.op == FailedOp::CreateRoom) {
                    queue([code, msg](RoomListener& l) { l.onCreateRoomFailed(code, msg); });
                }
            } else if constexpr (std::is_same_v<T, RoomState>) {
                applyRoomState(m);
            } else if constexpr (std::is_same_v<T, PlayerEntered>) {
                if (!room_) return;
                room_->players.push_back({m.player.actor, m.player.nickname, false, false});
                queue([p = playerOf(m.player.actor)](RoomListener& l) { l.onPlayerEnteredRoom(p); });
            } else if constexpr (std::is_same_v<T, PlayerLeft>) {
                if (!room_) return;
                // Looked up before the erase, while the player's details are still in the list.
                NetPlayer p = playerOf(m.actor);
                std::erase_if(room_->players, [&](const NetPlayer& q) { return q.actor == m.actor; });
                queue([p](RoomListener& l) { l.onPlayerLeftRoom(p); });
            } else if constexpr (std::is_same_v<T, MasterSwitched>) {
                applyMasterSwitched(m);
            } else if constexpr (std::is_same_v<T, LeftRoom>) {
                clearRoom(true);
            } else if constexpr (std::is_same_v<T, LoadScene>) {
                if (room_ && autoSync_) queue([s = m.scene](RoomListener& l) { l.onLoadScene(s); });
            } else if constexpr (std::is_same_v<T, Spawned>) {
                applySpawned(m.object);
            } else if constexpr (std::is_same_v<T, Removed>) {
                if (objects_.erase(m.id)) queue([id = m.id](RoomListener& l) { l.onObjectRemoved(id); });
            } else if constexpr (std::is_same_v<T, Stream>) {
                applyStream(m);
            } else if constexpr (std::is_same_v<T, PoseUpdate>) {
                applyPose(m);
            } else if constexpr (std::is_same_v<T, Event>) {
                queue([code = m.code, payload = m.payload, sender = m.sender](RoomListener& l) {
                    l.onEvent(code, payload, sender);
                });
            } else if constexpr (std::is_same_v<T, PlayerCount>) {
                playersOnline_ = m.playersOnline;
            }
            // Client-to-server messages coming back are out of place and ignored.
        },
        message);
}

std::size_t RoomClient::deliver() {
    if (started_) {
        arrivals_.clear();
        transport_->take(arrivals_);
        // Each arrival is handled with its own time, not the time of this call, so waiting for the
        // next deliver() doesn't lengthen the measured round trips.
        for (auto& a : arrivals_) {
            // A connection given up within this batch (a lost one) takes nothing more.
            if (!started_) break;
            switch (a.kind) {
                case RoomTransport::Arrival::Kind::Up:
                    transportUp(a.time);
                    break;
                case RoomTransport::Arrival::Kind::Data:
                    receiveBytes(a.bytes, a.time);
                    break;
                case RoomTransport::Arrival::Kind::Down:
                    transportDown(a.time);
                    break;
            }
        }
        service(clock_());
    }
    std::vector<std::function<void(RoomListener&)>> calls;
    // Swapped out so that calls queued by a listener wait for the next deliver() instead of
    // extending this loop.
    calls.swap(pending_);
    for (const auto& call : calls) {
        // A copy lets listeners add or remove others while being called. The check below skips one
        // removed a moment ago; one just added starts with the next call.
        std::vector<RoomListener*> now = listeners_;
        for (RoomListener* l : now)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
    }
    return calls.size();
}

}  // namespace platform
