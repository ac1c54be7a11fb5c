// The WebSocket protocol (RFC 6455) as the room service's browser front speaks it, on byte buffers: the
// opening handshake read from a request and answered, and frames read from a client and written to it.
// No sockets here, so the fuzz target and the tests reach every path. A room message travels as one
// binary message; text, extensions and unmasked client frames are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server::rooms::ws {

// The Sec-WebSocket-Accept value for a client's key.
std::string acceptFor(std::string_view key);

struct Handshake {
    enum class Status : std::uint8_t { Incomplete, Accepted, Refused };
    Status status = Status::Incomplete;
    std::size_t used = 0;  // bytes of the request (the head up to its blank line)
    std::string response;  // what to send: the 101 answer, or an HTTP error that ends the connection
    std::string why;       // a refusal's reason, for the log
    std::string origin;    // the page's origin as the browser named it (any is accepted)
};

// Reads an upgrade request from the start of `in`: Incomplete while its head has not all come (and is
// under `maxBytes`), else the answer.
Handshake readHandshake(std::string_view in, std::size_t maxBytes);

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes the front sends.
inline constexpr std::uint16_t kCloseNormal = 1000;
inline constexpr std::uint16_t kCloseGoingAway = 1001;
inline constexpr std::uint16_t kCloseProtocol = 1002;
inline constexpr std::uint16_t kCloseUnsupported = 1003;
inline constexpr std::uint16_t kClosePolicy = 1008;
inline constexpr std::uint16_t kCloseTooBig = 1009;

// One server frame: final, unmasked.
std::vector<std::uint8_t> frame(Opcode op, std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> closeFrame(std::uint16_t code);

// Reads a client's frames as they come, joining fragments into whole messages of at most `maxMessage`
// bytes. A frame is refused from its header, before its payload has to be held.
class FrameReader {
public:
    struct Item {
        enum class Kind : std::uint8_t { NeedMore, Message, Ping, Pong, Close, Error };
        Kind kind = Kind::NeedMore;
        std::vector<std::uint8_t> payload;  // a whole message, or a ping's payload to send back
        std::uint16_t code = 0;             // Close: the client's code (1005 when none); Error: ours to send
        std::string why;                    // Error: for the log
    };

    explicit FrameReader(std::size_t maxMessage) : maxMessage_(maxMessage) {}
    // The next item from the start of `in`; `used` is set to the bytes it took, which the caller drops
    // (with NeedMore too: fragments of a message are kept here). After an Error or a Close the reader
    // takes nothing more.
    Item next(std::span<const std::uint8_t> in, std::size_t& used);

private:
    Item error(std::uint16_t code, std::string why);

    std::size_t maxMessage_;
    std::vector<std::uint8_t> partial_;  // the fragments of a message so far
    bool inMessage_ = false;
    bool done_ = false;
};

}  // namespace server::rooms::ws
