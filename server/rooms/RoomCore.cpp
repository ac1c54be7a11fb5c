/*
 * Holds one node's rooms, players and networked objects and relays game messages among the
 * members. A Hello ties a peer to a session through a token, and receive() then routes that peer's
 * requests to handlers that check room, ownership and master rights before they change or
 * broadcast anything. A dropped player's session stays in its room with peer 0 until the token is
 * shown again or tick() finds the hold time over. There is no locking here, so messages, tick()
 * and pollDirectory() must come from one thread.
 */
#include "server/rooms/RoomCore.h"

#include <algorithm>
#include <chrono>

#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "protocol/Ids.h"
#include "server/rooms/RoomCoreParts.h"
#include "server/rooms/RoomDirectory.h"
#include "server/rooms/SecureRandom.h"

namespace server::rooms {

using namespace protocol;

RoomCore::RoomCore(RoomSink& sink, RoomCoreConfig config)
    : sink_(sink), config_(std::move(config)), log_(config_.log) {
    if (config_.tokenSeed != 0) tokens_.seed(config_.tokenSeed);
    // The default clock counts seconds from construction. The timers in this class compare
    // differences, so a supplied clock may start anywhere but must not run backwards.
    if (!config_.clock) {
        auto start = std::chrono::steady_clock::now();
        config_.clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
}

RoomCore::~RoomCore() = default;

double RoomCore::now() const {
    return config_.clock();
}

std::uint64_t RoomCore::newToken() {
    // A token gives its seat back to whoever shows it, so it comes from the kernel's secure source; only
    // tests ask for a repeatable sequence.
    if (config_.tokenSeed != 0) return tokens_();
    return secureRandom64();
}

int RoomCore::playersOnlineTotal() const {
    // This node's own players are passed in because the directory adds them to the count it has
    // for the other nodes.
    return directory_ ? directory_->playersOnline(playersOnline()) : playersOnline();
}

int RoomCore::heldSeats() const {
    // Peer 0 marks a player who dropped while in a room; disconnected() erases a session outside a
    // room at once, so it is never counted here.
    return static_cast<int>(
        std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s.second->peer == 0; }));
}

// Null for an unknown peer and for one that has connected but not yet said hello, whose token is
// still 0.
RoomCore::Session* RoomCore::sessionOf(PeerId peer) {
    auto p = peers_.find(peer);
    if (p == peers_.end() || p->second == 0) return nullptr;
    auto s = sessions_.find(p->second);
    return s == sessions_.end() ? nullptr : s->second.get();
}

void RoomCore::connected(PeerId peer) {
    peers_[peer] = 0;
}

void RoomCore::disconnected(PeerId peer) {
    due_.erase(peer);
    auto p = peers_.find(peer);
    if (p == peers_.end()) return;
    std::uint64_t token = p->second;
    peers_.erase(p);
    auto s = sessions_.find(token);
    if (s == sessions_.end()) return;
    Session& session = *s->second;
    if (session.peer != peer) return;
    session.due = nullptr;
    auto r = rooms_.find(session.room);
    // Outside a room there is no seat to keep, so the session goes and its token can no longer be
    // resumed.
    if (r == rooms_.end()) {
        sessions_.erase(s);
        return;
    }
    // The seat waits; a master that drops hands its duties on so the room's world keeps running.
    session.peer = 0;
    session.droppedAt = now();
    // If nobody else can take over, the dropped master keeps the role and still has it on return.
    if (r->second->master == session.actor) handOver(*r->second, session.actor);
}

