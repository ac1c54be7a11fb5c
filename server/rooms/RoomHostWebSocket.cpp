// The room host's front for browsers: a WebSocket listener served by the host's own thread, its peers
// numbered from the host's sequence, so the core sees one kind of peer.
#include <enet/enet.h>

#include "server/rooms/RoomHost.h"
#include "server/rooms/WebSocketFront.h"

namespace server::rooms {

void RoomHost::openWebSockets() {
    if (!config_.webSocketPort) return;
    WebSocketFrontConfig c;
    c.bind = config_.bind;
    c.port = *config_.webSocketPort;
    c.maxPeers = config_.maxPeers;
    c.maxPeersPerAddress = config_.maxPeersPerAddress;
    c.budget = {config_.messagesPerSecond, config_.burst, config_.bytesPerSecond, config_.byteBurst,
                config_.floodDrops};
    c.timeoutSeconds = config_.timeoutMs / 1000.0;
    c.log = config_.log;
    try {
        webSockets_ = std::make_unique<WebSocketFront>(std::move(c), *core_, [this] {
            PeerId id = nextPeer_++;
            if (nextPeer_ == 0) nextPeer_ = 1;
            return id;
        });
    } catch (...) {
        // The destructor does not run for a host that never was.
        for (ENetHost* h : hosts_) enet_host_destroy(h);
        hosts_.clear();
        throw;
    }
    for (ENetHost* h : hosts_) webSockets_->watch(h->socket);
}

std::uint32_t RoomHost::serveWebSockets(std::uint32_t waitMs) {
    webSockets_->service(static_cast<int>(waitMs));
    return 0;
}

std::uint16_t RoomHost::webSocketPort() const {
    return webSockets_ ? webSockets_->port() : 0;
}

}  // namespace server::rooms
