// Where the room core's output goes: encoded messages to peers on a channel, and peers to cut off. The
// ENet host is one; tests collect into a recorder.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/Channels.h"

namespace server::rooms {

using PeerId = std::uint32_t;

class RoomSink {
public:
    virtual ~RoomSink() = default;
    // The same bytes to every peer in `to` (encoded once, however many receive them).
    virtual void send(std::span<const PeerId> to, protocol::Channel channel,
                      const std::vector<std::uint8_t>& bytes) = 0;
    virtual void disconnect(PeerId peer) = 0;
};

}  // namespace server::rooms