void RoomCore::receive(PeerId peer, const Message& message) {
    if (const auto* h = std::get_if<Hello>(&message)) {
        hello(peer, *h);
        return;
    }
    // Answered before the session lookup, so a peer can ping without having said hello.
    if (const auto* p = std::get_if<Ping>(&message)) {
        sendTo(peer, Pong{p->clientTime, now()});
        return;
    }
    Session* s = sessionOf(peer);
    if (!s) {
        refuse(stats_.refusedRequests, peer, nullptr, "a request before its hello");
        return;
    }
    // The branch is chosen by message type at compile time, and a type without one is refused by
    // the last. A session may be outside any room, so the room handlers check that themselves.
    std::visit(
        [this, s](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, SetNickname>) {
                // Nothing is broadcast: the new name appears in room states, entries and spawns
                // sent from now on.
                s->nickname = m.nickname;
            } else if constexpr (std::is_same_v<T, JoinRandom>) {
                joinRandom(*s, m);
            } else if constexpr (std::is_same_v<T, CreateRoom>) {
                createRoom(*s, m);
            } else if constexpr (std::is_same_v<T, LeaveRoom>) {
                leave(*s, true);
            } else if constexpr (std::is_same_v<T, LoadLevel>) {
                loadLevel(*s, m);
            } else if constexpr (std::is_same_v<T, Instantiate>) {
                instantiate(*s, m);
            } else if constexpr (std::is_same_v<T, Destroy>) {
                destroy(*s, m);
            } else if constexpr (std::is_same_v<T, StreamWrite>) {
                streamWrite(*s, m);
            } else if constexpr (std::is_same_v<T, PoseWrite>) {
                poseWrite(*s, m);
            } else if constexpr (std::is_same_v<T, RaiseEvent>) {
                raiseEvent(*s, m);
            } else {
                refuse(stats_.refusedRequests, s->peer, s, "a server's message");
            }
        },
        message);
}

void RoomCore::hello(PeerId peer, const Hello& m) {
    auto p = peers_.find(peer);
    if (p == peers_.end()) return;
    if (p->second != 0) {
        refuse(stats_.refusedRequests, peer, nullptr, "a second hello");
        return;
    }
    if (m.gameVersion != kGameVersion) {
        failed(peer, FailedOp::Hello, kErrorGameVersion,
               "game version " + m.gameVersion + " is not served here");
        sink_.disconnect(peer);
        return;
    }
    if (m.token != 0) {
        auto s = sessions_.find(m.token);
        // A token resumes only a seat that is in a room and has no connection. One that is
        // unknown, expired or still in use does not fail the hello; the peer gets a fresh session
        // below.
        if (s != sessions_.end() && s->second->peer == 0 && s->second->room != 0) {
            Session& session = *s->second;
            session.peer = peer;
            p->second = session.token;
            sendTo(peer, Welcome{session.token, playersOnlineTotal(), true});
            // The whole state is sent again because the player missed everything since the drop.
            // The others get no PlayerEntered, since they were never told that this actor left.
            sendState(session, *rooms_.at(session.room));
            return;
        }
    }
    auto session = std::make_unique<Session>();
    do {
        // Zero is drawn again because it means "no hello yet" in peers_ and "nothing to resume" in
        // a Hello.
        session->token = newToken();
    } while (session->token == 0 || sessions_.count(session->token));
    session->nickname = m.nickname;
    session->bot = m.bot;
    session->noBots = m.noBots;
    session->peer = peer;
    p->second = session->token;
    std::uint64_t token = session->token;
    sessions_.emplace(token, std::move(session));
    const int count = playersOnlineTotal();
    sendTo(peer, Welcome{token, count, false});
    // Everyone else heard an older count: the next tick tells them all this one.
    if (count != lastCountSent_) lastCountSent_ = -1;
}

// Counts the refusal even when logging is off and sends the peer nothing; failed() is the one that
// answers. The nickname is text chosen by the client, so it is escaped before it enters the log
// line.
void RoomCore::refuse(std::uint64_t& counter, PeerId peer, const Session* s, const char* what) {
    ++counter;
    if (!log_.enabled()) return;
    std::string line = "refused " + std::string(what) + " from peer " + std::to_string(peer);
    if (s) line += " \"" + escapeForLog(s->nickname) + "\"";
    log_.line(now(), line);
}

void RoomCore::failed(PeerId peer, FailedOp op, std::int32_t code, const std::string& message) {
    sendTo(peer, Failed{op, code, message});
}

std::int32_t RoomCore::Room::newActor() {
    // Object ids hold the actor in their top bits, so numbers stop at kMaxActor; past it the lowest free
    // one is taken again, as late as possible so that a number comes back long after its old player left.
    auto used = [this](std::int32_t a) { return member(a) != nullptr; };
    if (nextActor <= kMaxActor && !used(nextActor)) return nextActor++;
    // With members 1 and 3 left and nextActor past kMaxActor, this returns 2. Zero comes back only
    // when each number is taken.
    for (std::int32_t a = 1; a <= kMaxActor; ++a)
        if (!used(a)) return a;
    return 0;
}

// The order matters: the member is listed and, if first, made master before sendState(), so the
// newcomer finds itself and a valid master in its state. The room keeps a raw pointer to the
// session, so a session must leave its room before it is destroyed.
void RoomCore::enter(Session& s, Room& room) {
    std::int32_t actor = room.newActor();
    room.members.push_back({actor, &s});
    s.room = room.key;
    s.in = &room;
    s.actor = actor;
    if (room.master == 0) room.master = actor;
    sendState(s, room);
    broadcast(room, PlayerEntered{{actor, s.nickname}}, actor);
}

