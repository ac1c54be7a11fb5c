// Soak of the room service under attack: rooms of honest protocol clients fly (poses at 20 Hz, a clock
// round trip a second, the master's numbered events five a second) while one attack after another runs
// beside them: a flooding peer, a peer of large messages, a crowd from one address, garbage datagrams,
// a room made as large as a player can make it, and (with a redis-server on this machine) the directory's
// Redis stopped. Per phase: the honest clients' relay latency and clock round trip at p50/p99, and the
// events lost, repeated or out of order. Loopback only, about a minute in all, not part of the tests.
//
//   room_soak [--rooms N] [--phase-seconds S]   (defaults: 20 rooms, 7 s per phase)
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/Codec.h"
#include "protocol/Ids.h"
#include "server/rooms/RedisDirectory.h"
#include "server/rooms/RoomHost.h"
#include "tests/server/RedisServer.h"

namespace {

using namespace protocol;

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return 1000 * v[k];
}

void sendOn(ENetPeer* peer, const Message& m) {
    auto bytes = encode(m);
    const bool reliable = channelOf(m) == Channel::Reliable;
    enet_peer_send(peer, static_cast<enet_uint8>(channelOf(m)),
                   enet_packet_create(bytes.data(), bytes.size(),
                                      reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED));
}

// The honest players, all on one ENet host driven by one thread.
class Honest {
public:
    struct Player {
        ENetPeer* peer = nullptr;
        int room = 0, seat = 0;
        bool welcomed = false, joined = false, asked = false;
        std::uint32_t object = 0, seq = 0;
        std::int32_t nextEvent = 0;  // the master's next event number
        std::int32_t expected = -1;  // a member's next expected event number, -1 before the first
        double nextPose = 0, nextPing = 0, nextEventAt = 0;
    };
    struct Figures {
        std::vector<double> relay, rtt;
        std::uint64_t lost = 0, repeated = 0, disordered = 0;
    };

    Honest(std::uint16_t port, int rooms) {
        host_ = enet_host_create(nullptr, static_cast<std::size_t>(rooms) * 5, kChannelCount, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        players_.resize(static_cast<std::size_t>(rooms) * 5);
        for (std::size_t i = 0; i < players_.size(); ++i) {
            players_[i].room = static_cast<int>(i / 5);
            players_[i].seat = static_cast<int>(i % 5);
            players_[i].peer = enet_host_connect(host_, &a, kChannelCount, 0);
            players_[i].peer->data = &players_[i];
        }
    }
    ~Honest() { enet_host_destroy(host_); }

    void run(const std::atomic<bool>& stop) {
        while (!stop) {
            ENetEvent ev;
            while (enet_host_service(host_, &ev, 0) > 0) handle(ev);
            const double t = now();
            for (auto& p : players_) tick(p, t);
            enet_host_flush(host_);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    int seated() const {
        return static_cast<int>(
            std::count_if(players_.begin(), players_.end(), [](auto& p) { return p.joined; }));
    }
    // The phase's figures so far, and a fresh start for the next one (on the driving thread's pause).
    Figures take() {
        std::lock_guard lock(mutex_);
        return std::exchange(figures_, {});
    }

private:
    void handle(ENetEvent& ev) {
        Player& p = *static_cast<Player*>(ev.peer->data);
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            sendOn(p.peer, Hello{"1", "soak" + std::to_string(p.room) + "_" + std::to_string(p.seat), 0});
            return;
        }
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            if (p.joined) std::fprintf(stderr, "room_soak: an honest player was cut off\n");
            return;
        }
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) return;
        auto m = decode(std::span(ev.packet->data, ev.packet->dataLength));
        enet_packet_destroy(ev.packet);
        if (!m) return;
        const double t = now();
        std::lock_guard lock(mutex_);
        for (const auto& one : unbatch(std::move(*m))) {
            if (std::get_if<Welcome>(&one)) {
                p.welcomed = true;
            } else if (std::get_if<Failed>(&one)) {
                p.asked = false;
            } else if (const auto* st = std::get_if<RoomState>(&one)) {
                p.joined = true;
                p.object = makeObjectId(st->you, 1);
                Instantiate i;
                i.object = {p.object, "Sputnik", 0, {}, 0, {std::int32_t{0}}, ""};
                sendOn(p.peer, i);
                p.nextPose = p.nextPing = p.nextEventAt = t + 0.01 * p.seat;
            } else if (const auto* u = std::get_if<PoseUpdate>(&one)) {
                figures_.relay.push_back(t - u->time);
            } else if (const auto* pong = std::get_if<Pong>(&one)) {
                figures_.rtt.push_back(t - pong->clientTime);
            } else if (const auto* e = std::get_if<Event>(&one)) {
                if (e->code != 40 || e->payload.empty()) continue;
                const std::int32_t n = std::get<std::int32_t>(e->payload[0]);
                if (p.expected < 0 || n == p.expected) {
                    p.expected = n + 1;
                } else if (n < p.expected) {
                    ++figures_.repeated;
                } else {
                    figures_.lost += static_cast<std::uint64_t>(n - p.expected);
                    ++figures_.disordered;
                    p.expected = n + 1;
                }
            }
        }
    }

