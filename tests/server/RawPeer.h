// A bare ENet peer of the room service that sends and reads protocol messages itself: for tests that
// play a client no game would be, or that watch for one reply.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <optional>
#include <string>

#include "protocol/Codec.h"

namespace roomtest {

class RawPeer {
public:
    explicit RawPeer(std::uint16_t port, const char* bind = nullptr) {
        ENetAddress local{};
        if (bind) enet_address_set_host_ip(&local, bind);
        host_ = enet_host_create(bind ? &local : nullptr, 1, 2, 0, 0);
        if (!host_) return;
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, 2, 0);
        ENetEvent ev;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until && !connected_ && !gone_) step(&ev, 10);
    }
    ~RawPeer() {
        if (host_) enet_host_destroy(host_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return connected_ && !gone_; }
    bool gone() const { return gone_; }
    void send(const protocol::Message& m, bool reliable = true) {
        if (!peer_) return;
        auto bytes = protocol::encode(m);
        enet_peer_send(
            peer_, reliable ? 0 : 1,
            enet_packet_create(bytes.data(), bytes.size(),
                               reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED));
        enet_host_flush(host_);
    }
    // The next message of kind T, within `seconds`; the others on the way are skipped.
    template <class T>
    std::optional<T> await(double seconds = 5.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        ENetEvent ev;
        while (std::chrono::steady_clock::now() < until && !gone_) {
            if (auto m = step(&ev, 10))
                if (const auto* t = std::get_if<T>(&*m)) return *t;
        }
        return std::nullopt;
    }
    // Serves the connection for a moment, dropping what arrives.
    void drain() {
        ENetEvent ev;
        while (step(&ev, 0)) {
        }
    }

private:
    std::optional<protocol::Message> step(ENetEvent* ev, std::uint32_t waitMs) {
        if (!host_ || enet_host_service(host_, ev, waitMs) <= 0) return std::nullopt;
        switch (ev->type) {
            case ENET_EVENT_TYPE_CONNECT:
                connected_ = true;
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                gone_ = true;
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                auto m = protocol::decode({ev->packet->data, ev->packet->dataLength});
                enet_packet_destroy(ev->packet);
                return m ? m : std::optional<protocol::Message>(protocol::LeftRoom{});
            }
            default:
                break;
        }
        return protocol::Message{protocol::LeftRoom{}};
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool gone_ = false;
};

}  // namespace roomtest
