// The channel plan. Room control and room events share one reliable ordered channel, so an event never
// overtakes the join or spawn it depends on. Streams and poses go unreliable on their own channel with a
// sequence number per object: a lost pose is replaced by the next one and never holds an event back.
// An event raised unreliable travels there too.
#pragma once

#include <cstdint>

#include "protocol/Message.h"

namespace protocol {

enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };
inline constexpr std::uint8_t kChannelCount = 2;

// The channel a message travels on.
Channel channelOf(const Message& m);

// True when `seq` is newer than `last`, with wrap-around (a sender that ran 2^32 updates keeps working).
inline bool newerSeq(std::uint32_t seq, std::uint32_t last) {
    return static_cast<std::int32_t>(seq - last) > 0;
}

}  // namespace protocol
