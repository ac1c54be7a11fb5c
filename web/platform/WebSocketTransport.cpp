/*
 * Carries binary messages over one browser WebSocket and queues what happens to it as timed
 * arrivals. The browser's events reach opened(), message() and ended(), which append to the queue,
 * and the owner collects it with take(). Each event carries its socket's handle, so one from an
 * earlier connection is ignored. take() must be called regularly, since the connect timeout is
 * checked there.
 */
#include "web/platform/WebSocketTransport.h"

#include <emscripten/websocket.h>

#include <utility>

namespace platform {

namespace {

// A backlog past this and poses and streams wait for the next ones instead.
constexpr unsigned long long kSoftBacklog = 64 * 1024;

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent* e, void* self) {
    static_cast<WebSocketTransport*>(self)->opened(e->socket);
    return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
    static_cast<WebSocketTransport*>(self)->message(e->socket, e->data, e->numBytes, e->isText);
    return EM_TRUE;
}

EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent* e, void* self) {
    static_cast<WebSocketTransport*>(self)->ended(e->socket);
    return EM_TRUE;
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
    static_cast<WebSocketTransport*>(self)->ended(e->socket);
    return EM_TRUE;
}

}  // namespace

WebSocketTransport::WebSocketTransport(WebSocketUrl url, std::function<double()> clock,
                                       std::uint32_t timeoutMs)
    : url_(std::move(url)), clock_(std::move(clock)), timeout_(timeoutMs / 1000.0) {}

WebSocketTransport::~WebSocketTransport() {
    drop();
}

void WebSocketTransport::drop() {
    // Makes drop() harmless when no socket is held, as in connect() on a fresh object or in the
    // destructor after close().
    if (socket_ <= 0) return;
    // The handlers go with the socket: nothing of this connection arrives after it.
    emscripten_websocket_close(socket_, 1000, "");
    emscripten_websocket_delete(socket_);
    socket_ = 0;
    open_ = false;
}

void WebSocketTransport::connect(const std::string& host, std::uint16_t port) {
    drop();
    const std::string address = url_.with(host, port);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = address.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T s = emscripten_websocket_new(&attributes);
    if (s <= 0) {
        // A failure to create the socket is queued as Down, so the caller learns of it from take()
        // like any other lost connection.
        arrivals_.push_back({Arrival::Kind::Down, clock_(), {}});
        return;
    }
    socket_ = s;
    openBy_ = clock_() + timeout_;
    emscripten_websocket_set_onopen_callback(s, this, onOpen);
    emscripten_websocket_set_onmessage_callback(s, this, onMessage);
    emscripten_websocket_set_onerror_callback(s, this, onError);
    emscripten_websocket_set_onclose_callback(s, this, onClose);
}

void WebSocketTransport::send(std::vector<std::uint8_t> bytes, bool reliable) {
    if (!open_) return;
    unsigned long long backlog = 0;
    // Only unreliable messages are skipped, and only above 65536 buffered bytes; if the amount
    // cannot be read, the message is sent anyway.
    if (!reliable &&
        emscripten_websocket_get_buffered_amount(socket_, &backlog) == EMSCRIPTEN_RESULT_SUCCESS &&
        backlog > kSoftBacklog)
        return;
    if (emscripten_websocket_send_binary(socket_, bytes.data(), static_cast<std::uint32_t>(bytes.size())) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        ended(socket_);
}

void WebSocketTransport::close() {
    drop();
    // Arrivals not yet taken are discarded and no Down is queued, unlike when the connection ends
    // by itself.
    arrivals_.clear();
}

void WebSocketTransport::take(std::vector<Arrival>& out) {
    // An attempt still not open after the deadline ends here, before the queue is handed over, so
    // its Down is part of this same batch.
    if (socket_ > 0 && !open_ && clock_() > openBy_) ended(socket_);
    for (auto& a : arrivals_) out.push_back(std::move(a));
    arrivals_.clear();
}

void WebSocketTransport::opened(int socket) {
    if (socket != socket_ || open_) return;
    open_ = true;
    arrivals_.push_back({Arrival::Kind::Up, clock_(), {}});
}

void WebSocketTransport::message(int socket, const std::uint8_t* data, std::size_t size, bool text) {
    // The service speaks binary only; a text message is no room message.
    if (socket != socket_ || !open_ || text) return;
    arrivals_.push_back({Arrival::Kind::Data, clock_(), std::vector<std::uint8_t>(data, data + size)});
}

void WebSocketTransport::ended(int socket) {
    // An error is usually followed by a close event. The first one resets socket_ to 0, so the
    // second no longer matches and one Down is queued. Data that arrived earlier stays in the
    // queue ahead of it.
    if (socket != socket_ || socket_ <= 0) return;
    drop();
    arrivals_.push_back({Arrival::Kind::Down, clock_(), {}});
}

}  // namespace platform