void RoomCore::sendState(Session& s, Room& room) {
    RoomState st;
    st.name = room.name;
    st.maxPlayers = static_cast<std::uint8_t>(room.maxPlayers);
    st.properties = room.properties;
    for (const auto& m : room.members) st.players.push_back({m.actor, m.session->nickname});
    st.master = room.master;
    st.you = s.actor;
    st.scene = room.scene;
    // The room without objects always fits (16 players, properties and names at their limits make
    // about 3.4 KB); objects go in while the state still fits, the player's own first, and whatever is
    // left follows at once as spawns on the same ordered channel.
    std::vector<const Object*> order;
    // The two loops split the objects with no overlap. Owner 0 marks a room object, so an actor of
    // 0 must not count as its owner.
    for (const auto& [id, o] : room.objects)
        if (o.owner == s.actor && s.actor != 0) order.push_back(&o);
    for (const auto& [id, o] : room.objects)
        if (o.owner != s.actor || s.actor == 0) order.push_back(&o);
    std::size_t size = encodedSize(st);
    std::size_t inState = 0;
    for (const Object* o : order) {
        const std::size_t add = encodedSize(*o);
        // Stops at the first object that does not fit, even if a smaller one might, so inState
        // cuts the list at a single point.
        if (size + add > kMaxMessageBytes || st.objects.size() >= kMaxObjects) break;
        st.objects.push_back(*o);
        size += add;
        ++inState;
    }
    sendTo(s.peer, st);
    // With five objects of which three fitted, inState is 3 and the objects at 3 and 4 go out
    // here.
    for (std::size_t i = inState; i < order.size(); ++i) sendTo(s.peer, Spawned{*order[i]});
}

// Ends a membership but not the session: the caller still owns `s` and can let it join again or
// erase it. The room itself may be gone on return, so references to it must not be used
// afterwards.
void RoomCore::leave(Session& s, bool tellLeaver) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end()) {
        if (tellLeaver) refuse(stats_.refusedRequests, s.peer, &s, "a leave outside a room");
        return;
    }
    Room& room = *r->second;
    // Saved now because removeMember() sets s.actor to 0 and the master check below needs the old
    // number.
    const std::int32_t actor = s.actor;
    const bool wasBot = s.bot;
    removeMember(room, s, tellLeaver);
    // Bots are there for players to fly against: they go with the last one.
    if (!wasBot && room.humans() == 0) {
        // Collected first because removeMember() erases from room.members, which would break a
        // loop over it.
        std::vector<Session*> bots;
        for (const auto& m : room.members) bots.push_back(m.session);
        for (Session* b : bots) removeMember(room, *b, true);
    }
    // Done after the bots have gone, so the role never passes to one about to be removed. In an
    // empty room it finds nobody and changes nothing.
    if (room.master == actor) handOver(room, actor);
    if (room.members.empty()) {
        // The directory is told first, as room.name dies with the erase.
        if (directory_) directory_->roomRemoved(room.name);
        rooms_.erase(r);
    } else if (directory_) {
        // One seat is freed here, not several: when bots leave with the last player, the room is
        // empty and takes the other branch.
        directory_->seatFreed(room.name);
    }
}

// Takes the member and its objects out but leaves the master role, the directory and an empty room
// to leave().
void RoomCore::removeMember(Room& room, Session& s, bool tellLeaver) {
    std::int32_t actor = s.actor;
    std::erase_if(room.members, [actor](const Room::Member& m) { return m.actor == actor; });
    s.room = 0;
    s.in = nullptr;
    s.actor = 0;
    // A held seat that ran out has no peer to tell.
    if (tellLeaver && s.peer != 0) sendTo(s.peer, LeftRoom{});
    // The leaver's objects go everywhere; the room's stay.
    for (auto it = room.objects.begin(); it != room.objects.end();) {
        if (it->second.owner == actor) {
            // Actor 0 excludes nobody. The leaver is already off the member list.
            broadcast(room, Removed{it->first}, 0);
            // An id can return once its actor number is reused, so the sequence kept under it must
            // go as well.
            room.streamSeq.erase(it->first);
            it = room.objects.erase(it);
        } else {
            ++it;
        }
    }
    broadcast(room, PlayerLeft{actor}, 0);
}

