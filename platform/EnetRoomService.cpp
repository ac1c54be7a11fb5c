/*
 * Plays the client's part in a room server's protocol: joining rooms, spawning objects, sending
 * the poses and streams this client drives and smoothing those it receives. The game's thread
 * encodes requests and hands them to Network, whose own thread runs the ENet connection, the clock
 * estimate and the reconnects. deliver() is the pump: it takes what arrived, applies it to the
 * room's state, sends the driven objects and only then calls the listeners. Outcomes, local
 * refusals included, are queued as listener calls, so nothing is reported unless deliver() is
 * called regularly.
 */
#include "platform/EnetRoomService.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "protocol/Ids.h"
#include "protocol/Message.h"

namespace platform {

namespace {

// Failure codes the client gives itself (the server's are in the 32760s).
constexpr int kErrorNotConnected = 32758;
// Bounds the reliable messages kept while the connection is down; those beyond it are dropped.
constexpr std::size_t kMaxQueuedReliable = 512;
// Ten seconds of round trips at the starting rate of one per 0.05 s, or 200 seconds at the later
// rate of one a second.
constexpr std::size_t kMaxSamples = 200;

// A steady clock, so a change of the machine's wall time cannot upset timeouts or the server clock
// estimate.
double steadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

protocol::Pose toWire(const NetPose& p) {
    return {p.position, p.rotation};
}
NetPose fromWire(const protocol::Pose& p) {
    return {p.position, p.rotation};
}

// Blends two poses. t may go past 1, and pose() uses that to carry a movement on: from 2 to 4 with
// t = 1.5 gives 5.
NetPose interpolate(const NetPose& a, const NetPose& b, float t) {
    NetPose out;
    for (int i = 0; i < 3; ++i) out.position[i] = a.position[i] + (b.position[i] - a.position[i]) * t;
    // Normalised lerp along the shorter arc: close enough to slerp at 20 Hz and never unstable.
    float dot = 0;
    for (int i = 0; i < 4; ++i) dot += a.rotation[i] * b.rotation[i];
    // A quaternion and its negative are the same rotation; flipping b when the dot product is
    // negative avoids turning the long way round.
    float sign = dot < 0 ? -1.0F : 1.0F;
    float len = 0;
    for (int i = 0; i < 4; ++i) {
        out.rotation[i] = a.rotation[i] + (sign * b.rotation[i] - a.rotation[i]) * t;
        len += out.rotation[i] * out.rotation[i];
    }
    len = std::sqrt(len);
    // Guards the division: a blend of almost no length has no direction, so b's rotation is taken
    // as it is.
    if (len > 1e-6F) {
        for (auto& c : out.rotation) c /= len;
    } else {
        out.rotation = b.rotation;
    }
    return out;
}

}  // namespace

// Splits at the last colon, so "[::1]:5055" gives host "::1" and port 5055. An empty host, an
// empty or non-numeric port and ports outside 1..65535 give nullopt.
std::optional<EnetRoomServiceConfig> parseRoomServer(const std::string& address) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return std::nullopt;
    std::string host = address.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) return std::nullopt;
    const std::string port = address.substr(colon + 1);
    // At most five digits keeps std::stol from overflowing; "99999" gets through here and is
    // refused by the range check.
    if (port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long p = std::stol(port);
    if (p < 1 || p > 65535) return std::nullopt;
    EnetRoomServiceConfig c;
    c.host = host;
    c.port = static_cast<std::uint16_t>(p);
    return c;
}

// The thread that owns the ENet host. Everything it shares with the game's thread sits behind one mutex,
// except the clock offset, which the game reads every frame.
class EnetRoomService::Network {
public:
    // A host that could not be made is not reported here: run() finds it missing and ends as a
    // lost connection.
    Network(const EnetRoomServiceConfig& config, std::string nickname, std::string version)
        : config_(config), nickname_(std::move(nickname)), version_(std::move(version)) {
        enet_initialize();
        host_ = enet_host_create(nullptr, 1, protocol::kChannelCount, 0, 0);
        if (host_) {
            host_->maximumPacketSize = 8 * 1024;
            host_->maximumWaitingData = 256 * 1024;
        }
        thread_ = std::thread([this] { run(); });
    }

    // The thread uses the host until it ends, so the join comes first. The goodbye in run() can
    // hold the caller for about 0.2 s.
    ~Network() {
        stop_ = true;
        thread_.join();
        if (host_) enet_host_destroy(host_);
    }

    // Only queues. run() picks it up on its next pass, and each pass waits for the network at most
    // 1 ms.
    void send(std::vector<std::uint8_t> bytes, bool reliable) {
        std::lock_guard lock(mutex_);
        out_.push_back({std::move(bytes), reliable});
    }
    // What arrived since the last call; an empty entry means the connection is lost for good.
    std::vector<std::vector<std::uint8_t>> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(in_, {});
    }
    // Used by the next hello(), for instance after a reconnect; telling the server now is the
    // caller's job.
    void setNickname(const std::string& n) {
        std::lock_guard lock(mutex_);
        nickname_ = n;
    }
    // While on, a dropped connection is retried with the session token instead of being given up.
    void setResume(bool on) { resume_ = on; }
    void redirect(const std::string& host, std::uint16_t port) {
        std::lock_guard lock(mutex_);
        redirectHost_ = host;
        redirectPort_ = port;
        redirectPending_ = true;
    }
    std::uint64_t token() const { return token_.load(); }
    bool clockKnown() const { return clockKnown_.load(); }
    double offset() const { return offset_.load(); }

