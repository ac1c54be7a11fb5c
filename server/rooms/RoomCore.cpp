#include "server/rooms/RoomCore.h"

#include <algorithm>
#include <chrono>

#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "protocol/Ids.h"
#include "server/rooms/RoomDirectory.h"
#include "server/rooms/SecureRandom.h"

namespace server::rooms {

using namespace protocol;

namespace {
// How long a seat waits for the bot called to it.
constexpr double kBotTicketSeconds = 10.0;
}  // namespace

struct RoomCore::Session {
    std::uint64_t token = 0;
    std::string nickname;
    PeerId peer = 0;  // 0 while the connection is gone and the seat held
    double droppedAt = 0;
    std::uint64_t room = 0;
    std::int32_t actor = 0;
    bool bot = false;
    bool noBots = false;
    bool waiting = false;  // for the directory's answer to a join
};

struct RoomCore::Room {
    std::uint64_t key = 0;
    std::string name;
    int maxPlayers = 5;
    bool isVisible = true;
    bool isOpen = true;
    Properties properties;
    struct Member {
        std::int32_t actor = 0;
        Session* session = nullptr;
    };
    std::vector<Member> members;  // in the order they entered: the first is the longest present
    std::int32_t master = 0;
    std::int32_t nextActor = 1;
    std::map<std::uint32_t, Object> objects;
    std::map<std::uint32_t, std::uint32_t> streamSeq;
    std::string scene;
    double shortSince = -1;  // since when the room has wanted bots, -1 while it does not

    int humans() const {
        return static_cast<int>(
            std::count_if(members.begin(), members.end(), [](const Member& m) { return !m.session->bot; }));
    }
    Member* member(std::int32_t actor) {
        for (auto& m : members)
            if (m.actor == actor) return &m;
        return nullptr;
    }
    std::int32_t newActor();
};

RoomCore::RoomCore(RoomSink& sink, RoomCoreConfig config)
    : sink_(sink), config_(std::move(config)), log_(config_.log) {
    if (config_.tokenSeed != 0) tokens_.seed(config_.tokenSeed);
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
    return directory_ ? directory_->playersOnline(playersOnline()) : playersOnline();
}

int RoomCore::heldSeats() const {
    return static_cast<int>(
        std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s.second->peer == 0; }));
}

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
    auto r = rooms_.find(session.room);
    if (r == rooms_.end()) {
        sessions_.erase(s);
        return;
    }
    // The seat waits; a master that drops hands its duties on so the room's world keeps running.
    session.peer = 0;
    session.droppedAt = now();
    if (r->second->master == session.actor) handOver(*r->second, session.actor);
}

