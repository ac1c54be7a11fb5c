// What the core sends: to one peer, to a room, and the poses and streams batched per relay tick.
#include <algorithm>

#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "server/rooms/RoomCoreParts.h"
#include "server/rooms/RoomDirectory.h"

namespace server::rooms {

using namespace protocol;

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
        Session& to = *mem.session;
        if (!to.due) to.due = &due_[to.peer];
        Due& d = *to.due;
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

}  // namespace server::rooms