private:
    struct Out {
        std::vector<std::uint8_t> bytes;
        bool reliable = true;
    };

    // The empty entry goes in behind the messages already received, so the game still gets those
    // before it learns of the loss. gone_ ends the loop in run().
    void lost() {
        std::lock_guard lock(mutex_);
        in_.emplace_back();
        gone_ = true;
    }

    // Only starts the handshake; true does not mean connected. up_ follows with ENet's connect
    // event, and a server that never answers shows up as a disconnect event.
    bool connectTo(const std::string& host, std::uint16_t port) {
        ENetAddress address{};
        if (enet_address_set_host(&address, host.c_str()) != 0) return false;
        address.port = port;
        peer_ = enet_host_connect(host_, &address, protocol::kChannelCount, 0);
        if (!peer_) return false;
        enet_peer_timeout(peer_, 0, config_.timeoutMs, config_.timeoutMs);
        up_ = false;
        return true;
    }

    // The first message on every new connection. A token of 0 asks for a fresh session, any other
    // claims the seat held under it.
    void hello() {
        protocol::Hello h;
        {
            std::lock_guard lock(mutex_);
            h.nickname = nickname_;
            h.gameVersion = version_;
        }
        h.token = resume_ ? token_.load() : 0;
        h.bot = config_.bot;
        h.noBots = config_.noBots;
        sendNow(protocol::encode(h), true);
    }

    void sendNow(const std::vector<std::uint8_t>& bytes, bool reliable) {
        // Without a connection the message is dropped; run() does the holding back before it gets
        // here.
        if (!peer_ || !up_) return;
        ENetPacket* p = enet_packet_create(
            bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        // ENet frees the packet only if it accepted it.
        if (p && enet_peer_send(peer_,
                                static_cast<enet_uint8>(reliable ? protocol::Channel::Reliable
                                                                 : protocol::Channel::Unreliable),
                                p) != 0)
            enet_packet_destroy(p);
    }

    void ping(double now) {
        // Sent unreliably, because a resent ping would measure the resending as well; a lost one
        // merely gives no sample.
        sendNow(protocol::encode(protocol::Ping{now}), false);
        lastPing_ = now;
        ++pings_;
    }

    // The offset from the round trips: the fastest ones say the most, a slow one was held up somewhere.
    void pong(const protocol::Pong& p, double now) {
        double rtt = now - p.clientTime;
        if (rtt < 0 || rtt > 5.0) return;
        // Assumes both ways took equally long. Sent at 100.000, stamped 500.030 by the server,
        // back at 100.040: the round trip is 0.040 and the offset 500.030 + 0.020 - 100.040 =
        // 400.010.
        samples_.push_back({rtt, p.serverTime + rtt / 2 - now});
        if (samples_.size() > kMaxSamples) samples_.pop_front();
        double minRtt = 1e9;
        for (const auto& s : samples_) minRtt = std::min(minRtt, s.first);
        // Takes the median offset of the samples within 0.2 ms of the fastest. The fastest itself
        // always qualifies, so the list is never empty.
        std::vector<double> good;
        for (const auto& s : samples_)
            if (s.first <= minRtt + 0.0002) good.push_back(s.second);
        std::nth_element(good.begin(), good.begin() + good.size() / 2, good.end());
        offset_ = good[good.size() / 2];
        clockKnown_ = true;
    }

    // Handles one datagram on the network thread: pongs end here, everything else that decodes is
    // passed on as raw bytes and decoded again by apply().
    void receive(const ENetPacket* packet, double now) {
        std::span<const std::uint8_t> bytes(packet->data, packet->dataLength);
        // The clock and the token are the network's own business; the rest goes to the game's thread.
        auto m = protocol::decode(bytes);
        if (!m) return;
        if (const auto* p = std::get_if<protocol::Pong>(&*m)) {
            pong(*p, now);
            return;
        }
        // The token is kept here for a reconnect, and the Welcome still goes on to the game's
        // thread.
        if (const auto* w = std::get_if<protocol::Welcome>(&*m)) token_ = w->token;
        std::lock_guard lock(mutex_);
        in_.emplace_back(bytes.begin(), bytes.end());
    }

    // The thread's loop: follow a redirect, retry a dropped connection, send what is queued, ping,
    // then handle events. It ends on stop_, after a goodbye, or on gone_.
    void run() {
        if (!host_ || !connectTo(config_.host, config_.port)) {
            lost();
            return;
        }
        double resumeUntil = 0;
        double retryAt = 0;
        while (!stop_ && !gone_) {
            double now = steadyNow();
            {
                std::unique_lock lock(mutex_);
                if (redirectPending_) {
                    redirectPending_ = false;
                    std::string h = redirectHost_;
                    // Released before the ENet calls, and because lost() takes the same mutex.
                    lock.unlock();
                    // Tells the old server at once and frees the host's only peer slot for the new
                    // connection.
                    if (peer_) enet_peer_disconnect_now(peer_, 0);
                    peer_ = nullptr;
                    if (!connectTo(h, redirectPort_)) {
                        lost();
                        break;
                    }
                }
            }
            // No peer at this point means a dropped connection is waiting for its next try.
            if (!peer_ && now >= retryAt) {
                // The hold has run out, or not even a handshake could be started: the connection
                // is lost for good.
                if (now > resumeUntil || !connectTo(config_.host, config_.port)) {
                    lost();
                    break;
                }
            }
            std::vector<Out> out;
            {
                std::lock_guard lock(mutex_);
                out.swap(out_);
            }
            for (auto& o : out) {
                // While disconnected only reliable messages are held; an unreliable one would be
                // out of date by the time it could go.
                if (up_) {
                    sendNow(o.bytes, o.reliable);
                } else if (o.reliable && held_.size() < kMaxQueuedReliable) {
                    held_.push_back(std::move(o.bytes));
                }
            }
            // Round trips come fast for the first ten seconds, while the estimate forms, then once a second.
            if (up_ && now - lastPing_ >= (pings_ < 200 ? 0.05 : 1.0)) ping(now);

            ENetEvent ev;
            // Waits up to 1 ms, which paces the loop and bounds how long a queued message sits.
            int got = enet_host_service(host_, &ev, 1);
            while (got > 0) {
                // Read afresh for each event, so the time spent on earlier ones does not count
                // into a pong's round trip.
                now = steadyNow();
                switch (ev.type) {
                    case ENET_EVENT_TYPE_CONNECT:
                        up_ = true;
                        // The hello goes ahead of the held messages, which follow in the order
                        // they were queued.
                        hello();
                        for (const auto& b : held_) sendNow(b, true);
                        held_.clear();
                        // Starts the clock estimate at once instead of on the next pass.
                        ping(now);
                        break;
                    case ENET_EVENT_TYPE_RECEIVE:
                        receive(ev.packet, now);
                        enet_packet_destroy(ev.packet);
                        break;
                    case ENET_EVENT_TYPE_DISCONNECT: {
                        // A failed retry also arrives as a disconnect. Only the drop of a live
                        // connection sets the deadline, otherwise every failure would push it
                        // further out. With a hold of 10 s, a drop at 100 gives tries until 110,
                        // each 0.25 s after the last failure.
                        bool wasUp = up_;
                        peer_ = nullptr;
                        up_ = false;
                        // A dropped seat comes back with its token, trying again until the hold runs out.
                        if (resume_ && token_ != 0) {
                            if (wasUp) resumeUntil = now + config_.resumeSeconds;
                            retryAt = now + 0.25;
                        } else {
                            lost();
                        }
                        break;
                    }
                    case ENET_EVENT_TYPE_NONE:
                        break;
                }
                // After a loss the remaining events are of no use, and the outer loop ends too.
                if (gone_) break;
                got = enet_host_check_events(host_, &ev);
            }
            enet_host_flush(host_);
        }
        if (peer_ && up_) {
            // A goodbye the server sees at once, so the seat is given up rather than held.
            enet_peer_disconnect(peer_, 0);
            ENetEvent ev;
            double until = steadyNow() + 0.2;
            // Waits up to 0.2 s for the server's answer. Packets that still come in must be freed,
            // though nobody reads them.
            while (steadyNow() < until && enet_host_service(host_, &ev, 10) >= 0) {
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            }
        }
    }

    EnetRoomServiceConfig config_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool up_ = false;
    // Reliable messages waiting for the connection, used by the network thread alone.
    std::vector<std::vector<std::uint8_t>> held_;
    std::deque<std::pair<double, double>> samples_;  // round trip, offset
    // Far in the past, so the first check finds a ping due.
    double lastPing_ = -1e9;
    int pings_ = 0;

    // Guards the nickname and the two queues, which both threads use.
    std::mutex mutex_;
    std::string nickname_;
    std::string version_;
    std::vector<Out> out_;
    std::vector<std::vector<std::uint8_t>> in_;
    std::string redirectHost_;
    std::uint16_t redirectPort_ = 0;
    bool redirectPending_ = false;

    // Atomics, so that either thread can read them without taking the mutex.
    std::atomic<bool> stop_{false};
    std::atomic<bool> gone_{false};
    std::atomic<bool> resume_{false};
    std::atomic<std::uint64_t> token_{0};
    std::atomic<double> offset_{0};
    std::atomic<bool> clockKnown_{false};
    // Declared last: members are initialised in this order, so everything run() uses exists before
    // the thread starts.
    std::thread thread_;
};