void RoomCore::receive(PeerId peer, const Message& message) {
    if (const auto* h = std::get_if<Hello>(&message)) {
        hello(peer, *h);
        return;
    }
    if (const auto* p = std::get_if<Ping>(&message)) {
        sendTo(peer, Pong{p->clientTime, now()});
        return;
    }
    Session* s = sessionOf(peer);
    if (!s) {
        refuse(stats_.refusedRequests, peer, nullptr, "a request before its hello");
        return;
    }
    std::visit(
        [this, s](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, SetNickname>) {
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
        if (s != sessions_.end() && s->second->peer == 0 && s->second->room != 0) {
            Session& session = *s->second;
            session.peer = peer;
            p->second = session.token;
            sendTo(peer, Welcome{session.token, playersOnlineTotal(), true});
            sendState(session, *rooms_.at(session.room));
            return;
        }
    }
    auto session = std::make_unique<Session>();
    do {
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

void RoomCore::joinRandom(Session& s, const JoinRandom& m) {
    if (s.room != 0 || s.waiting) {
        failed(s.peer, FailedOp::JoinRandom, kErrorAlreadyInRoom, "already in a room");
        return;
    }
    // A bot pilot sent to a room that asked for one.
    if (s.bot) {
        auto seat = botSeats_.find(m.ticket);
        if (seat != botSeats_.end()) {
            auto r = rooms_.find(seat->second.room);
            botSeats_.erase(seat);
            // With several nodes the seat is counted in the directory like a player's.
            if (r != rooms_.end() && static_cast<int>(r->second->members.size()) < r->second->maxPlayers &&
                r->second->humans() > 0 && (!directory_ || directory_->claimLocal(r->second->name))) {
                enter(s, *r->second);
                return;
            }
        }
        failed(s.peer, FailedOp::JoinRandom, kErrorNoMatch, "no room wants a bot");
        return;
    }
    // Sent here by another node with a seat it claimed there: the promise is spent, then the seat taken.
    if (m.ticket != 0 && directory_) {
        s.waiting = true;
        directory_->takeTicket(m.ticket, [this, token = s.token, m](std::optional<std::string> name) {
            Session* w = waitingSession(token);
            if (!w) {
                if (name) directory_->seatFreed(*name);
                return;
            }
            if (name) {
                for (auto& [key, room] : rooms_) {
                    if (room->name == *name && static_cast<int>(room->members.size()) < room->maxPlayers) {
                        enter(*w, *room);
                        return;
                    }
                }
                directory_->seatFreed(*name);
            }
            matchmake(*w, m);
        });
        return;
    }
    matchmake(s, m);
}

RoomCore::Session* RoomCore::waitingSession(std::uint64_t token) {
    // The answer of a directory comes later; the player may have gone or been seated meanwhile.
    auto it = sessions_.find(token);
    if (it == sessions_.end() || !it->second->waiting) return nullptr;
    it->second->waiting = false;
    Session* s = it->second.get();
    return s->peer != 0 && s->room == 0 ? s : nullptr;
}

void RoomCore::matchmake(Session& s, const JoinRandom& m) {
    // The fullest open room that matches, the oldest on a tie: players meet sooner that way.
    std::vector<Room*> candidates;
    for (auto& entry : rooms_) {
        Room* room = entry.second.get();
        if (!room->isVisible || !room->isOpen || static_cast<int>(room->members.size()) >= room->maxPlayers)
            continue;
        if (m.filtered) {
            if (m.expectedMaxPlayers != 0 && m.expectedMaxPlayers != room->maxPlayers) continue;
            bool match = std::all_of(m.expected.begin(), m.expected.end(), [&](const auto& kv) {
                auto it = room->properties.find(kv.first);
                return it != room->properties.end() && it->second == kv.second;
            });
            if (!match) continue;
        }
        candidates.push_back(room);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Room* a, const Room* b) { return a->members.size() > b->members.size(); });
    for (Room* room : candidates) {
        // With several nodes a seat here may be promised to a player on its way from another one.
        if (directory_ && !directory_->claimLocal(room->name)) continue;
        enter(s, *room);
        return;
    }
    if (directory_) {
        s.waiting = true;
        directory_->claimRemote(m, [this, token = s.token](std::optional<RemoteSeat> seat) {
            Session* w = waitingSession(token);
            if (!w) return;  // an unused promise lapses on its own
            if (seat)
                sendTo(w->peer, Redirect{seat->address, seat->ticket});
            else
                failed(w->peer, FailedOp::JoinRandom, kErrorNoMatch, "no match found");
        });
        return;
    }
    failed(s.peer, FailedOp::JoinRandom, kErrorNoMatch, "no match found");
}

void RoomCore::createRoom(Session& s, const CreateRoom& m) {
    if (s.room != 0 || s.waiting) {
        failed(s.peer, FailedOp::CreateRoom, kErrorAlreadyInRoom, "already in a room");
        return;
    }
    // A bot pilot flies where it is called, in a room of players.
    if (s.bot) {
        failed(s.peer, FailedOp::CreateRoom, kErrorBadOptions, "a bot does not make rooms");
        return;
    }
    if (m.maxPlayers < 1 || m.maxPlayers > kMaxPlayers) {
        failed(s.peer, FailedOp::CreateRoom, kErrorBadOptions, "a room holds 1 to 16 players");
        return;
    }
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms) {
        failed(s.peer, FailedOp::CreateRoom, kErrorTooManyRooms, "this server is full");
        return;
    }
    auto room = std::make_unique<Room>();
    room->key = nextRoom_++;
    // Unique across nodes too: the token's bits make it so without asking anyone.
    room->name = "room-" + std::to_string(room->key) + "-" + std::to_string(newToken() % 1000000);
    room->maxPlayers = m.maxPlayers;
    room->isVisible = m.isVisible;
    room->isOpen = m.isOpen;
    room->properties = m.properties;
    Room& r = *room;
    rooms_.emplace(r.key, std::move(room));
    if (directory_) directory_->roomOpened({r.name, r.maxPlayers, r.isVisible && r.isOpen, r.properties});
    enter(s, r);
}

std::int32_t RoomCore::Room::newActor() {
    // Object ids hold the actor in their top bits, so numbers stop at kMaxActor; past it the lowest free
    // one is taken again, as late as possible so that a number comes back long after its old player left.
    auto used = [this](std::int32_t a) { return member(a) != nullptr; };
    if (nextActor <= kMaxActor && !used(nextActor)) return nextActor++;
    for (std::int32_t a = 1; a <= kMaxActor; ++a)
        if (!used(a)) return a;
    return 0;
}

void RoomCore::enter(Session& s, Room& room) {
    std::int32_t actor = room.newActor();
    room.members.push_back({actor, &s});
    s.room = room.key;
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
    for (const auto& [id, o] : room.objects)
        if (o.owner == s.actor && s.actor != 0) order.push_back(&o);
    for (const auto& [id, o] : room.objects)
        if (o.owner != s.actor || s.actor == 0) order.push_back(&o);
    std::size_t size = encodedSize(st);
    std::size_t inState = 0;
    for (const Object* o : order) {
        const std::size_t add = encodedSize(*o);
        if (size + add > kMaxMessageBytes || st.objects.size() >= kMaxObjects) break;
        st.objects.push_back(*o);
        size += add;
        ++inState;
    }
    sendTo(s.peer, st);
    for (std::size_t i = inState; i < order.size(); ++i) sendTo(s.peer, Spawned{*order[i]});
}

void RoomCore::leave(Session& s, bool tellLeaver) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end()) {
        if (tellLeaver) refuse(stats_.refusedRequests, s.peer, &s, "a leave outside a room");
        return;
    }
    Room& room = *r->second;
    const std::int32_t actor = s.actor;
    const bool wasBot = s.bot;
    removeMember(room, s, tellLeaver);
    // Bots are there for players to fly against: they go with the last one.
    if (!wasBot && room.humans() == 0) {
        std::vector<Session*> bots;
        for (const auto& m : room.members) bots.push_back(m.session);
        for (Session* b : bots) removeMember(room, *b, true);
    }
    if (room.master == actor) handOver(room, actor);
    if (room.members.empty()) {
        if (directory_) directory_->roomRemoved(room.name);
        rooms_.erase(r);
    } else if (directory_) {
        directory_->seatFreed(room.name);
    }
}

