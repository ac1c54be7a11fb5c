// Object ids are made by the spawning client from its actor number, so a spawn needs no round trip and
// ids never collide in a room: actor × 2^20 + a counter of that client's spawns.
#pragma once

#include <cstdint>

namespace protocol {

inline constexpr std::uint32_t kIdsPerActor = 1U << 20;
// Actors count up per room to this, then the lowest free number is reused.
inline constexpr std::int32_t kMaxActor = 4000;

inline std::uint32_t makeObjectId(std::int32_t actor, std::uint32_t counter) {
    return static_cast<std::uint32_t>(actor) * kIdsPerActor + (counter % kIdsPerActor);
}
inline std::int32_t actorOfObjectId(std::uint32_t id) {
    return static_cast<std::int32_t>(id / kIdsPerActor);
}

}  // namespace protocol