EnetRoomService::EnetRoomService(EnetRoomServiceConfig config) : config_(std::move(config)) {}

EnetRoomService::~EnetRoomService() {
    net_.reset();
}

// The name is kept in three places: here for new objects and the next connect, in Network for the
// next hello, and on the server if connected.
void EnetRoomService::setNickname(const std::string& nickname) {
    nickname_ = nickname;
    if (net_) net_->setNickname(nickname);
    if (connected_) send(protocol::encode(protocol::SetNickname{nickname}), true);
}

// Does nothing while a connection exists. The result arrives later through deliver(), as
// onConnectedToMaster or onDisconnected.
void EnetRoomService::connectUsingSettings() {
    if (net_) return;
    if (config_.prepare) {
        // Moved out of the config before it is called, so it runs at most once and the copy given
        // to Network does not carry it.
        auto prepare = std::move(config_.prepare);
        config_.prepare = nullptr;
        if (!prepare(config_)) {
            queue([](RoomListener& l) { l.onDisconnected(); });
            return;
        }
    }
    net_ = std::make_unique<Network>(config_, nickname_, gameVersion_);
}

// The network goes first, which sends the goodbye. The listeners then hear onLeftRoom, if there
// was a room, before onDisconnected.
void EnetRoomService::disconnect() {
    if (!net_) return;
    net_.reset();
    clearRoom(true);
    connected_ = false;
    queue([](RoomListener& l) { l.onDisconnected(); });
}

