// The room client's transport in the browser: the page's WebSocket (emscripten's binding) to the room
// service's WebSocket listener. Both of the protocol's channels ride its one ordered stream; an
// unreliable message is left out instead while the socket still holds a backlog, as a lost datagram
// would be. What arrives comes through the browser's callbacks between frames, on the page's one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/RoomTransport.h"
#include "platform/WebSocketUrl.h"

namespace platform {

class WebSocketTransport final : public RoomTransport {
public:
    // `url` gives the scheme and path round the host and port connect() names; `clock` stamps arrivals;
    // a connection not open after `timeoutMs` has failed.
    WebSocketTransport(WebSocketUrl url, std::function<double()> clock, std::uint32_t timeoutMs);
    ~WebSocketTransport() override;
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    void connect(const std::string& host, std::uint16_t port) override;
    void send(std::vector<std::uint8_t> bytes, bool reliable) override;
    void close() override;
    void take(std::vector<Arrival>& out) override;

    // The browser's calls, for the socket of this connection only.
    void opened(int socket);
    void message(int socket, const std::uint8_t* data, std::size_t size, bool text);
    void ended(int socket);

private:
    void drop();

    WebSocketUrl url_;
    std::function<double()> clock_;
    double timeout_;
    int socket_ = 0;  // 0: none
    bool open_ = false;
    double openBy_ = 0;
    std::vector<Arrival> arrivals_;
};

}  // namespace platform
