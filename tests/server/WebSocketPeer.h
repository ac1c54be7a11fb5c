// A WebSocket client of the room service for tests, on a plain TCP socket: the opening request written by
// hand (so a test can spoil it), frames masked or not as the test says, and a RoomTransport on top that
// lets the real room client play a browser.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/RoomTransport.h"

namespace roomtest {

// Plays a WebSocket client against a local server and wraps it as the transport a room client
// expects. The peer connects in its constructor, and the handshake must come first, since the HTTP
// answer and later frames share one receive buffer. Reads go through one deadline-bound fill step,
// after which the buffer is searched for a blank line or a whole frame. The transport turns frames
// into queued arrivals stamped by its clock and hands them over when polled.
class WebSocketPeer {
public:
    static constexpr const char* kKey = "dGhlIHNhbXBsZSBub25jZQ==";

    // `extra` lands before the closing blank line, so each header in it must bring its own "\r\n".
    static std::string request(const std::string& key = kKey, const std::string& extra = {}) {
        return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Origin: http://pages.example\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
               key + "\r\n" + extra + "\r\n";
    }

    explicit WebSocketPeer(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            // -1 marks a peer that never connected: writes then do nothing and reads return at
            // once.
            fd_ = -1;
        }
        const int on = 1;
        if (fd_ >= 0) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~WebSocketPeer() {
        if (fd_ >= 0) ::close(fd_);
    }
    WebSocketPeer(const WebSocketPeer&) = delete;
    WebSocketPeer& operator=(const WebSocketPeer&) = delete;

    bool open() const { return fd_ >= 0; }
    void write(const std::string& bytes) {
        writeBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    void writeBytes(const std::vector<std::uint8_t>& bytes) {
        // MSG_NOSIGNAL makes a write to a connection the server has closed return an error;
        // otherwise SIGPIPE would end the test process.
        if (fd_ >= 0) (void)!::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // The server's answer to the opening request, up to its blank line; empty when none came.
    std::string answer(double seconds = 10) {
        auto until = deadline(seconds);
        for (;;) {
            const auto end = in_.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::string head = in_.substr(0, end + 4);
                // Only the head is removed: frames that came in the same read stay in the buffer
                // for parse().
                in_.erase(0, end + 4);
                return head;
            }
            if (!fill(until)) return {};
        }
    }
    // The opening request and its 101.
    bool handshake() {
        write(request());
        return answer().rfind("HTTP/1.1 101", 0) == 0;
    }

    // A client frame: masked unless told otherwise.
    static std::vector<std::uint8_t> frameBytes(std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                                                bool fin = true, bool masked = true) {
        std::vector<std::uint8_t> out;
        out.push_back(static_cast<std::uint8_t>((fin ? 0x80 : 0) | opcode));
        const std::uint8_t m = masked ? 0x80 : 0;
        const std::size_t n = payload.size();
        // The length takes the shortest of three forms. A masked payload of 300 bytes gives 0xFE
        // (mask bit and 126), then 0x01 0x2C.
        if (n < 126) {
            out.push_back(static_cast<std::uint8_t>(m | n));
        } else if (n <= 0xFFFF) {
            out.push_back(m | 126);
            out.push_back(static_cast<std::uint8_t>(n >> 8));
            out.push_back(static_cast<std::uint8_t>(n));
        } else {
            out.push_back(m | 127);
            for (int i = 7; i >= 0; --i)
                out.push_back(static_cast<std::uint8_t>(std::uint64_t{n} >> (8 * i)));
        }
        const std::uint8_t key[4] = {0x37, 0xFA, 0x21, 0x3D};
        if (masked) out.insert(out.end(), key, key + 4);
        // The key repeats every four bytes, counted from the start of the payload: a first byte
        // 0x48 goes out as 0x48 ^ 0x37 = 0x7F.
        for (std::size_t i = 0; i < n; ++i) out.push_back(masked ? payload[i] ^ key[i & 3] : payload[i]);
        return out;
    }
    void sendFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload, bool fin = true,
                   bool masked = true) {
        writeBytes(frameBytes(opcode, payload, fin, masked));
    }