// Without a network the message is dropped silently, so callers need not check for one.
void EnetRoomService::send(const std::vector<std::uint8_t>& bytes, bool reliable) {
    if (net_) net_->send(bytes, reliable);
}

// Calls wait for deliver(), so a listener is never entered from inside a request made by the game.
void EnetRoomService::queue(std::function<void(RoomListener&)> call) {
    pending_.push_back(std::move(call));
}

// A refusal made here takes the same path as one from the server, so the game handles a single
// callback.
void EnetRoomService::joinRandomRoom(const RoomProperties& expected, int expectedMaxPlayers) {
    if (!connected_ || room_) {
        queue([](RoomListener& l) { l.onJoinRandomFailed(kErrorNotConnected, "not connected"); });
        return;
    }
    // Kept after sending, because a redirect repeats this request on another server with a ticket
    // filled in.
    pendingJoin_ =
        std::make_unique<protocol::JoinRandom>(protocol::JoinRandom{true, expected, expectedMaxPlayers, 0});
    send(protocol::encode(*pendingJoin_), true);
}

void EnetRoomService::joinRandomRoom() {
    if (!connected_ || room_) {
        queue([](RoomListener& l) { l.onJoinRandomFailed(kErrorNotConnected, "not connected"); });
        return;
    }
    // The same request without expected properties; a ticket of 0 claims no seat.
    pendingJoin_ = std::make_unique<protocol::JoinRandom>(protocol::JoinRandom{false, {}, 0, 0});
    send(protocol::encode(*pendingJoin_), true);
}

// Like the plain random join, but the ticket for a seat goes along from the start.
void EnetRoomService::joinSeat(std::uint64_t ticket) {
    if (!connected_ || room_) {
        queue([](RoomListener& l) { l.onJoinRandomFailed(kErrorNotConnected, "not connected"); });
        return;
    }
    pendingJoin_ = std::make_unique<protocol::JoinRandom>(protocol::JoinRandom{false, {}, 0, ticket});
    send(protocol::encode(*pendingJoin_), true);
}

void EnetRoomService::createRoom(const RoomOptions& options) {
    if (!connected_ || room_) {
        queue([](RoomListener& l) { l.onCreateRoomFailed(kErrorNotConnected, "not connected"); });
        return;
    }
    protocol::CreateRoom c;
    c.isVisible = options.isVisible;
    c.isOpen = options.isOpen;
    // Clamped before the narrowing, which would otherwise wrap: 300 becomes 255 rather than 44.
    c.maxPlayers = static_cast<std::uint8_t>(std::clamp(options.maxPlayers, 0, 255));
    c.properties = options.customProperties;
    send(protocol::encode(c), true);
}

// Only asks. The room stands until the server's LeftRoom comes back and clearRoom() runs.
void EnetRoomService::leaveRoom() {
    if (!room_) return;
    send(protocol::encode(protocol::LeaveRoom{}), true);
}

// The master and local flags are worked out on a copy at each call; the stored players carry
// false, so a master switch leaves nothing to update.
std::optional<RoomInfo> EnetRoomService::currentRoom() const {
    if (!room_) return std::nullopt;
    RoomInfo r = *room_;
    for (auto& p : r.players) {
        p.isMasterClient = p.actor == master_;
        p.isLocal = p.actor == me_;
    }
    return r;
}

// An actor not in the list still gives a player with its number and flags, but with an empty
// nickname.
NetPlayer EnetRoomService::playerOf(std::int32_t actor) const {
    if (room_)
        for (const auto& p : room_->players)
            if (p.actor == actor) return {p.actor, p.nickname, actor == master_, actor == me_};
    return {actor, "", actor == master_, actor == me_};
}

std::optional<NetPlayer> EnetRoomService::localPlayer() const {
    if (!room_) return std::nullopt;
    return playerOf(me_);
}

// The scene is loaded here in any case; the others are told only by the master, and only with
// scene syncing on.
void EnetRoomService::loadLevel(const std::string& scene) {
    queue([scene](RoomListener& l) { l.onLoadScene(scene); });
    if (room_ && autoSync_ && master_ == me_) send(protocol::encode(protocol::LoadLevel{scene}), true);
}