void RoomCore::removeMember(Room& room, Session& s, bool tellLeaver) {
    std::int32_t actor = s.actor;
    std::erase_if(room.members, [actor](const Room::Member& m) { return m.actor == actor; });
    s.room = 0;
    s.actor = 0;
    if (tellLeaver && s.peer != 0) sendTo(s.peer, LeftRoom{});
    // The leaver's objects go everywhere; the room's stay.
    for (auto it = room.objects.begin(); it != room.objects.end();) {
        if (it->second.owner == actor) {
            broadcast(room, Removed{it->first}, 0);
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
        const int rank = m.session->bot ? 1 : m.session->peer != 0 ? 3 : 2;
        if (rank > best) {
            best = rank;
            next = m.actor;
        }
    }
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
    r->second->scene = m.scene;
    broadcast(*r->second, LoadScene{m.scene}, s.actor);
}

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
    bool ok = actorOfObjectId(id) == s.actor && id % kIdsPerActor != 0 && !m.object.templateKey.empty() &&
              !room.objects.count(id) && room.objects.size() < config_.maxObjectsPerRoom &&
              (!m.roomObject || room.master == s.actor);
    if (!ok) {
        refuse(stats_.refusedRequests, s.peer, &s,
               "a spawn with a foreign or taken id, or over the room's objects");
        return;
    }
    Object o = m.object;
    o.owner = m.roomObject ? 0 : s.actor;
    o.ownerNickname = m.roomObject ? std::string() : s.nickname;
    // The owner's name makes the spawn larger than the request: one the members could not decode is
    // refused here.
    auto bytes = encode(Spawned{o});
    if (bytes.size() > kMaxMessageBytes) {
        refuse(stats_.refusedRequests, s.peer, &s, "a spawn too large to pass on");
        return;
    }
    room.objects.emplace(id, o);
    broadcastBytes(room, bytes, s.actor, Channel::Reliable);
}

