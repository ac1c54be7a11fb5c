// SHA-1 and base64, as the WebSocket handshake needs them (the accept value is base64 of a SHA-1). Not for
// anything that must be secret or unforgeable: SHA-1 is broken for that, and the handshake asks neither.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server::rooms {

std::array<std::uint8_t, 20> sha1(std::string_view data);

// Standard alphabet, with padding.
std::string base64Encode(std::span<const std::uint8_t> bytes);
// The bytes of padded standard base64; nothing when `text` is not that.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace server::rooms