// Owner 0 marks a room object, which belongs to no player and is driven by whoever is master now.
bool EnetRoomService::drives(const Obj& o) const {
    return o.object.owner == 0 ? master_ == me_ : o.object.owner == me_;
}

// Adds the object here at once and tells the server after, so it can be used without waiting.
// Returns 0 when there is no room, the template key is empty or too long, or the ids are used up.
// No onObjectSpawned is queued for it: the caller already has the id.
std::uint32_t EnetRoomService::spawn(const std::string& templateKey, const NetPose& pose, std::uint8_t group,
                                     const NetValues& data, bool roomObject) {
    if (!room_ || templateKey.empty() || templateKey.size() > protocol::kMaxName) return 0;
    // Ids are not used again after a destroy, so the counter limits the objects spawned in one
    // stay in a room, not those alive together.
    if (++spawnCounter_ >= protocol::kIdsPerActor) return 0;
    Obj o;
    o.object.id = protocol::makeObjectId(me_, spawnCounter_);
    o.object.templateKey = templateKey;
    // A room object is numbered in this client's range but owned by nobody.
    o.object.owner = roomObject ? 0 : me_;
    o.object.pose = pose;
    o.object.group = group;
    o.object.data = data;
    o.object.ownerNickname = roomObject ? std::string() : nickname_;
    o.ownPose = pose;
    // The spawn pose counts as set, so sendOwned() sends it from its next round on.
    o.poseSet = true;
    protocol::Instantiate m;
    m.object = {o.object.id, templateKey, o.object.owner, toWire(pose), group, data, o.object.ownerNickname};
    m.roomObject = roomObject;
    send(protocol::encode(m), true);
    // Read before the object is moved into the map.
    std::uint32_t id = o.object.id;
    objects_.emplace(id, std::move(o));
    return id;
}

std::uint32_t EnetRoomService::instantiate(const std::string& templateKey, const NetPose& pose,
                                           std::uint8_t group, const NetValues& data) {
    return spawn(templateKey, pose, group, data, false);
}

std::uint32_t EnetRoomService::instantiateRoomObject(const std::string& templateKey, const NetPose& pose,
                                                     std::uint8_t group, const NetValues& data) {
    if (!isMasterClient()) return 0;
    return spawn(templateKey, pose, group, data, true);
}

void EnetRoomService::destroy(std::uint32_t id) {
    auto it = objects_.find(id);
    // Ids that are unknown or driven by someone else are ignored without a message.
    if (it == objects_.end() || !drives(it->second)) return;
    // Gone here at once. A Removed from the server then finds nothing to erase and queues no
    // callback.
    objects_.erase(it);
    send(protocol::encode(protocol::Destroy{id}), true);
}

std::vector<NetObject> EnetRoomService::objects() const {
    std::vector<NetObject> out;
    for (const auto& [id, o] : objects_) {
        NetObject n = o.object;
        // Worked out at each call, since a master switch changes it for room objects.
        n.isMine = drives(o);
        out.push_back(std::move(n));
    }
    return out;
}

void EnetRoomService::writeStream(std::uint32_t id, const NetValues& values) {
    auto it = objects_.find(id);
    if (it == objects_.end() || !drives(it->second)) return;
    // Compared before the new values overwrite the old; writing the same values again does not
    // mark the stream as changed.
    if (it->second.ownStream != values) it->second.streamDirty = true;
    it->second.ownStream = values;
}

void EnetRoomService::setPose(std::uint32_t id, const NetPose& pose) {
    auto it = objects_.find(id);
    if (it == objects_.end() || !drives(it->second)) return;
    it->second.ownPose = pose;
    it->second.poseSet = true;
}

// Where to draw an object now. A driven one is where the game put it; others are shown
// interpolationDelay in the past, so there is usually a newer sample to blend towards.
std::optional<NetPose> EnetRoomService::pose(std::uint32_t id) const {
    auto it = objects_.find(id);
    if (it == objects_.end()) return std::nullopt;
    const Obj& o = it->second;
    if (drives(o)) return o.ownPose;
    // Nothing received yet: the pose it was spawned with.
    if (o.samples.empty()) return o.object.pose;
    const double t = serverTime() - config_.interpolationDelay;
    const auto& s = o.samples;
    // Older than every sample kept, so it waits at the oldest.
    if (t <= s.front().time) return s.front().pose;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (t <= s[i].time) {
            double span = s[i].time - s[i - 1].time;
            // With a delay of 0.1 and a server time of 50.12, t is 50.02; between samples at 50.00
            // and 50.05 that gives f = 0.4.
            float f = span > 0 ? static_cast<float>((t - s[i - 1].time) / span) : 1.0F;
            return interpolate(s[i - 1].pose, s[i].pose, f);
        }
    }
    // Past the newest pose (a late or lost one): carry on along the last step for a little while.
    if (s.size() >= 2) {
        const Sample& a = s[s.size() - 2];
        const Sample& b = s.back();
        double span = b.time - a.time;
        // At most 0.25 s ahead. Samples at 50.00 and 50.05 with t = 50.10 give 0.05 ahead and a
        // factor of 2, one more step of the same size.
        double ahead = std::min(t - b.time, 0.25);
        // Steps of half a second or longer are not carried on; the object stays at its last pose.
        if (span > 0 && span < 0.5)
            return interpolate(a.pose, b.pose, static_cast<float>(1.0 + ahead / span));
    }
    return s.back().pose;
}