    void tick(Player& p, double t) {
        if (!p.welcomed) return;
        if (!p.joined) {
            if (p.asked) return;
            Properties mark{{"soak", p.room}};
            sendOn(p.peer, p.seat == 0 ? Message{CreateRoom{true, true, 5, mark}}
                                       : Message{JoinRandom{true, mark, 5, 0}});
            p.asked = true;
            return;
        }
        if (t >= p.nextPose) {
            p.nextPose += 0.05;
            sendOn(p.peer, PoseWrite{p.object, ++p.seq, t, {}});
        }
        if (t >= p.nextPing) {
            p.nextPing += 1.0;
            sendOn(p.peer, Ping{t});
        }
        if (p.seat == 0 && t >= p.nextEventAt) {
            p.nextEventAt += 0.2;
            sendOn(p.peer, RaiseEvent{40, Receivers::Others, true, {std::int32_t{p.nextEvent++}}});
        }
    }

    ENetHost* host_ = nullptr;
    std::vector<Player> players_;
    std::mutex mutex_;
    Figures figures_;
};

// An attacker: its own ENet host with `peers` connections to the service, driven by `step` until told.
struct Attack {
    const char* name;
    std::function<void(std::uint16_t port, const std::atomic<bool>& stop)> run;
};

ENetPeer* connectOne(ENetHost* h, std::uint16_t port) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    ENetPeer* p = enet_host_connect(h, &a, kChannelCount, 0);
    ENetEvent ev;
    const double until = now() + 2;
    while (now() < until)
        if (enet_host_service(h, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) return p;
    return p;
}

void serve(ENetHost* h) {
    ENetEvent ev;
    while (enet_host_service(h, &ev, 0) > 0)
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
}