    struct Frame {
        std::uint8_t opcode = 0;
        std::vector<std::uint8_t> payload;
        // The code is big-endian: 0x03 0xE8 gives 1000. 0 means the payload carried none.
        std::uint16_t closeCode() const {
            return payload.size() >= 2 ? static_cast<std::uint16_t>(payload[0] << 8 | payload[1]) : 0;
        }
    };
    // The next frame from the server, within `seconds` (0: only what has come).
    std::optional<Frame> frame(double seconds = 10) {
        auto until = deadline(seconds);
        for (;;) {
            // Parsing comes before reading, so frames already buffered are still returned with
            // zero seconds or after the connection ended.
            if (auto f = parse()) return f;
            if (!fill(until)) return std::nullopt;
        }
    }
    // Whether the server closed the connection within `seconds` (frames on the way are skipped).
    bool closedByServer(double seconds = 10) {
        auto until = deadline(seconds);
        // What is read here stays in the buffer, so frame() can still return it afterwards.
        while (fill(until)) {
        }
        return eof_;
    }
    bool eof() const { return eof_; }

private:
    using Clock = std::chrono::steady_clock;
    static Clock::time_point deadline(double seconds) {
        return Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    // Reads what comes before `until`; false once nothing more will (the deadline, or the end).
    bool fill(Clock::time_point until) {
        if (fd_ < 0 || eof_) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        // Clamped to zero because a negative timeout makes poll() wait forever. A passed deadline
        // still polls once, which lets frame(0) pick up what has arrived.
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(0, left))) <= 0) return false;
        char buf[8192];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        // An orderly close (0) and a receive error (negative) both count as the end, and no later
        // call reads again.
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        in_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    // Leaves the buffer untouched until a whole frame is there, so a partial one is simply parsed
    // again from its start after the next read.
    std::optional<Frame> parse() {
        if (in_.size() < 2) return std::nullopt;
        // Through uint8_t because char may be signed, and bytes from 0x80 up would spoil the
        // length.
        const auto b = [this](std::size_t i) { return static_cast<std::uint8_t>(in_[i]); };
        std::size_t at = 2;
        // Drops the mask bit and looks for no key, as server frames come unmasked.
        std::uint64_t n = b(1) & 0x7F;
        if (n >= 126) {
            const std::size_t bytes = n == 126 ? 2 : 8;
            if (in_.size() < at + bytes) return std::nullopt;
            n = 0;
            for (std::size_t i = 0; i < bytes; ++i) n = n << 8 | b(at + i);
            at += bytes;
        }
        if (in_.size() < at + n) return std::nullopt;
        Frame f;
        // The FIN bit is not kept: fragments come out as separate frames, the continuations with
        // opcode 0.
        f.opcode = b(0) & 0x0F;
        f.payload.assign(in_.begin() + static_cast<std::ptrdiff_t>(at),
                         in_.begin() + static_cast<std::ptrdiff_t>(at + n));
        in_.erase(0, at + n);
        return f;
    }

    int fd_ = -1;
    std::string in_;
    bool eof_ = false;
};

// The room client's transport over a WebSocketPeer, served when the client takes what arrived.
class WebSocketTestTransport final : public platform::RoomTransport {
public:
    explicit WebSocketTestTransport(std::function<double()> clock) : clock_(std::move(clock)) {}
    // Blocks until the handshake is answered or times out; the client learns the outcome from the
    // queued arrival at its next take().
    void connect(const std::string&, std::uint16_t port) override {
        peer_ = std::make_unique<WebSocketPeer>(port);
        const bool up = peer_->open() && peer_->handshake();
        arrivals_.push_back({up ? Arrival::Kind::Up : Arrival::Kind::Down, clock_(), {}});
        if (!up) peer_.reset();
    }
    void send(std::vector<std::uint8_t> bytes, bool) override {
        if (peer_) peer_->sendFrame(2, bytes);
    }
    void close() override {
        // A close frame with code 1000, normal closure. No Down is queued for a close the client
        // asked for itself.
        if (peer_) peer_->sendFrame(8, {0x03, 0xE8});
        peer_.reset();
    }
    void take(std::vector<Arrival>& out) override {
        while (peer_) {
            auto f = peer_->frame(0);
            if (f && f->opcode == 2) {
                arrivals_.push_back({Arrival::Kind::Data, clock_(), std::move(f->payload)});
            } else if (f && f->opcode == 9) {
                // A pong must carry the ping's payload back.
                peer_->sendFrame(10, f->payload);
            } else if ((f && f->opcode == 8) || (!f && peer_->eof())) {
                // Reached by a close frame, or by the connection's end once the buffer yields no
                // more frames. Dropping the peer ends the loop, so a connection reports Down once.
                arrivals_.push_back({Arrival::Kind::Down, clock_(), {}});
                peer_.reset();
            } else if (!f) {
                break;
            }
        }
        // Runs without a peer too, so a failed connect() or a final Down still reaches the client.
        for (auto& a : arrivals_) out.push_back(std::move(a));
        arrivals_.clear();
    }

private:
    std::function<double()> clock_;
    // Null while not connected; send(), close() and take() all test it.
    std::unique_ptr<WebSocketPeer> peer_;
    std::vector<Arrival> arrivals_;
};

}  // namespace roomtest