void EnetRoomService::raiseEvent(std::uint8_t code, const NetValues& payload, EventReceivers receivers,
                                 bool reliable) {
    if (!room_) return;
    protocol::RaiseEvent e;
    e.code = code;
    // Cast by number, so the two enums must keep the same values in the same order.
    e.receivers = static_cast<protocol::Receivers>(receivers);
    e.reliable = reliable;
    e.payload = payload;
    // The flag goes inside the message as well as choosing the channel of this client's own send.
    send(protocol::encode(e), reliable);
}

// Local steady time plus the estimated offset. The last offset is stored on each call, so it
// outlives the connection it came from.
double EnetRoomService::serverTime() const {
    // The last estimate stands while there is no connection, so the room's clock never jumps back.
    if (net_ && net_->clockKnown()) lastOffset_ = net_->offset();
    return steadyNow() + lastOffset_;
}

std::uint64_t EnetRoomService::sessionToken() const {
    return net_ ? net_->token() : 0;
}

// Null and listeners already added are ignored, so nobody is called twice for one event.
void EnetRoomService::addListener(RoomListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void EnetRoomService::removeListener(RoomListener* listener) {
    std::erase(listeners_, listener);
}

// Forgets everything tied to the room. Without a room it does nothing, so onLeftRoom is queued
// once for each room left.
void EnetRoomService::clearRoom(bool tell) {
    if (!room_) return;
    room_.reset();
    objects_.clear();
    me_ = master_ = 0;
    spawnCounter_ = 0;
    // With no seat to come back to, a later drop must end the connection instead of claiming the
    // seat with the token.
    if (net_) net_->setResume(false);
    if (tell) queue([](RoomListener& l) { l.onLeftRoom(); });
}

// Takes over the server's full picture of the room. On a fresh join everything here is replaced;
// after a reconnect into the same seat the old and new states are compared, and the listeners hear
// only the differences.
void EnetRoomService::applyRoomState(const protocol::RoomState& st) {
    // Must be worked out before room_ and me_ are overwritten below.
    const bool resumed = room_.has_value() && me_ == st.you;
    std::vector<NetPlayer> before = room_ ? room_->players : std::vector<NetPlayer>{};
    std::int32_t oldMaster = master_;
    RoomInfo info;
    info.name = st.name;
    info.maxPlayers = st.maxPlayers;
    info.customProperties = st.properties;
    for (const auto& p : st.players) info.players.push_back({p.actor, p.nickname, false, false});
    room_ = info;
    me_ = st.you;
    master_ = st.master;
    // From here on there is a seat worth coming back to.
    if (net_) net_->setResume(true);
    if (!resumed) {
        objects_.clear();
        spawnCounter_ = 0;
        // Queued ahead of the spawn calls below, so listeners know the room before its objects.
        queue([](RoomListener& l) { l.onJoinedRoom(); });
    } else {
        // Back after a dropped connection: tell what changed meanwhile.
        for (const auto& p : before) {
            bool still = std::any_of(st.players.begin(), st.players.end(),
                                     [&](const protocol::Player& q) { return q.actor == p.actor; });
            if (!still) queue([p](RoomListener& l) { l.onPlayerLeftRoom(p); });
        }
        for (const auto& p : st.players) {
            bool known = std::any_of(before.begin(), before.end(),
                                     [&](const NetPlayer& q) { return q.actor == p.actor; });
            if (!known)
                queue([np = NetPlayer{p.actor, p.nickname, false, false}](RoomListener& l) {
                    l.onPlayerEnteredRoom(np);
                });
        }
        for (auto it = objects_.begin(); it != objects_.end();) {
            bool still = std::any_of(st.objects.begin(), st.objects.end(),
                                     [&](const protocol::Object& o) { return o.id == it->first; });
            if (!still) {
                // Removed by the room while this client was away.
                queue([id = it->first](RoomListener& l) { l.onObjectRemoved(id); });
                it = objects_.erase(it);
            } else {
                ++it;
            }
        }
        if (oldMaster != master_) {
            queue([p = playerOf(master_)](RoomListener& l) { l.onMasterClientSwitched(p); });
        }
    }
    for (const auto& o : st.objects) {
        // Objects already known keep their samples, streams and own pose.
        if (objects_.count(o.id)) continue;
        Obj obj;
        obj.object = {o.id,    o.templateKey, o.owner,        false, fromWire(o.pose),
                      o.group, o.data,        o.ownerNickname};
        obj.ownPose = obj.object.pose;
        objects_.emplace(o.id, obj);
        NetObject n = obj.object;
        n.isMine = drives(obj);
        // Moves the counter past this client's objects in the state, so a new one cannot take a
        // used id: if the highest was number 7, the next spawn gets 8.
        if (n.owner == me_ && n.owner != 0)
            spawnCounter_ = std::max(spawnCounter_, o.id % protocol::kIdsPerActor);
        queue([n](RoomListener& l) { l.onObjectSpawned(n); });
    }
    if (resumed && oldMaster != master_) {
        // Room objects change hands for this client only if it gained or lost the master role; a
        // switch between two others is not reported.
        for (const auto& [id, o] : objects_)
            if (o.object.owner == 0 && (oldMaster == me_) != (master_ == me_))
                queue([id = id, mine = master_ == me_](RoomListener& l) { l.onOwnershipChanged(id, mine); });
    }
}

// Applies one message from the server to the local state on the game's thread and queues what the
// listeners should hear. Message types without a branch are ignored.
void EnetRoomService::apply(const std::vector<std::uint8_t>& bytes) {
    using namespace protocol;
    if (bytes.empty()) {  // the network gave up
        // The thread has already left its loop by itself, so this only joins it and frees the
        // host.
        net_.reset();
        clearRoom(true);
        connected_ = false;
        queue([](RoomListener& l) { l.onDisconnected(); });
        return;
    }
    auto decoded = decode(bytes);
    if (!decoded) return;  // a bad message from the server is ignored, never acted on
    // A batch carries several messages in one datagram: each is applied as if it had come alone.
    if (const auto* batch = std::get_if<Batch>(&*decoded)) {
        for (const auto& part : batch->parts) apply(std::vector<std::uint8_t>(part.begin(), part.end()));
        return;
    }
    std::visit(
        [this](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Welcome>) {
                playersOnline_ = m.playersOnline;
                bool wasConnected = connected_;
                connected_ = true;
                // The held seat was still there, so the room stands and no new connection is
                // announced.
                if (m.resumed) return;
                if (redirecting_) {
                    // The same request on the node that holds the room, with the seat it claimed there.
                    redirecting_ = false;
                    if (!pendingJoin_) return;
                    // The ticket came with the redirect; the rest of the request is as the game
                    // made it.
                    pendingJoin_->ticket = redirectTicket_;
                    send(encode(*pendingJoin_), true);
                    return;
                }
                if (room_) clearRoom(true);  // the held seat is gone: the room was left
                if (!wasConnected || !room_) queue([](RoomListener& l) { l.onConnectedToMaster(); });
            } else if constexpr (std::is_same_v<T, Redirect>) {
                auto target = parseRoomServer(m.address);
                // An address that cannot be used ends the search as if no room had been found.
                if (!target || !net_) {
                    queue([](RoomListener& l) { l.onJoinRandomFailed(32760, "no match found"); });
                    return;
                }
                // Set before the move, so the next Welcome repeats the join instead of announcing
                // a new connection.
                redirecting_ = true;
                redirectTicket_ = m.ticket;
                net_->redirect(target->host, target->port);
            } else if constexpr (std::is_same_v<T, Failed>) {
                int code = m.code;
                std::string msg = m.message;
                // Failures of other operations have no callback and are dropped.
                if (m.op == FailedOp::JoinRandom) {
                    queue([code, msg](RoomListener& l) { l.onJoinRandomFailed(code, msg); });
                } else if (m.op == FailedOp::CreateRoom) {
                    queue([code, msg](RoomListener& l) { l.onCreateRoomFailed(code, msg); });
                }
            } else if constexpr (std::is_same_v<T, RoomState>) {
                applyRoomState(m);
            } else if constexpr (std::is_same_v<T, PlayerEntered>) {
                if (!room_) return;
                // Added first, so playerOf() below finds the nickname.
                room_->players.push_back({m.player.actor, m.player.nickname, false, false});
                queue([p = playerOf(m.player.actor)](RoomListener& l) { l.onPlayerEnteredRoom(p); });
            } else if constexpr (std::is_same_v<T, PlayerLeft>) {
                if (!room_) return;
                // Taken before the player is erased, or the nickname would be lost to the
                // listeners.
                NetPlayer p = playerOf(m.actor);
                std::erase_if(room_->players, [&](const NetPlayer& q) { return q.actor == m.actor; });
                queue([p](RoomListener& l) { l.onPlayerLeftRoom(p); });
            } else if constexpr (std::is_same_v<T, MasterSwitched>) {
                if (!room_) return;
                bool wasMine = master_ == me_;
                master_ = m.actor;
                queue([p = playerOf(m.actor)](RoomListener& l) { l.onMasterClientSwitched(p); });
                bool mine = master_ == me_;
                // A switch between two other clients changes nothing about what this one drives.
                if (wasMine == mine) return;
                for (auto& [id, o] : objects_) {
                    if (o.object.owner != 0) continue;
                    if (mine) {
                        // Carry on from where the room saw it last.
                        if (auto p = pose(id)) o.ownPose = *p;
                        // Together with the cleared stream, this keeps sendOwned() silent about
                        // the object until the game sets a pose or writes a stream itself.
                        o.poseSet = false;
                        o.ownStream.clear();
                    }
                    o.samples.clear();
                    // Every client numbers its updates with its own counter, so the new driver's
                    // numbers must not be compared with the old one's.
                    o.havePoseSeq = o.haveStreamSeq = false;
                    queue([id = id, mine](RoomListener& l) { l.onOwnershipChanged(id, mine); });
                }
            } else if constexpr (std::is_same_v<T, LeftRoom>) {
                clearRoom(true);
            } else if constexpr (std::is_same_v<T, LoadScene>) {
                // Followed only in a room and with scene syncing on.
                if (room_ && autoSync_) queue([s = m.scene](RoomListener& l) { l.onLoadScene(s); });
            } else if constexpr (std::is_same_v<T, Spawned>) {
                // An id already known, such as this client's own spawn coming back, is left as it
                // is.
                if (!room_ || objects_.count(m.object.id)) return;
                const Object& o = m.object;
                Obj obj;
                obj.object = {o.id,    o.templateKey, o.owner,        false, fromWire(o.pose),
                              o.group, o.data,        o.ownerNickname};
                obj.ownPose = obj.object.pose;
                NetObject n = obj.object;
                n.isMine = drives(obj);
                objects_.emplace(o.id, std::move(obj));
                queue([n](RoomListener& l) { l.onObjectSpawned(n); });
            } else if constexpr (std::is_same_v<T, Removed>) {
                // erase() returns 0 for an object already gone, and then nobody is told again.
                if (objects_.erase(m.id)) queue([id = m.id](RoomListener& l) { l.onObjectRemoved(id); });
            } else if constexpr (std::is_same_v<T, Stream>) {
                auto it = objects_.find(m.id);
                // What this client drives is never overwritten by the server's copy of it.
                if (it == objects_.end() || drives(it->second)) return;
                Obj& o = it->second;
                // Unreliable messages can overtake each other; one that is not newer than the last
                // applied is dropped, a repeat included.
                if (o.haveStreamSeq && !newerSeq(m.seq, o.streamSeq)) return;
                o.streamSeq = m.seq;
                o.haveStreamSeq = true;
                queue([id = m.id, v = m.values](RoomListener& l) { l.onStream(id, v); });
            } else if constexpr (std::is_same_v<T, PoseUpdate>) {
                auto it = objects_.find(m.id);
                if (it == objects_.end() || drives(it->second)) return;
                Obj& o = it->second;
                if (o.havePoseSeq && !newerSeq(m.seq, o.poseSeq)) return;
                o.poseSeq = m.seq;
                o.havePoseSeq = true;
                // Keeps the sample times strictly rising, which the search in pose() relies on.
                if (!o.samples.empty() && m.time <= o.samples.back().time) return;
                o.samples.push_back({m.time, fromWire(m.pose)});
                // At 20 poses a second, 32 samples cover 1.6 seconds.
                if (o.samples.size() > 32) o.samples.pop_front();
            } else if constexpr (std::is_same_v<T, Event>) {
                queue([code = m.code, payload = m.payload, sender = m.sender](RoomListener& l) {
                    l.onEvent(code, payload, sender);
                });
            } else if constexpr (std::is_same_v<T, PlayerCount>) {
                playersOnline_ = m.playersOnline;
            }
        },
        *decoded);
}

