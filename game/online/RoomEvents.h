// The room's world events (stations, pick-ups, rocket launches): their codes, the reading of their
// payloads, and the few questions every world controller asks of this client.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/core/EngineFwd.h"
#include "platform/RoomService.h"

namespace game::roomEvents {

inline constexpr std::uint8_t kVishka = 12;  // a station lit: its table row
inline constexpr std::uint8_t kRacket = 15;  // a rocket launched: colour, direction
inline constexpr std::uint8_t kTuning = 18;  // a pick-up placed: table row, kind

// The master client paces stations and pick-ups by the shared clock: strictly more than this apart.
inline constexpr double kTick = 1.0;

// A payload of one int; anything else is not one of ours.
std::optional<std::int32_t> readInt(const platform::NetValues& payload);
// A payload of one array of two ints.
std::optional<std::array<std::int32_t, 2>> readPair(const platform::NetValues& payload);
platform::NetValues pair(std::int32_t a, std::int32_t b);

// The run manager has the run under way on this client.
bool runUnderWay(const engine::Engine& e);
// This client is the room's master client.
bool isMaster(const engine::Engine& e);
// The room's shared clock; 0 without a service.
double serverTime(const engine::Engine& e);
// The live object with this engine instance id, or null once it is gone (or going).
engine::GameObject* liveObject(const engine::Engine& e, std::uint64_t instanceId);

}  // namespace game::roomEvents
