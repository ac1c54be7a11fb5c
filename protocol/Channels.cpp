/*
 * Sorts messages onto the two channels by the variant alternative they hold; a raised event goes
 * by its own flag, and a kind not listed here falls through to reliable.
 */
#include "protocol/Channels.h"

namespace protocol {

Channel channelOf(const Message& m) {
    if (std::holds_alternative<StreamWrite>(m) || std::holds_alternative<PoseWrite>(m) ||
        std::holds_alternative<Stream>(m) || std::holds_alternative<PoseUpdate>(m) ||
        std::holds_alternative<Ping>(m) || std::holds_alternative<Pong>(m) ||
        std::holds_alternative<Batch>(m)) {
        return Channel::Unreliable;
    }
    if (const auto* e = std::get_if<RaiseEvent>(&m))
        return e->reliable ? Channel::Reliable : Channel::Unreliable;
    return Channel::Reliable;
}

}  // namespace protocol