// Sends the state of every driven object at most sendRate times a second: at 20, calls less than
// 0.05 s after the last round do nothing. Poses go out each round even when unchanged, so a lost
// one is made good by the next.
void EnetRoomService::sendOwned() {
    const double now = steadyNow();
    if (now - lastSendAt_ < 1.0 / config_.sendRate) return;
    lastSendAt_ = now;
    // One stamp for the whole round, so objects that move together are placed at the same moment
    // by the receivers. The sequence counter is shared as well; gaps in one object's numbers are
    // normal.
    const double t = serverTime();
    for (auto& [id, o] : objects_) {
        if (!drives(o)) continue;
        if (o.poseSet)
            send(protocol::encode(protocol::PoseWrite{id, ++sendSeq_, t, toWire(o.ownPose)}), false);
        // A stream goes when it changed, and again now and then in case the last one was lost.
        if (!o.ownStream.empty() && (o.streamDirty || now - o.streamSentAt >= 0.5)) {
            send(protocol::encode(protocol::StreamWrite{id, ++sendSeq_, o.ownStream}), false);
            // Cleared when sent, not when received: it is the repeat after 0.5 s that covers a
            // loss.
            o.streamDirty = false;
            o.streamSentAt = now;
        }
    }
}

// Call this regularly, for instance once a frame. Incoming messages are applied first, so the
// state is up to date when the driven objects are sent and before any listener runs. Returns the
// number of queued calls, however many listeners each one reached.
std::size_t EnetRoomService::deliver() {
    // take() hands over the list itself, so apply() may drop net_ halfway through the loop.
    if (net_)
        for (const auto& bytes : net_->take()) apply(bytes);
    if (room_) sendOwned();
    std::vector<std::function<void(RoomListener&)>> calls;
    // Swapped out first: what a listener queues during its call waits for the next deliver() and
    // cannot disturb this loop.
    calls.swap(pending_);
    for (const auto& call : calls) {
        // A copy, because a listener may add or remove listeners while it is called. The check
        // against the live list keeps one that was just removed from being called.
        std::vector<RoomListener*> now = listeners_;
        for (RoomListener* l : now)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
    }
    return calls.size();
}

}  // namespace platform
