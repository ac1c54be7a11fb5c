// Load driver for the room service: rooms of five protocol clients on loopback, each streaming its
// satellite's pose at 20 Hz and its state stream at 10 Hz, the master the world's events at the game's
// rates (a station a second, a launch decision a second, a pick-up now and then) and everyone a clock
// round trip a second. The server runs in a child process on one core; the report gives its CPU share,
// the players one core holds at that share, and the relay latency (owner's send to a copy's receipt)
// at p50 and p99. A figure of players per core is printed only for a load whose p99 held 2 ms (beyond the
// relay tick, which holds a pose that long by design) with every player seated; several loads (--rooms
// 400,800,1200) run one after another, each on a fresh server. Bounded in time, loopback only, not part of
// the tests.
//
//   room_load [--rooms N[,N...]] [--seconds S] [--threads T] [--batch-ms MS] [--relay-tick MS] [--hosts H]
//   (defaults: 1000 rooms, 20 s, 4 client threads, the server's own pass spacing and relay tick, one host;
//    --relay-tick 0 passes every pose on at once, as a relay without ticks does; --hosts H serves on H
//    threads of the child, one host each with ports of its own, as `zorvex-server rooms --hosts` does)
#include <enet/enet.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessCpu.h"
#include "protocol/Codec.h"
#include "protocol/Ids.h"
#include "server/rooms/RoomHost.h"

namespace {

using namespace protocol;

// Seconds on the steady clock, which clock changes do not move. Sender and receiver read it in the
// same process, so a pose's time stamp can be subtracted directly on receipt.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Player {
    ENetPeer* peer = nullptr;
    int room = 0;
    int seat = 0;  // 0 creates the room and is its master
    bool up = false, welcomed = false, joined = false, askedJoin = false;
    std::int32_t actor = 0;
    std::uint64_t token = 0;
    std::uint32_t object = 0;
    std::uint32_t seq = 0;
    double nextPose = 0, nextStream = 0, nextPing = 0, nextEvent = 0, nextPickup = 0;
};

// One thread's share of the players: one ENet host (a socket) with up to 4000 peers.
class Shard {
public:
    Shard(std::uint16_t port, int firstRoom, int rooms) {
        host_ = enet_host_create(nullptr, std::min<std::size_t>(4095, static_cast<std::size_t>(rooms) * 10),
                                 kChannelCount, 0, 0);
        if (!host_) std::abort();
        enet_address_set_host_ip(&address_, "127.0.0.1");
        address_.port = port;
        for (int r = 0; r < rooms; ++r)
            for (int s = 0; s < 5; ++s) {
                Player p;
                p.room = firstRoom + r;
                p.seat = s;
                players_.push_back(p);
            }
        for (auto& p : players_) connect(p);
    }
    ~Shard() { enet_host_destroy(host_); }