std::vector<Attack> attacks(std::function<void(bool)> redisPause) {
    std::vector<Attack> out;
    out.push_back({"none", [](std::uint16_t, const std::atomic<bool>&) {}});
    out.push_back({"a peer flooding pings", [](std::uint16_t port, const std::atomic<bool>& stop) {
                       ENetHost* h = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
                       while (!stop) {
                           ENetPeer* p = connectOne(h, port);
                           sendOn(p, Hello{"1", "flood", 0});
                           for (int burst = 0; burst < 2000 && !stop; ++burst) {
                               for (int i = 0; i < 50; ++i) sendOn(p, Ping{0});
                               enet_host_flush(h);
                               serve(h);
                               if (p->state != ENET_PEER_STATE_CONNECTED) break;
                               std::this_thread::sleep_for(std::chrono::microseconds(200));
                           }
                       }
                       enet_host_destroy(h);
                   }});
    out.push_back({"a peer of 4 KB messages", [](std::uint16_t port, const std::atomic<bool>& stop) {
                       ENetHost* h = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
                       ENetPeer* p = connectOne(h, port);
                       sendOn(p, Hello{"1", std::string(kMaxNickname, 'N'), 0});
                       sendOn(p, CreateRoom{true, true, 5, {}});
                       RaiseEvent e{41, Receivers::Others, false, {}};
                       for (int i = 0; i < 7; ++i) e.payload.emplace_back(std::string(500, 'x'));
                       while (!stop && p->state == ENET_PEER_STATE_CONNECTED) {
                           for (int i = 0; i < 20; ++i) sendOn(p, e);
                           enet_host_flush(h);
                           serve(h);
                           std::this_thread::sleep_for(std::chrono::milliseconds(2));
                       }
                       enet_host_destroy(h);
                   }});
    out.push_back({"200 peers from one address", [](std::uint16_t port, const std::atomic<bool>& stop) {
                       ENetHost* h = enet_host_create(nullptr, 200, kChannelCount, 0, 0);
                       ENetAddress a{};
                       enet_address_set_host_ip(&a, "127.0.0.1");
                       a.port = port;
                       for (int i = 0; i < 200; ++i) enet_host_connect(h, &a, kChannelCount, 0);
                       while (!stop) {
                           serve(h);
                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                       }
                       enet_host_destroy(h);
                   }});
    out.push_back({"garbage datagrams", [](std::uint16_t port, const std::atomic<bool>& stop) {
                       ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
                       ENetAddress a{};
                       enet_address_set_host_ip(&a, "127.0.0.1");
                       a.port = port;
                       std::uint32_t x = 12345;
                       std::vector<std::uint8_t> junk(600);
                       while (!stop) {
                           for (int i = 0; i < 100; ++i) {
                               for (auto& b : junk)
                                   b = static_cast<std::uint8_t>((x = x * 1664525 + 1013904223) >> 24);
                               ENetBuffer buf;
                               buf.data = junk.data();
                               buf.dataLength = junk.size() / (1 + i % 7);
                               enet_socket_send(s, &a, &buf, 1);
                           }
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       }
                       enet_socket_destroy(s);
                   }});
    out.push_back({"a room as large as a player can make it, then joiners",
                   [](std::uint16_t port, const std::atomic<bool>& stop) {
                       ENetHost* h = enet_host_create(nullptr, 8, kChannelCount, 0, 0);
                       ENetPeer* owner = connectOne(h, port);
                       sendOn(owner, Hello{"1", std::string(kMaxNickname, 'O'), 0});
                       sendOn(owner, CreateRoom{true, true, 16, {{"big", 1}}});
                       enet_host_flush(h);
                       for (int i = 0; i < 20; ++i) {
                           serve(h);
                           std::this_thread::sleep_for(std::chrono::milliseconds(10));
                       }
                       for (std::uint32_t k = 1; k <= 64; ++k) {
                           Instantiate big;
                           big.object = {makeObjectId(1, k), "Sputnik", 0, {}, 0, {}, ""};
                           for (int v = 0; v < 7; ++v) big.object.data.emplace_back(std::string(500, 'd'));
                           sendOn(owner, big);
                       }
                       int joined = 0, tried = 0;
                       while (!stop && tried < 5) {
                           ENetPeer* j = connectOne(h, port);
                           sendOn(j, Hello{"1", "joiner", 0});
                           sendOn(j, JoinRandom{true, {{"big", 1}}, 16, 0});
                           ++tried;
                           const double until = now() + 2;
                           bool in = false;
                           while (!in && now() < until) {
                               ENetEvent ev;
                               if (enet_host_service(h, &ev, 5) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
                                   auto m = decode(std::span(ev.packet->data, ev.packet->dataLength));
                                   if (ev.peer == j && m && std::get_if<RoomState>(&*m)) in = true;
                                   enet_packet_destroy(ev.packet);
                               }
                           }
                           joined += in ? 1 : 0;
                           enet_peer_disconnect_now(j, 0);
                       }
                       std::printf("room_soak:   joiners of the large room seated: %d of %d\n", joined,
                                   tried);
                       while (!stop) {
                           serve(h);
                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                       }
                       enet_host_destroy(h);
                   }});
    if (redisPause)
        out.push_back(
            {"the directory's Redis stopped", [redisPause](std::uint16_t, const std::atomic<bool>& stop) {
                 redisPause(true);
                 while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                 redisPause(false);
             }});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 20;
    double phaseSeconds = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--rooms") rooms = std::clamp(std::atoi(argv[i + 1]), 1, 200);
        if (a == "--phase-seconds") phaseSeconds = std::clamp(std::atof(argv[i + 1]), 1.0, 8.0);
    }
    enet_initialize();
    std::unique_ptr<RedisServer> redis;
    if (RedisServer::available()) redis = std::make_unique<RedisServer>();
    server::rooms::RoomHostConfig config;
    std::atomic<std::uint64_t> logLines{0};
    config.log = [&logLines](const std::string&) { logLines.fetch_add(1); };
    config.core.renewSeconds = 0.2;
    // Honest players and attackers all come from loopback here: room for the honest ones and a few more,
    // so the crowd of 200 meets the cap.
    config.maxPeersPerAddress = static_cast<std::size_t>(rooms) * 5 + 16;
    server::rooms::RoomHost host(config);
    std::unique_ptr<server::rooms::RedisDirectory> directory;
    if (redis) {
        server::rooms::RedisDirectoryConfig d;
        d.commandTimeoutMs = 60000;  // a stopped Redis holds the directory's thread that long
        directory = std::make_unique<server::rooms::RedisDirectory>(
            redis->url(), "127.0.0.1:" + std::to_string(host.port()), d);
        host.coreOnHostThread().setDirectory(directory.get());
    }
    host.start();

    std::atomic<bool> stop{false};
    Honest honest(host.port(), rooms);
    std::thread honestThread([&] { honest.run(stop); });
    const double seatUntil = now() + 20;
    while (honest.seated() < rooms * 5 && now() < seatUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::printf("room_soak: %d of %d honest players seated in %d rooms%s\n", honest.seated(), rooms * 5,
                rooms, redis ? ", the node on a Redis directory" : " (no redis-server: no Redis phase)");
    honest.take();

    auto pause = redis
                     ? std::function<void(bool)>([&redis](bool on) { on ? redis->pause() : redis->resume(); })
                     : std::function<void(bool)>();
    std::uint64_t lostInAll = 0;
    for (const auto& attack : attacks(pause)) {
        std::atomic<bool> done{false};
        std::thread attacker([&] { attack.run(host.port(), done); });
        std::this_thread::sleep_for(std::chrono::duration<double>(phaseSeconds));
        done = true;
        attacker.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // what is on its way arrives
        auto f = honest.take();
        lostInAll += f.lost;
        std::printf(
            "room_soak: %-52s relay p50 %7.3f ms p99 %7.3f ms (%zu poses); round trip p50 %7.3f ms "
            "p99 %7.3f ms; events lost %llu, repeated %llu, out of order %llu\n",
            attack.name, percentile(f.relay, 0.5), percentile(f.relay, 0.99), f.relay.size(),
            percentile(f.rtt, 0.5), percentile(f.rtt, 0.99), static_cast<unsigned long long>(f.lost),
            static_cast<unsigned long long>(f.repeated), static_cast<unsigned long long>(f.disordered));
        std::fflush(stdout);
    }
    stop = true;
    honestThread.join();
    std::printf(
        "room_soak: service: %llu dropped over budget, %llu peers cut, %llu undecodable, %llu peers "
        "refused; %llu log lines; honest players still seated %d; events lost in all %llu\n",
        static_cast<unsigned long long>(host.droppedMessages()),
        static_cast<unsigned long long>(host.floodDisconnects()),
        static_cast<unsigned long long>(host.undecodableMessages()),
        static_cast<unsigned long long>(host.refusedPeers()),
        static_cast<unsigned long long>(logLines.load()), honest.seated(),
        static_cast<unsigned long long>(lostInAll));
    host.stop();
    host.coreOnHostThread().setDirectory(nullptr);
    return lostInAll == 0 ? 0 : 1;
}
