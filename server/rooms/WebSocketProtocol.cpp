/*
 * Turns a client's opening request into an HTTP answer, and its later bytes into messages and
 * control items, while building the frames that go back. The functions keep no state; FrameReader
 * holds the fragments of an unfinished message and whether the stream has ended. Callers keep the
 * input buffer: a call says how many bytes it used, and the next must start with the first unused
 * one. Input that breaks a rule comes back as a refusal or an Error item with a reason, not as an
 * exception.
 */
#include "server/rooms/WebSocketProtocol.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "server/rooms/Sha1.h"

namespace server::rooms::ws {

namespace {

// The fixed string that RFC 6455 has a server append to the client's key; clients compute the same
// value, so it must not change.
constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string lower(std::string_view s) {
    // The cast to unsigned char below is needed because tolower() is undefined for negative
    // values, which bytes above 0x7F can be where char is signed.
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether a comma-separated header value lists `token` (case-insensitive).
bool lists(std::string_view value, std::string_view token) {
    // `token` must be given in lower case, as the list's side alone is lowered. For "keep-alive,
    // Upgrade" the first round compares "keep-alive", the second "upgrade", which matches.
    while (!value.empty()) {
        const auto comma = value.find(',');
        if (lower(trim(value.substr(0, comma))) == token) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

// `extra` holds whole header lines, each with its own line end, because the blank line that ends
// the head is added straight after it.
Handshake refuse(std::size_t used, const std::string& status, std::string why,
                 const std::string& extra = {}) {
    Handshake h;
    h.status = Handshake::Status::Refused;
    h.used = used;
    h.why = std::move(why);
    h.response = "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: 0\r\n" + extra + "\r\n";
    return h;
}

}  // namespace

// Hashes the key's text as it was sent, not the 16 bytes it decodes to.
std::string acceptFor(std::string_view key) {
    std::string joined(key);
    joined += kGuid;
    const auto digest = sha1(joined);
    return base64Encode(digest);
}

Handshake readHandshake(std::string_view in, std::size_t maxBytes) {
    const auto end = in.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Without this a client that never ends its head could make the caller's buffer grow for
        // as long as it kept sending.
        if (in.size() >= maxBytes)
            return refuse(in.size(), "431 Request Header Fields Too Large", "request too long");
        return {};
    }
    const std::size_t used = end + 4;
    // The end of an overlong head may arrive in the same read that passes the limit, so the check
    // above does not catch that case.
    if (used > maxBytes) return refuse(used, "431 Request Header Fields Too Large", "request too long");
    std::string_view head = in.substr(0, end);
    const auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    // "GET " and " HTTP/1.1" take 13 characters, so 14 leaves at least one for the target: "GET /
    // HTTP/1.1" just fits. The size test also keeps the subtraction below from wrapping.
    if (requestLine.rfind("GET ", 0) != 0 || requestLine.size() < 14 ||
        requestLine.substr(requestLine.size() - 9) != " HTTP/1.1")
        return refuse(used, "400 Bad Request", "not a GET of HTTP/1.1");
    std::optional<std::string> upgrade, connection, version, key, host, origin, protocols;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view{} : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const auto next = rest.find("\r\n");
        const std::string_view line = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 2);
        const auto colon = line.find(':');
        // A line starting with a colon has an empty name and is refused like one with no colon.
        if (colon == std::string_view::npos || colon == 0)
            return refuse(used, "400 Bad Request", "a header line without a name");
        const std::string name = lower(line.substr(0, colon));
        std::string value(trim(line.substr(colon + 1)));
        auto set = [&](std::optional<std::string>& field) {
            // A repeated header joins its values, as HTTP lists do.
            field = field ? *field + "," + value : value;
        };
        if (name == "upgrade")
            set(upgrade);
        else if (name == "connection")
            set(connection);
        else if (name == "sec-websocket-version")
            set(version);
        else if (name == "sec-websocket-key")
            set(key);
        else if (name == "host")
            set(host);
        else if (name == "origin")
            set(origin);
        else if (name == "sec-websocket-protocol")
            set(protocols);
    }
    if (!host) return refuse(used, "400 Bad Request", "no Host");
    if (!upgrade || !lists(*upgrade, "websocket"))
        return refuse(used, "400 Bad Request", "not an upgrade to websocket");
    if (!connection || !lists(*connection, "upgrade"))
        return refuse(used, "400 Bad Request", "Connection does not say Upgrade");
    if (!version || trim(*version) != "13")
        return refuse(used, "426 Upgrade Required", "WebSocket version is not 13",
                      "Sec-WebSocket-Version: 13\r\n");
    // Sixteen bytes are 24 characters of padded base64. The decoded value is used for this check
    // alone.
    const auto nonce = key ? base64Decode(*key) : std::nullopt;
    if (!nonce || nonce->size() != 16)
        return refuse(used, "400 Bad Request", "Sec-WebSocket-Key is not 16 bytes of base64");
    Handshake h;
    h.status = Handshake::Status::Accepted;
    h.used = used;
    h.origin = origin.value_or("");
    h.response =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        acceptFor(*key) + "\r\n";
    // The browser's client may name "binary" (emscripten's default); nothing else is spoken.
    if (protocols && lists(*protocols, "binary")) h.response += "Sec-WebSocket-Protocol: binary\r\n";
    // The blank line ends the head, so it must come after the optional protocol line.
    h.response += "\r\n";
    return h;
}

// Uses the shortest of three length forms: 125 is the byte 125 itself; 300 is 126, 0x01, 0x2C;
// 70000 is 127 and eight bytes ending in 0x01, 0x11, 0x70.
std::vector<std::uint8_t> frame(Opcode op, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    // Ten bytes are the longest header: two, and eight of extended length.
    out.reserve(payload.size() + 10);
    // The top bit marks the frame as final; a ping starts with 0x89.
    out.push_back(static_cast<std::uint8_t>(0x80 | static_cast<std::uint8_t>(op)));
    const std::size_t n = payload.size();
    if (n < 126) {
        out.push_back(static_cast<std::uint8_t>(n));
    } else if (n <= 0xFFFF) {
        out.push_back(126);
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(n));
    } else {
        out.push_back(127);
        for (int i = 7; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> (8 * i)));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<std::uint8_t> closeFrame(std::uint16_t code) {
    // High byte first: 1000 becomes 0x03, 0xE8.
    const std::uint8_t body[2] = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
    return frame(Opcode::Close, body);
}

// Setting done_ makes later calls return NeedMore with nothing used, because the frame boundaries
// can no longer be relied on.
FrameReader::Item FrameReader::error(std::uint16_t code, std::string why) {
    done_ = true;
    Item item;
    item.kind = Item::Kind::Error;
    item.code = code;
    item.why = std::move(why);
    return item;
}

// A frame is taken whole or not at all: if part of it is missing, its header is parsed again on
// the next call. `used` grows only with complete frames, so fragments joined before running out
// are counted and are not read twice.
FrameReader::Item FrameReader::next(std::span<const std::uint8_t> in, std::size_t& used) {
    used = 0;
    for (;;) {
        if (done_ || in.size() < 2) return {};
        const std::uint8_t b0 = in[0], b1 = in[1];
        const bool fin = b0 & 0x80;
        const auto op = static_cast<std::uint8_t>(b0 & 0x0F);
        if (b0 & 0x70) return error(kCloseProtocol, "reserved bits set (no extension was agreed)");
        if (!(b1 & 0x80)) return error(kCloseProtocol, "a client frame without a mask");
        std::uint64_t length = b1 & 0x7F;
        std::size_t at = 2;
        if (length == 126 || length == 127) {
            const std::size_t bytes = length == 126 ? 2 : 8;
            if (in.size() < at + bytes) return {};
            length = 0;
            // Big-endian: 0x01, 0x2C gives 1 * 256 + 44 = 300.
            for (std::size_t i = 0; i < bytes; ++i) length = length << 8 | in[at + i];
            at += bytes;
            if (bytes == 8 && (length >> 63)) return error(kCloseProtocol, "a length with its top bit set");
        }
        const bool control = op >= 8;
        // Control frames may come between the fragments of a message, so they are tested apart
        // from inMessage_ and do not count towards its size.
        if (control) {
            if (op != 8 && op != 9 && op != 10) return error(kCloseProtocol, "an unknown control opcode");
            if (!fin || length > 125) return error(kCloseProtocol, "a fragmented or long control frame");
        } else if (op == 1) {
            return error(kCloseUnsupported, "a text message (the room service speaks binary)");
        } else if (op != 0 && op != 2) {
            return error(kCloseProtocol, "an unknown data opcode");
        } else if (op == 0 && !inMessage_) {
            return error(kCloseProtocol, "a continuation with no message begun");
        } else if (op == 2 && inMessage_) {
            return error(kCloseProtocol, "a new message inside a fragmented one");
        } else if (length > maxMessage_ - std::min(maxMessage_, partial_.size())) {
            return error(kCloseTooBig, "a message over " + std::to_string(maxMessage_) + " bytes");
        }
        if (in.size() < at + 4) return {};
        const std::uint8_t mask[4] = {in[at], in[at + 1], in[at + 2], in[at + 3]};
        at += 4;
        // The length has passed its limit by now, so the caller waits for a bounded number of
        // bytes and the vector below is bounded too.
        if (in.size() - at < length) return {};
        const auto n = static_cast<std::size_t>(length);
        std::vector<std::uint8_t> payload(n);
        // The four mask bytes repeat: payload byte 4 uses mask[0] again.
        for (std::size_t i = 0; i < n; ++i) payload[i] = in[at + i] ^ mask[i & 3];
        at += n;
        used += at;
        in = in.subspan(at);
        Item item;
        if (control) {
            if (op == 8) {
                done_ = true;
                item.kind = Item::Kind::Close;
                // A close body is empty or starts with a two-byte code, so a single byte is an
                // error. 0x03, 0xE9 reads as 1001.
                if (payload.size() == 1) return error(kCloseProtocol, "a close frame of one byte");
                item.code =
                    payload.size() >= 2 ? static_cast<std::uint16_t>(payload[0] << 8 | payload[1]) : 1005;
            } else {
                item.kind = op == 9 ? Item::Kind::Ping : Item::Kind::Pong;
                item.payload = std::move(payload);
            }
            // Leaves partial_ and inMessage_ as they were, so a fragmented message goes on after a
            // ping.
            return item;
        }
        partial_.insert(partial_.end(), payload.begin(), payload.end());
        // An unfragmented message takes this path too: it is joined to an empty partial_ and
        // returned at once.
        inMessage_ = !fin;
        if (inMessage_) continue;  // more fragments to come: read on
        item.kind = Item::Kind::Message;
        item.payload = std::move(partial_);
        // A moved-from vector has no promised contents, so it is emptied before the next message
        // is joined onto it.
        partial_.clear();
        return item;
    }
}

}  // namespace server::rooms::ws