void RoomCore::destroy(Session& s, const Destroy& m) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end() || !drives(s, *r->second, m.id)) {
        refuse(stats_.refusedRequests, s.peer, &s, "a removal of an object it does not drive");
        return;
    }
    r->second->objects.erase(m.id);
    r->second->streamSeq.erase(m.id);
    broadcast(*r->second, Removed{m.id}, s.actor);
}

void RoomCore::streamWrite(Session& s, const StreamWrite& m) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end() || !drives(s, *r->second, m.id)) {
        refuse(stats_.refusedStreams, s.peer, &s, "a stream of an object it does not drive");
        return;
    }
    ++stats_.relayed;
    relay(*r->second, Stream{m.id, m.seq, m.values}, s.actor);
}

void RoomCore::poseWrite(Session& s, const PoseWrite& m) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end() || !drives(s, *r->second, m.id)) {
        refuse(stats_.refusedStreams, s.peer, &s, "a pose of an object it does not drive");
        return;
    }
    ++stats_.relayed;
    relay(*r->second, PoseUpdate{m.id, m.seq, m.time, m.pose}, s.actor);
}

void RoomCore::raiseEvent(Session& s, const RaiseEvent& m) {
    auto r = rooms_.find(s.room);
    if (r == rooms_.end()) {
        refuse(stats_.refusedRequests, s.peer, &s, "an event outside a room");
        return;
    }
    Room& room = *r->second;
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
            broadcastBytes(room, bytes, 0, ch);
            break;
        case Receivers::MasterClient: {
            Room::Member* master = room.member(room.master);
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
    std::vector<Session*> expired;
    for (auto& [token, s] : sessions_)
        if (s->peer == 0 && t - s->droppedAt >= config_.seatHoldSeconds) expired.push_back(s.get());
    for (Session* s : expired) {
        leave(*s, false);
        sessions_.erase(s->token);
    }
    if (config_.botsPerRoom > 0) callBots(t);
    if (directory_ && t - lastRenewAt_ >= config_.renewSeconds) {
        lastRenewAt_ = t;
        directory_->renew(playersOnline());
    }
    // The count is news when it changed, at most once a second.
    int count = playersOnlineTotal();
    if (count != lastCountSent_ && t - lastCountAt_ >= 1.0) {
        lastCountSent_ = count;
        lastCountAt_ = t;
        scratch_.clear();
        for (const auto& [peer, token] : peers_)
            if (token != 0) scratch_.push_back(peer);
        if (!scratch_.empty()) sink_.send(scratch_, Channel::Reliable, encode(PlayerCount{count}));
    }
}

void RoomCore::callBots(double t) {
    // A called bot that never came (no pilot free, its connection lost) frees the seat again.
    std::erase_if(botSeats_, [t](const auto& kv) { return t - kv.second.issuedAt >= kBotTicketSeconds; });
    for (auto& [key, room] : rooms_) {
        const int humans = room->humans();
        const int bots = static_cast<int>(room->members.size()) - humans;
        const int called = static_cast<int>(std::count_if(
            botSeats_.begin(), botSeats_.end(), [k = key](const auto& kv) { return kv.second.room == k; }));
        const bool unwanted = std::any_of(room->members.begin(), room->members.end(),
                                          [](const Room::Member& m) { return m.session->noBots; });
        int want = 0;
        if (humans > 0 && !unwanted)
            want = std::clamp(std::min(config_.botsPerRoom + 1, room->maxPlayers) - humans, 0,
                              config_.botsPerRoom);
        if (bots > want) {
            // The latest bot makes room for a player.
            for (auto m = room->members.rbegin(); m != room->members.rend(); ++m) {
                if (!m->session->bot) continue;
                leave(*m->session, true);
                break;
            }
            return;  // the room may be gone; the next tick looks again
        }
        if (bots + called >= want) {
            room->shortSince = -1;
            continue;
        }
        if (room->shortSince < 0) room->shortSince = t;
        if (t - room->shortSince < config_.botDelaySeconds || !config_.callBot) continue;
        for (int i = bots + called; i < want; ++i) {
            std::uint64_t ticket = 0;
            while (ticket == 0 || botSeats_.count(ticket)) ticket = newToken();
            botSeats_[ticket] = {key, t};
            config_.callBot(ticket);
        }
    }
}

void RoomCore::sendTo(PeerId peer, const Message& m) {
    if (peer == 0) return;
    sink_.send(std::span<const PeerId>(&peer, 1), channelOf(m), encode(m));
}

void RoomCore::broadcast(Room& room, const Message& m, std::int32_t except, std::optional<Channel> channel) {
    scratch_.clear();
    for (const auto& mem : room.members)
        if (mem.actor != except && mem.session->peer != 0) scratch_.push_back(mem.session->peer);
    if (scratch_.empty()) return;
    sink_.send(scratch_, channel.value_or(channelOf(m)), encode(m));
}

void RoomCore::broadcastBytes(Room& room, const std::vector<std::uint8_t>& bytes, std::int32_t except,
                              Channel channel) {
    scratch_.clear();
    for (const auto& mem : room.members)
        if (mem.actor != except && mem.session->peer != 0) scratch_.push_back(mem.session->peer);
    if (!scratch_.empty()) sink_.send(scratch_, channel, bytes);
}

namespace {
// A batch's head: version, kind and the count of parts, filled in when it is sent.
constexpr std::size_t kBatchHead = 3;
void startBatch(std::vector<std::uint8_t>& b) {
    b.clear();  // the buffer's room stays for the next tick
    b.push_back(kWireVersion);
    b.push_back(static_cast<std::uint8_t>(std::variant_size_v<Message> - 1));
    b.push_back(0);
}
}  // namespace

void RoomCore::relay(Room& room, const Message& m, std::int32_t except) {
    if (config_.relayTickSeconds <= 0) {
        broadcast(room, m, except);
        return;
    }
    const auto bytes = encode(m);
    for (const auto& mem : room.members) {
        if (mem.actor == except || mem.session->peer == 0) continue;
        Due& d = due_[mem.session->peer];
        if (d.open.size() + 2 + bytes.size() > kBatchBytes || d.openParts == kMaxBatchParts) {
            if (d.openParts > 0) {
                d.open[2] = static_cast<std::uint8_t>(d.openParts);
                d.full.push_back(std::move(d.open));
            }
            startBatch(d.open);
            d.openParts = 0;
        }
        if (d.open.empty()) startBatch(d.open);
        waiting_ = true;
        d.open.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFF));
        d.open.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
        d.open.insert(d.open.end(), bytes.begin(), bytes.end());
        ++d.openParts;
    }
}

void RoomCore::flushDue() {
    if (!waiting_) return;
    const double t = now();
    if (t - lastFlush_ < config_.relayTickSeconds) return;
    lastFlush_ = t;
    flush();
}

double RoomCore::untilFlush() const {
    if (!waiting_) return 1e9;
    return std::max(0.0, lastFlush_ + config_.relayTickSeconds - now());
}

void RoomCore::flush() {
    auto sendBatch = [this](PeerId peer, std::vector<std::uint8_t>& b, std::size_t parts) {
        if (parts == 1) {
            // One message alone travels as itself.
            b.erase(b.begin(), b.begin() + kBatchHead + 2);
        } else {
            b[2] = static_cast<std::uint8_t>(parts);
        }
        sink_.send(std::span<const PeerId>(&peer, 1), Channel::Unreliable, b);
    };
    // The entries stay with their buffers for the next tick; a peer's goes when it disconnects.
    for (auto& [peer, d] : due_) {
        for (auto& b : d.full) sendBatch(peer, b, b[2]);
        if (d.openParts > 0) sendBatch(peer, d.open, d.openParts);
        d.full.clear();
        d.open.clear();
        d.openParts = 0;
    }
    waiting_ = false;
}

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
