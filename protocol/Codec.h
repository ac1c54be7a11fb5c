// The wire form of the room messages: a version byte, a kind byte and the fields. decode() checks every
// length, count, range and enum and refuses trailing bytes, so whatever it returns is safe to act on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/Message.h"

namespace protocol {

// Limits of one message. The service drops anything beyond them.
inline constexpr std::size_t kMaxMessageBytes = 4096;
inline constexpr std::size_t kMaxNickname = 128;
inline constexpr std::size_t kMaxName = 64;  // template keys, scene and room names, property keys
inline constexpr std::size_t kMaxProperties = 16;
inline constexpr std::size_t kMaxValues = 32;    // values in one payload, stream or instantiation data
inline constexpr std::size_t kMaxArray = 256;    // elements of one array value
inline constexpr std::size_t kMaxString = 512;   // one string value
inline constexpr std::size_t kMaxPlayers = 16;   // players listed in one room
inline constexpr std::size_t kMaxObjects = 128;  // objects listed in one room state
inline constexpr std::size_t kMaxAddress = 255;
// A batch the server packs stays within one datagram of the usual path MTU (ENet's headers beside it).
inline constexpr std::size_t kBatchBytes = 1200;
inline constexpr std::size_t kMaxBatchParts = 255;

std::vector<std::uint8_t> encode(const Message& m);
// Bytes of a message once encoded, and of one object as a room state lists it.
std::size_t encodedSize(const Message& m);
std::size_t encodedSize(const Object& o);

// The message in `bytes`, or nothing (with the reason in `error` when given).
std::optional<Message> decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The messages `m` carries: a batch's parts (each checked by decode already), else `m` alone.
std::vector<Message> unbatch(Message m);

// Values alone, as instantiation data and payloads carry them; exposed for the fuzz targets and tests.
void encodeValues(class ByteWriter& w, const NetValues& values);
NetValues decodeValues(class ByteReader& r);

}  // namespace protocol
