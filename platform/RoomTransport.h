// What the room client needs of a network: one connection to a room server at a time, and datagrams
// both ways on the reliable ordered channel or the unreliable one. ENet carries it on the desktop, a
// simulated network in tests. The client calls it from its own thread; what arrives waits in the
// transport until the client takes it, each arrival stamped with the client's clock when it came in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class RoomTransport {
public:
    struct Arrival {
        enum class Kind : std::uint8_t { Up, Data, Down };
        Kind kind = Kind::Data;
        double time = 0;  // on the clock the transport was made with
        std::vector<std::uint8_t> bytes;
    };

    virtual ~RoomTransport() = default;
    // Connects to host:port, dropping the connection there was (which then sends nothing more); Up or,
    // when the server cannot be reached, Down follows.
    virtual void connect(const std::string& host, std::uint16_t port) = 0;
    // Sends on the current connection; nothing when there is none.
    virtual void send(std::vector<std::uint8_t> bytes, bool reliable) = 0;
    // Says goodbye to the server and closes; nothing arrives after it.
    virtual void close() = 0;
    // Appends what arrived since the last call, in order.
    virtual void take(std::vector<Arrival>& out) = 0;
};

}  // namespace platform