void RoomCore::handOver(Room& room, std::int32_t leaving) {
    // The longest-present player still connected; a held one only when nobody else is left; a bot only
    // when no player is in the room at all.
    std::int32_t next = 0;
    int best = 0;
    const bool players = room.humans() > 0;  // the leaving one too while it holds its seat
    for (const auto& m : room.members) {
        if (m.actor == leaving || (m.session->bot && players)) continue;
        // Connected players rank 3, held ones 2 and bots 1. Members stand in order of entry and
        // only a higher rank replaces the choice, so held, connected, connected gives 2, 3, 3 and
        // picks the second.
        const int rank = m.session->bot ? 1 : m.session->peer != 0 ? 3 : 2;
        if (rank > best) {
            best = rank;
            next = m.actor;
        }
    }
    // Without a candidate the room keeps its present master, and no switch is announced.
    if (next == 0 || next == room.master) return;
    room.master = next;
    broadcast(room, MasterSwitched{next}, 0);
}

void RoomCore::loadLevel(Session& s, const LoadLevel& m) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end() || r->second->master != s.actor) {
        refuse(stats_.refusedRequests, s.peer, &s, "a scene load from a member who is not the master");
        return;
    }
    // Stored as well as broadcast, so that whoever enters or resumes later gets the scene in the
    // room state.
    r->second->scene = m.scene;
    broadcast(*r->second, LoadScene{m.scene}, s.actor);
}

// A room object (owner 0) obeys whoever is master now, so a handover moves control without
// touching the objects. A player's object obeys its owner alone, not even the master. An unknown
// id is driven by nobody.
bool RoomCore::drives(const Session& s, const Room& room, std::uint32_t id) const {
    auto it = room.objects.find(id);
    if (it == room.objects.end()) return false;
    return it->second.owner == 0 ? room.master == s.actor : it->second.owner == s.actor;
}

void RoomCore::instantiate(Session& s, const Instantiate& m) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end()) {
        refuse(stats_.refusedRequests, s.peer, &s, "a spawn outside a room");
        return;
    }
    Room& room = *r->second;
    const std::uint32_t id = m.object.id;
    // The actor part of the id must be the sender's even for a room object, so clients can pick
    // ids on their own without colliding. A room object also needs the sender to be master.
    bool ok = actorOfObjectId(id) == s.actor && id % kIdsPerActor != 0 && !m.object.templateKey.empty() &&
              !room.objects.count(id) && room.objects.size() < config_.maxObjectsPerRoom &&
              (!m.roomObject || room.master == s.actor);
    if (!ok) {
        refuse(stats_.refusedRequests, s.peer, &s,
               "a spawn with a foreign or taken id, or over the room's objects");
        return;
    }
    Object o = m.object;
    // Owner and nickname are set here, over whatever the request carried, because drives() relies
    // on the owner.
    o.owner = m.roomObject ? 0 : s.actor;
    o.ownerNickname = m.roomObject ? std::string() : s.nickname;
    // The owner's name makes the spawn larger than the request: one the members could not decode is
    // refused here.
    auto bytes = encode(Spawned{o});
    if (bytes.size() > kMaxMessageBytes) {
        refuse(stats_.refusedRequests, s.peer, &s, "a spawn too large to pass on");
        return;
    }
    // Stored only after the size check, so sendState() can later pass the object on as a Spawned
    // of its own.
    room.objects.emplace(id, o);
    broadcastBytes(room, bytes, s.actor, Channel::Reliable);
}

void RoomCore::destroy(Session& s, const Destroy& m) {
    auto r = rooms_.find(s.room);
    // drives() fails for an id that is already gone, so a repeated removal is refused and counted.
    if (r == rooms_.end() || !drives(s, *r->second, m.id)) {
        refuse(stats_.refusedRequests, s.peer, &s, "a removal of an object it does not drive");
        return;
    }
    r->second->objects.erase(m.id);
    r->second->streamSeq.erase(m.id);
    broadcast(*r->second, Removed{m.id}, s.actor);
}

void RoomCore::streamWrite(Session& s, const StreamWrite& m) {
    // s.in is set by enter() and cleared by removeMember(), which saves a search of rooms_ for
    // each stream.
    if (!s.in || !drives(s, *s.in, m.id)) {
        refuse(stats_.refusedStreams, s.peer, &s, "a stream of an object it does not drive");
        return;
    }
    ++stats_.relayed;
    relay(*s.in, Stream{m.id, m.seq, m.values}, s.actor);
}