    void run(const std::atomic<bool>& stop, const std::atomic<bool>& measuring) {
        while (!stop) {
            ENetEvent ev;
            while (enet_host_service(host_, &ev, 0) > 0) handle(ev, measuring);
            double t = now();
            for (auto& p : players_) tick(p, t);
            enet_host_flush(host_);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    int joined() const {
        return static_cast<int>(
            std::count_if(players_.begin(), players_.end(), [](const Player& p) { return p.joined; }));
    }
    // Players not seated yet, by how far they got: not connected, connected, welcomed (asked to join).
    std::array<int, 3> stuck() const {
        std::array<int, 3> n{};
        for (const auto& p : players_)
            if (!p.joined) {
                ++n[p.welcomed ? 2 : p.up ? 1 : 0];
            }
        return n;
    }
    std::vector<double>& latencies() { return latencies_; }
    std::uint64_t received() const { return received_; }

private:
    // A connection that does not come up (or goes silent) for 5 to 15 s is given up and tried again.
    void connect(Player& p) {
        p.peer = enet_host_connect(host_, &address_, kChannelCount, 0);
        if (!p.peer) return;  // no free slot now: retried at the next tick
        p.peer->data = &p;
        enet_peer_timeout(p.peer, 0, 5000, 15000);
    }

    void send(Player& p, const Message& m) {
        auto bytes = encode(m);
        bool reliable = channelOf(m) == Channel::Reliable;
        // The packet holds its own copy of the bytes, so the local buffer may go. Unreliable
        // messages are sent unsequenced: a late one is still delivered, not dropped in favour of a
        // newer one.
        ENetPacket* packet = enet_packet_create(
            bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        enet_peer_send(p.peer, static_cast<enet_uint8>(channelOf(m)), packet);
    }

    void handle(ENetEvent& ev, const std::atomic<bool>& measuring) {
        if (!ev.peer->data) {  // a connection this player gave up already
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            return;
        }
        Player& p = *static_cast<Player*>(ev.peer->data);
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            p.up = true;
            // With the token of a session the player had, as a game client comes back to its held seat.
            send(p, Hello{"1", "load" + std::to_string(p.room) + "_" + std::to_string(p.seat), p.token});
            return;
        }
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            // A connection lost while thousands connect at once: that player starts again, so every
            // player the driver starts is seated.
            p.up = p.welcomed = p.joined = p.askedJoin = false;
            ev.peer->data = nullptr;
            connect(p);
            return;
        }
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) return;
        auto decoded = decode(std::span(ev.packet->data, ev.packet->dataLength));
        enet_packet_destroy(ev.packet);
        if (!decoded) return;
        for (auto& one : unbatch(std::move(*decoded))) onMessage(p, one, measuring);
    }

    void onMessage(Player& p, const Message& message, const std::atomic<bool>& measuring) {
        const Message* m = &message;
        ++received_;
        if (const auto* w = std::get_if<Welcome>(&*m)) {
            p.token = w->token;
            p.welcomed = true;
            p.askedJoin = w->resumed;  // its room's state follows
        } else if (std::get_if<Failed>(&*m)) {
            p.askedJoin = false;  // the room was not open yet: ask again in a moment
            p.nextPing = now() + 0.2;
        } else if (const auto* st = std::get_if<RoomState>(&*m)) {
            p.joined = true;
            p.actor = st->you;
            p.object = makeObjectId(p.actor, 1);
            Instantiate i;
            i.object = {p.object, "Sputnik", 0, {{0, 0, -21}, {0, 0, 0, 1}}, 0, {std::int32_t{0}}, ""};
            send(p, i);
            if (p.seat == 0) {
                Instantiate saucer;
                saucer.object = {
                    makeObjectId(p.actor, 2), "Tarelka", 0, {{0, -21, 0}, {0, 0, 0, 1}}, 0, {}, ""};
                saucer.roomObject = true;
                send(p, saucer);
            }
            double t = now();
            double phase = (p.seat * 0.01) + (p.room % 50) * 0.001;
            p.nextPose = t + phase;
            p.nextStream = t + phase;
            p.nextPing = t + phase;
            p.nextEvent = t + 1 + phase;
            p.nextPickup = t + 5 + phase;
        } else if (const auto* u = std::get_if<PoseUpdate>(&*m)) {
            if (measuring) latencies_.push_back(now() - u->time);
        }
    }

    void tick(Player& p, double t) {
        if (!p.peer) connect(p);
        if (!p.welcomed) return;
        if (!p.joined) {
            if (p.askedJoin) return;
            // The creator opens a room marked with its number; the other four ask for exactly that one.
            Properties mark{{"g", p.room}, {"slojn", p.room % 4}};
            if (p.seat == 0) {
                send(p, CreateRoom{true, true, 5, mark});
                p.askedJoin = true;
            } else if (t > startedAt_ + 0.5 + 0.0005 * p.room && t >= p.nextPing) {
                send(p, JoinRandom{true, mark, 5, 0});
                p.askedJoin = true;
            }
            return;
        }
        if (t >= p.nextPose) {
            p.nextPose += 0.05;
            float a = static_cast<float>(t * 0.24);
            send(p,
                 PoseWrite{p.object, ++p.seq, t, {{21 * std::sin(a), 0, -21 * std::cos(a)}, {0, 0, 0, 1}}});
        }
        if (t >= p.nextStream) {
            p.nextStream += 0.1;
            send(p, StreamWrite{p.object,
                                ++p.seq,
                                {0.0F, std::int32_t{1}, 20.0F, false, false, false, false, std::int32_t{3}}});
        }
        if (t >= p.nextPing) {
            p.nextPing += 1.0;
            send(p, Ping{t});
        }
        if (p.seat == 0 && t >= p.nextEvent) {
            p.nextEvent += 1.0;
            send(p, RaiseEvent{
                        12, Receivers::Others, true, {std::int32_t{static_cast<std::int32_t>(p.seq % 813)}}});
            send(p, RaiseEvent{15,
                               Receivers::All,
                               true,
                               {std::vector<std::int32_t>{1, static_cast<std::int32_t>(p.seq % 12)}}});
        }
        if (p.seat == 0 && t >= p.nextPickup) {
            p.nextPickup += 15.0;
            send(p, RaiseEvent{18, Receivers::Others, true, {std::vector<std::int32_t>{100, 3}}});
        }
    }

