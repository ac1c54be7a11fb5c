// A room service's address for the game in a browser: ws://HOST[:PORT][/PATH] or wss://..., as the page's
// ?rooms= names it. The room client keeps host and port (a node may send it elsewhere); the transport
// puts the scheme and path back round them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct WebSocketUrl {
    bool secure = false;  // wss
    std::string host;     // without the brackets of an IPv6 address
    std::uint16_t port = 0;
    std::string path = "/";

    // The address for `host` and `port` with this one's scheme and path.
    std::string with(const std::string& host, std::uint16_t port) const;
};

// Nothing when `url` is not such an address (no user part, query or fragment; at most 255 bytes).
std::optional<WebSocketUrl> parseWebSocketUrl(const std::string& url);

}  // namespace platform