void RoomCore::poseWrite(Session& s, const PoseWrite& m) {
    // The same right and the same counters as streamWrite(); a pose also carries its sender's
    // time.
    if (!s.in || !drives(s, *s.in, m.id)) {
        refuse(stats_.refusedStreams, s.peer, &s, "a pose of an object it does not drive");
        return;
    }
    ++stats_.relayed;
    relay(*s.in, PoseUpdate{m.id, m.seq, m.time, m.pose}, s.actor);
}

void RoomCore::raiseEvent(Session& s, const RaiseEvent& m) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end()) {
        refuse(stats_.refusedRequests, s.peer, &s, "an event outside a room");
        return;
    }
    Room& room = *r->second;
    // Checked on the server against the current master, so a member that lost the role can no
    // longer raise world events.
    if (isWorldEvent(m.code) && room.master != s.actor) {
        refuse(stats_.refusedEvents, s.peer, &s, "a world event from a member who is not the master");
        return;
    }
    // The sender's number makes the event a little larger than the request.
    auto bytes = encode(Event{m.code, s.actor, m.payload});
    if (bytes.size() > kMaxMessageBytes) {
        refuse(stats_.refusedRequests, s.peer, &s, "an event too large to pass on");
        return;
    }
    ++stats_.relayed;
    Channel ch = m.reliable ? Channel::Reliable : Channel::Unreliable;
    switch (m.receivers) {
        case Receivers::Others:
            broadcastBytes(room, bytes, s.actor, ch);
            break;
        case Receivers::All:
            // Excluding actor 0 excludes nobody, as numbers start at 1, so the sender gets its own
            // event back.
            broadcastBytes(room, bytes, 0, ch);
            break;
        case Receivers::MasterClient: {
            Room::Member* master = room.member(room.master);
            // A master whose seat is held has no peer, and the event then goes to nobody. A master
            // that sends to the master hears itself.
            if (master && master->session->peer != 0) {
                PeerId to = master->session->peer;
                sink_.send(std::span<const PeerId>(&to, 1), ch, bytes);
            }
            break;
        }
    }
}

void RoomCore::pollDirectory() {
    if (directory_) directory_->poll();
}

void RoomCore::tick() {
    const double t = now();
    // Gathered first because erasing from sessions_ inside the loop would break it. leave() erases
    // no session, so the pointers stay valid.
    std::vector<Session*> expired;
    for (auto& [token, s] : sessions_)
        if (s->peer == 0 && t - s->droppedAt >= config_.seatHoldSeconds) expired.push_back(s.get());
    for (Session* s : expired) {
        // leave() must come before the erase, since the room's member list points at the session.
        // With a hold of 30 s, a player dropped at 100 goes on the first tick at 130 or later.
        leave(*s, false);
        sessions_.erase(s->token);
    }
    if (config_.botsPerRoom > 0) callBots(t);
    // renewSeconds has to stay well below the directory's lease (3000 ms by default in
    // RedisDirectoryConfig), or this node would seem gone between two renewals.
    if (directory_ && t - lastRenewAt_ >= config_.renewSeconds) {
        lastRenewAt_ = t;
        directory_->renew(playersOnline());
    }
    // The count is news when it changed, at most once a second.
    int count = playersOnlineTotal();
    // hello() sets lastCountSent_ to -1, which no count equals, to force a send. After one at 10.0
    // a change at 10.4 waits for the first tick at 11.0 or later.
    if (count != lastCountSent_ && t - lastCountAt_ >= 1.0) {
        lastCountSent_ = count;
        lastCountAt_ = t;
        scratch_.clear();
        // Peers that have not said hello still have token 0 and are passed over.
        for (const auto& [peer, token] : peers_)
            if (token != 0) scratch_.push_back(peer);
        if (!scratch_.empty()) sink_.send(scratch_, Channel::Reliable, encode(PlayerCount{count}));
    }
}

// The views are copies, so they stay usable after a room changes or closes, but do not follow it.
std::vector<RoomCore::RoomView> RoomCore::rooms() const {
    std::vector<RoomView> out;
    for (const auto& [key, room] : rooms_) {
        RoomView v;
        v.name = room->name;
        for (const auto& m : room->members) v.players.push_back({m.actor, m.session->nickname});
        v.master = room->master;
        for (const auto& [id, o] : room->objects) v.objects.push_back(o);
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace server::rooms
