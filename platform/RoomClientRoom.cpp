// The room side of the client: the room as the server describes it, its players and master, the objects
// with their owners, and the owned objects' poses and streams going out at the send rate.
#include <algorithm>
#include <cmath>

#include "platform/RoomClient.h"
#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "protocol/Ids.h"

namespace platform {

namespace {

// At the default 20 poses per second this holds about 1.6 seconds of movement, far more than the
// default interpolation delay of 0.1 second looks back.
constexpr std::size_t kMaxPoseSamples = 32;

protocol::Pose toWire(const NetPose& p) {
    return {p.position, p.rotation};
}
NetPose fromWire(const protocol::Pose& p) {
    return {p.position, p.rotation};
}

// Blends from a at t = 0 to b at t = 1. A t above 1 is allowed and carries on past b, which
// shown() uses when no newer pose has come.
NetPose interpolate(const NetPose& a, const NetPose& b, float t) {
    NetPose out;
    for (int i = 0; i < 3; ++i) out.position[i] = a.position[i] + (b.position[i] - a.position[i]) * t;
    // Normalised lerp along the shorter arc: close enough to slerp at 20 Hz and never unstable.
    float dot = 0;
    for (int i = 0; i < 4; ++i) dot += a.rotation[i] * b.rotation[i];
    // A quaternion and its negative are the same rotation. A negative dot product means b is
    // written on the far side, so it is flipped first; otherwise the object would turn the long
    // way round.
    float sign = dot < 0 ? -1.0F : 1.0F;
    float len = 0;
    for (int i = 0; i < 4; ++i) {
        out.rotation[i] = a.rotation[i] + (sign * b.rotation[i] - a.rotation[i]) * t;
        len += out.rotation[i] * out.rotation[i];
    }
    len = std::sqrt(len);
    // A blend of almost no length, as from two all-zero rotations, cannot be divided by its
    // length, so b's rotation is taken as it is.
    if (len > 1e-6F) {
        for (auto& c : out.rotation) c /= len;
    } else {
        out.rotation = b.rotation;
    }
    return out;
}

// The false is isMine, which the wire object cannot tell. Callers that hand the object to
// listeners fill it in from drives().
NetObject toObject(const protocol::Object& o) {
    return {o.id, o.templateKey, o.owner, false, fromWire(o.pose), o.group, o.data, o.ownerNickname};
}

}  // namespace

// The stored players carry both flags as false. They are worked out on the copy here, so a change
// of master needs no pass over the list.
std::optional<RoomInfo> RoomClient::currentRoom() const {
    if (!room_) return std::nullopt;
    RoomInfo r = *room_;
    for (auto& p : r.players) {
        p.isMasterClient = p.actor == master_;
        p.isLocal = p.actor == me_;
    }
    return r;
}

// An actor that is not in the list still gives a player with the right number and flags, only
// without a nickname.
NetPlayer RoomClient::playerOf(std::int32_t actor) const {
    if (room_)
        for (const auto& p : room_->players)
            if (p.actor == actor) return {p.actor, p.nickname, actor == master_, actor == me_};
    return {actor, "", actor == master_, actor == me_};
}

std::optional<NetPlayer> RoomClient::localPlayer() const {
    if (!room_) return std::nullopt;
    return playerOf(me_);
}

// Owner 0 means the room, and the master client writes for it. The answer follows master_ at once,
// so a master switch moves all room objects without touching their owner.
bool RoomClient::drives(const Obj& o) const {
    return o.object.owner == 0 ? master_ == me_ : o.object.owner == me_;
}

// The object exists here as soon as this returns, without waiting for the server, and no
// onObjectSpawned is queued for it. Returns 0 outside a room, for an empty or overlong key, or
// when the numbers run out.
std::uint32_t RoomClient::spawn(const std::string& templateKey, const NetPose& pose, std::uint8_t group,
                                const NetValues& data, bool roomObject) {
    if (!room_ || templateKey.empty() || templateKey.size() > protocol::kMaxName) return 0;
    // Counted up before use, so the first object gets number 1. The number must stay below
    // kIdsPerActor because applyRoomState gets it back from an id with a modulo.
    if (++spawnCounter_ >= protocol::kIdsPerActor) return 0;
    Obj o;
    o.object.id = protocol::makeObjectId(me_, spawnCounter_);
    o.object.templateKey = templateKey;
    o.object.owner = roomObject ? 0 : me_;
    o.object.pose = pose;
    o.object.group = group;
    o.object.data = data;
    o.object.ownerNickname = roomObject ? std::string() : nickname_;
    o.ownPose = pose;
    // Marks the spawn pose as set, so sendOwned sends it even when the game never calls setPose
    // for this object.
    o.poseSet = true;
    protocol::Instantiate m;
    m.object = {o.object.id, templateKey, o.object.owner, toWire(pose), group, data, o.object.ownerNickname};
    m.roomObject = roomObject;
    send(m);
    std::uint32_t id = o.object.id;
    objects_.emplace(id, std::move(o));
    return id;
}

std::uint32_t RoomClient::instantiate(const std::string& templateKey, const NetPose& pose, std::uint8_t group,
                                      const NetValues& data) {
    return spawn(templateKey, pose, group, data, false);
}

std::uint32_t RoomClient::instantiateRoomObject(const std::string& templateKey, const NetPose& pose,
                                                std::uint8_t group, const NetValues& data) {
    if (!isMasterClient()) return 0;
    return spawn(templateKey, pose, group, data, true);
}

// Ids that are unknown or driven by another client are ignored. The caller gets no onObjectRemoved
// from here.
void RoomClient::destroy(std::uint32_t id) {
    auto it = objects_.find(id);
    if (it == objects_.end() || !drives(it->second)) return;
    objects_.erase(it);
    send(protocol::Destroy{id});
}

std::vector<NetObject> RoomClient::objects() const {
    std::vector<NetObject> out;
    for (const auto& [id, o] : objects_) {
        NetObject n = o.object;
        n.isMine = drives(o);
        out.push_back(std::move(n));
    }
    return out;
}

void RoomClient::writeStream(std::uint32_t id, const NetValues& values) {
    auto it = objects_.find(id);
    if (it == objects_.end() || !drives(it->second)) return;
    // Compared before the old values are overwritten. Writing the same values again leaves the
    // flag alone, so a change that is still unsent stays marked.
    if (it->second.ownStream != values) it->second.streamDirty = true;
    it->second.ownStream = values;
}

void RoomClient::setPose(std::uint32_t id, const NetPose& pose) {
    auto it = objects_.find(id);
    if (it == objects_.end() || !drives(it->second)) return;
    // Only kept here; sendOwned picks it up. Of several poses set between two sends, just the last
    // one goes out.
    it->second.ownPose = pose;
    it->second.poseSet = true;
}

std::optional<NetPose> RoomClient::pose(std::uint32_t id) const {
    auto it = objects_.find(id);
    if (it == objects_.end()) return std::nullopt;
    const Obj& o = it->second;
    if (drives(o)) return o.ownPose;
    return shown(o);
}

NetPose RoomClient::shown(const Obj& o) const {
    if (o.samples.empty()) return o.object.pose;
    const double t = serverTime() - config_.interpolationDelay;
    const auto& s = o.samples;
    // Older than everything kept, as right after the first pose arrived: hold the oldest pose and
    // do not guess backwards.
    if (t <= s.front().time) return s.front().pose;
    // The first pose at or after t, and the one before it: t is a tenth behind the newest, so the
    // search runs from the back.
    auto next = s.end();
    while (next != s.begin() && (next - 1)->time >= t) --next;
    // t is later than the first sample here, so the search stopped after it and next - 1 is valid.
    // With samples at 10.00, 10.05 and 10.10 and t = 10.07, a is the one at 10.05 and f is 0.02 /
    // 0.05 = 0.4.
    if (next != s.end()) {
        const Sample& a = *(next - 1);
        double span = next->time - a.time;
        float f = span > 0 ? static_cast<float>((t - a.time) / span) : 1.0F;
        return interpolate(a.pose, next->pose, f);
    }
    // Past the newest pose (a late or lost one): carry on along the last step for a little while.
    if (s.size() >= 2) {
        const Sample& a = s[s.size() - 2];
        const Sample& b = s.back();
        double span = b.time - a.time;
        // With the last two samples at 10.05 and 10.10 and t = 10.20, ahead is 0.10 and the factor
        // 1 + 0.10 / 0.05 = 3. The cap stops the object a quarter second past its newest pose.
        double ahead = std::min(t - b.time, 0.25);
        // Two samples half a second or more apart say too little about the present movement, so
        // the object rests at the newest pose.
        if (span > 0 && span < 0.5)
            return interpolate(a.pose, b.pose, static_cast<float>(1.0 + ahead / span));
    }
    return s.back().pose;
}

void RoomClient::applyWelcome(const protocol::Welcome& m) {
    token_ = m.token;
    playersOnline_ = m.playersOnline;
    connected_ = true;
    // The seat was kept, so the room and its objects stay as they are and no callback is queued.
    if (m.resumed) return;
    if (redirecting_) {
        // The same request on the node that holds the room, with the seat it claimed there.
        redirecting_ = false;
        if (!pendingJoin_) return;
        pendingJoin_->ticket = redirectTicket_;
        send(*pendingJoin_);
        return;
    }
    clearRoom(true);  // a held seat is gone: the room was left
    queue([](RoomListener& l) { l.onConnectedToMaster(); });
}

void RoomClient::applyRoomState(const protocol::RoomState& st) {
    // The same actor number in a room still held here means a return to the seat; anything else is
    // a fresh join. This, the old players and the old master must be read before the members are
    // overwritten below.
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
    resume_ = true;
    if (!resumed) {
        objects_.clear();
        // Numbering starts again for the new room; the object loop below raises it past objects
        // this client already owns there.
        spawnCounter_ = 0;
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
        // Objects the server no longer lists are dropped. Those that remain keep their samples,
        // sequence numbers and own pose.
        for (auto it = objects_.begin(); it != objects_.end();) {
            bool still = std::any_of(st.objects.begin(), st.objects.end(),
                                     [&](const protocol::Object& o) { return o.id == it->first; });
            if (!still) {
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
        if (objects_.count(o.id)) continue;
        Obj obj;
        obj.object = toObject(o);
        obj.ownPose = obj.object.pose;
        objects_.emplace(o.id, obj);
        NetObject n = obj.object;
        n.isMine = drives(obj);
        // With own objects numbered 3 and 7 in the list the counter becomes 7, and the next spawn
        // gets 8.
        if (n.owner == me_ && n.owner != 0)
            spawnCounter_ = std::max(spawnCounter_, o.id % protocol::kIdsPerActor);
        queue([n](RoomListener& l) { l.onObjectSpawned(n); });
    }
    if (resumed && oldMaster != master_) {
        for (const auto& [id, o] : objects_)
            if (o.object.owner == 0 && (oldMaster == me_) != (master_ == me_))
                queue([id = id, mine = master_ == me_](RoomListener& l) { l.onOwnershipChanged(id, mine); });
    }
}

void RoomClient::applyMasterSwitched(const protocol::MasterSwitched& m) {
    if (!room_) return;
    bool wasMine = master_ == me_;
    master_ = m.actor;
    queue([p = playerOf(m.actor)](RoomListener& l) { l.onMasterClientSwitched(p); });
    bool mine = master_ == me_;
    if (wasMine == mine) return;
    for (auto& [id, o] : objects_) {
        if (o.object.owner != 0) continue;
        if (mine) {
            // Carry on from where the room saw it last.
            o.ownPose = shown(o);
            // Nothing is sent for the object until the game sets a pose, and a stream left from an
            // earlier time as master is not sent again.
            o.poseSet = false;
            o.ownStream.clear();
        }
        o.samples.clear();
        // The object's next writer may count from a lower number; with the old one remembered, its
        // updates would be dropped as late.
        o.havePoseSeq = o.haveStreamSeq = false;
        queue([id = id, mine](RoomListener& l) { l.onOwnershipChanged(id, mine); });
    }
}

void RoomClient::applySpawned(const protocol::Object& o) {
    if (!room_ || objects_.count(o.id)) return;
    Obj obj;
    obj.object = toObject(o);
    obj.ownPose = obj.object.pose;
    NetObject n = obj.object;
    n.isMine = drives(obj);
    objects_.emplace(o.id, std::move(obj));
    queue([n](RoomListener& l) { l.onObjectSpawned(n); });
}

void RoomClient::applyStream(const protocol::Stream& m) {
    auto it = objects_.find(m.id);
    if (it == objects_.end() || drives(it->second)) return;
    Obj& o = it->second;
    // The first stream is taken whatever its number; after that a late or repeated one is dropped.
    // The values are not stored, only passed to the listeners.
    if (o.haveStreamSeq && !protocol::newerSeq(m.seq, o.streamSeq)) return;
    o.streamSeq = m.seq;
    o.haveStreamSeq = true;
    queue([id = m.id, v = m.values](RoomListener& l) { l.onStream(id, v); });
}

void RoomClient::applyPose(const protocol::PoseUpdate& m) {
    auto it = objects_.find(m.id);
    if (it == objects_.end() || drives(it->second)) return;
    Obj& o = it->second;
    if (o.havePoseSeq && !protocol::newerSeq(m.seq, o.poseSeq)) return;
    o.poseSeq = m.seq;
    o.havePoseSeq = true;
    // Times must rise strictly, because shown() searches the samples in order and divides by the
    // gap between them.
    if (!o.samples.empty() && m.time <= o.samples.back().time) return;
    o.samples.push_back({m.time, fromWire(m.pose)});
    if (o.samples.size() > kMaxPoseSamples) o.samples.erase(o.samples.begin());
}

void RoomClient::sendOwned(double now) {
    // At 20 per second a round is due every 50 ms. The next one counts from now, so a long pause
    // gives one round and not a burst to catch up.
    if (now - lastSendAt_ < 1.0 / config_.sendRate) return;
    lastSendAt_ = now;
    const double t = serverTime();
    for (auto& [id, o] : objects_) {
        if (!drives(o)) continue;
        // poseSet stays on, so the pose goes out every round even when unchanged. All poses of a
        // round share the time t.
        if (o.poseSet) send(protocol::PoseWrite{id, ++sendSeq_, t, toWire(o.ownPose)});
        // A stream goes when it changed, and again now and then in case the last one was lost.
        if (!o.ownStream.empty() && (o.streamDirty || now - o.streamSentAt >= 0.5)) {
            send(protocol::StreamWrite{id, ++sendSeq_, o.ownStream});
            o.streamDirty = false;
            o.streamSentAt = now;
        }
    }
}

}  // namespace platform