    ENetHost* host_ = nullptr;
    ENetAddress address_{};
    std::vector<Player> players_;
    std::vector<double> latencies_;
    std::uint64_t received_ = 0;
    double startedAt_ = now();
};

// Picks the value at index q * size without a full sort: 10 samples at 0.99 give index 9, and the
// min keeps q = 1 inside the vector. It reorders v, which does not change the result of a later
// call; an empty vector gives 0.
double percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

struct Trial {
    int players = 0, seated = 0;
    double share = 0, p50 = 0, p99 = 0;
    std::size_t poses = 0;
};

Trial runTrial(int rooms, int seconds, int threads, double batchMs, double relayTick, int hosts) {
    Trial out;
    // The server: a child process of its own, so its CPU time is its own.
    int ready[2];
    if (pipe(ready) != 0) std::exit(1);
    const int players = rooms * 5;
    out.players = players;
    // One host a core: each on ports of its own, for its share of the players.
    const std::size_t perHost = static_cast<std::size_t>((players / hosts + 3999) / 4000);
    const std::size_t ports = perHost * static_cast<std::size_t>(hosts);
    pid_t server = fork();
    if (server == 0) {
        std::vector<std::unique_ptr<server::rooms::RoomHost>> running;
        for (int h = 0; h < hosts; ++h) {
            server::rooms::RoomHostConfig config;
            config.ports = perHost;
            config.batchMs = batchMs;
            config.maxPeersPerAddress = 1 << 20;  // every player comes from loopback here
            if (relayTick >= 0) config.core.relayTickSeconds = relayTick;
            running.push_back(std::make_unique<server::rooms::RoomHost>(config));
            for (std::uint16_t port : running.back()->ports())
                if (write(ready[1], &port, sizeof port) != sizeof port) _exit(1);
        }
        static server::rooms::RoomHost* first = running.front().get();
        signal(SIGTERM, [](int) { first->stop(); });
        for (std::size_t h = 1; h < running.size(); ++h) running[h]->start();
        const double began = now();
        first->run();
        for (auto& h : running) h->stop();
        if (std::getenv("ROOM_LOAD_DATAGRAMS")) {
            server::rooms::DatagramBatch::Counters c;
            for (auto& h : running) {
                c.datagramsIn += h->datagramCounters().datagramsIn;
                c.receiveCalls += h->datagramCounters().receiveCalls;
                c.datagramsOut += h->datagramCounters().datagramsOut;
                c.sendCalls += h->datagramCounters().sendCalls;
            }
            const double s = now() - began;
            std::fprintf(
                stderr,
                "room_load: server datagrams a second: %.0f in (%.0f reads), %.0f out (%.0f writes)\n",
                static_cast<double>(c.datagramsIn) / s, static_cast<double>(c.receiveCalls) / s,
                static_cast<double>(c.datagramsOut) / s, static_cast<double>(c.sendCalls) / s);
        }
        _exit(0);
    }
    std::vector<std::uint16_t> serverPorts(ports);
    for (auto& port : serverPorts)
        if (read(ready[0], &port, sizeof port) != sizeof port) std::exit(1);
    close(ready[0]);
    close(ready[1]);

    std::vector<std::unique_ptr<Shard>> shards;
    // At least a shard a port, so every host gets its share.
    const int shardsWanted = std::max(threads, static_cast<int>(ports));
    int per = (rooms + shardsWanted - 1) / shardsWanted;
    for (int first = 0; first < rooms; first += per)
        shards.push_back(
            std::make_unique<Shard>(serverPorts[shards.size() % ports], first, std::min(per, rooms - first)));
    std::atomic<bool> stop{false}, measuring{false};
    std::vector<std::thread> workers;
    for (auto& s : shards) workers.emplace_back([&s, &stop, &measuring] { s->run(stop, measuring); });

    const double setupUntil = now() + 60;
    auto joined = [&] {
        int n = 0;
        for (auto& s : shards) n += s->joined();
        return n;
    };
    while (joined() < players && now() < setupUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out.seated = joined();
    if (out.seated < players) {
        std::array<int, 3> n{};
        for (auto& s : shards)
            for (int k = 0; k < 3; ++k) n[k] += s->stuck()[k];
        std::printf("room_load: unseated after a minute: %d not connected, %d connected, %d welcomed\n", n[0],
                    n[1], n[2]);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the streams settle

    double cpu0 = bench::processCpu(server), t0 = now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    measuring = false;
    double cpu = bench::processCpu(server) - cpu0, wall = now() - t0;
    out.seated = std::min(out.seated, joined());
    stop = true;
    for (auto& w : workers) w.join();
    std::vector<double> all;
    for (auto& s : shards) all.insert(all.end(), s->latencies().begin(), s->latencies().end());
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    out.share = cpu / wall;
    out.poses = all.size();
    out.p50 = 1000 * percentile(all, 0.5);
    out.p99 = 1000 * percentile(all, 0.99);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1000};
    int seconds = 20, threads = 4;
    double batchMs = server::rooms::RoomHostConfig{}.batchMs;
    double relayTick = -1;  // the server's own
    int hosts = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        int v = std::atoi(argv[i + 1]);
        if (a == "--rooms") {
            sizes.clear();
            for (const char* p = argv[i + 1]; *p;) {
                sizes.push_back(std::clamp(std::atoi(p), 1, 16000));
                while (*p && *p != ',') ++p;
                if (*p == ',') ++p;
            }
        }
        if (a == "--seconds") seconds = std::clamp(v, 1, 120);
        if (a == "--threads") threads = std::clamp(v, 1, 16);
        if (a == "--batch-ms") batchMs = std::clamp(std::atof(argv[i + 1]), 0.0, 10.0);
        if (a == "--hosts") hosts = std::clamp(v, 1, 16);
        if (a == "--relay-tick") relayTick = std::clamp(std::atof(argv[i + 1]), 0.0, 100.0) / 1000;
    }
    enet_initialize();
    double best = 0;
    bool allSeated = true;
    for (int rooms : sizes) {
        Trial t = runTrial(rooms, seconds, threads, batchMs, relayTick, hosts);
        // A relay with a tick holds a pose for up to one tick by design: the 2 ms are counted beyond it.
        const double tick = relayTick >= 0 ? relayTick : server::rooms::RoomCoreConfig{}.relayTickSeconds;
        allSeated = allSeated && t.seated == t.players;
        const bool held = t.p99 <= 2.0 + 1000 * tick && t.seated == t.players;
        std::printf(
            "room_load: %d players (%d seated), %d s: server CPU %.1f %% of one core; relay latency (owner "
            "send "
            "-> copy receipt), %zu poses: p50 %.3f ms, p99 %.3f ms",
            t.players, t.seated, seconds, 100 * t.share, t.poses, t.p50, t.p99);
        if (held && t.share > 0) {
            const double perCore = t.players / std::max(t.share, 1e-9);
            best = std::max(best, perCore);
            std::printf("; players per core at that rate: %.0f\n", perCore);
        } else {
            std::printf("; p99 over 2 ms (beyond the relay tick) or players unseated: no figure\n");
        }
        std::fflush(stdout);
    }
    if (best > 0) std::printf("room_load: players per core where p99 held: %.0f\n", best);
    // A run where some players were never seated measured a smaller load than asked: not a result.
    return allSeated ? 0 : 1;
}
