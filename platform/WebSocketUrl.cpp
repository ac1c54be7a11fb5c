#include "platform/WebSocketUrl.h"

#include <algorithm>

namespace platform {

namespace {

bool hostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool pathChar(char c) {
    // Printable, less what would end the path or could not travel in a request line.
    return c > 0x20 && c < 0x7F && c != '?' && c != '#' && c != '\\';
}

}  // namespace

std::string WebSocketUrl::with(const std::string& h, std::uint16_t p) const {
    const std::string shown = h.find(':') != std::string::npos ? "[" + h + "]" : h;
    return std::string(secure ? "wss://" : "ws://") + shown + ":" + std::to_string(p) + path;
}

std::optional<WebSocketUrl> parseWebSocketUrl(const std::string& url) {
    if (url.size() > 255) return std::nullopt;
    WebSocketUrl u;
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        u.secure = true;
        rest = url.substr(6);
    } else {
        return std::nullopt;
    }
    // Without a slash, substr takes the whole rest as authority and the path keeps its default
    // "/".
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) u.path = rest.substr(slash);
    if (!std::all_of(u.path.begin(), u.path.end(), pathChar)) return std::nullopt;
    std::string port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        u.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return std::nullopt;
        if (!after.empty()) port = after.substr(1);
        if (u.host.empty() || !std::all_of(u.host.begin(), u.host.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                       c == ':' || c == '.';
            }))
            return std::nullopt;
    } else {
        const auto colon = authority.find(':');
        u.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
        if (u.host.empty() || !std::all_of(u.host.begin(), u.host.end(), hostChar)) return std::nullopt;
    }
    if (port.empty()) {
        // "host:" and "[::1]:" are refused, while plain "[::1]" ends in a bracket and passes.
        if (authority.find(':') != std::string::npos && authority.back() == ':') return std::nullopt;
        u.port = u.secure ? 443 : 80;
        return u;
    }
    // Five digits at most, so stol below can neither throw nor overflow.
    if (port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const long p = std::stol(port);
    if (p < 1 || p > 65535) return std::nullopt;
    u.port = static_cast<std::uint16_t>(p);
    return u;
}

}  // namespace platform
