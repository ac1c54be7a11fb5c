// The floor under the room relay: the least a relay of poses can do on this machine. One thread, one UDP
// socket, recvmmsg in and sendmmsg out, rooms of five, every pose passed on at once as one datagram to
// each of the four others; nothing checked, nothing reliable. Its players per core beside room_load's
// say how far the real relay is from what the kernel's datagrams cost. Clients and relay on loopback,
// the relay in a child process whose CPU is its own; bounded in time, not part of the tests.
//
//   relay_floor [--rooms N[,N...]] [--seconds S] [--threads T]   (defaults: 1000 rooms, 20 s, 4 threads)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessCpu.h"

namespace {

// Seconds on the steady clock. A pose's time is written and read back by the same process, and the
// relay copies it untouched, so the difference is a true round trip.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One datagram: to whom, from whom, the owner's send time and a pose's 28 bytes of floats.
struct Wire {
    // Sent as raw memory, without any byte order conversion, which works because both ends are the
    // same program on one machine.
    std::uint32_t to = 0, from = 0;
    double time = 0;
    float pose[7] = {};
};
// Cannot clash with a player number: 4000 rooms of five end at 19999.
constexpr std::uint32_t kJoin = 0xFFFFFFFFU;  // `to` of a datagram that only says where `from` is
// Most datagrams taken by one receive call. The relay's outgoing arrays are four times this, as
// each pose yields at most four copies.
constexpr int kBatch = 256;

// A loopback UDP socket; port 0 lets the kernel choose a free one, which portOf then reads. The
// large buffers are a request to absorb bursts, and the kernel may grant less.
int udpSocket(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int big = 8 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::exit(1);
    return fd;
}

std::uint16_t portOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// The child's whole life: take a batch, build the copies for each sender's room, send them,
// repeat. It has no way out, so the parent ends it with a signal.
[[noreturn]] void relay(int fd, int players) {
    std::vector<sockaddr_in> where(static_cast<std::size_t>(players));
    std::vector<bool> known(static_cast<std::size_t>(players), false);
    std::vector<Wire> in(kBatch), out(kBatch * 4);
    std::vector<sockaddr_in> from(kBatch);
    std::vector<mmsghdr> inMsgs(kBatch), outMsgs(kBatch * 4);
    std::vector<iovec> inIov(kBatch), outIov(kBatch * 4);
    // The headers keep pointers into `in`, `from` and `inIov`, so these vectors must not grow or
    // move after this loop.
    for (int i = 0; i < kBatch; ++i) {
        inIov[i] = {&in[i], sizeof(Wire)};
        inMsgs[i].msg_hdr = {};
        inMsgs[i].msg_hdr.msg_iov = &inIov[i];
        inMsgs[i].msg_hdr.msg_iovlen = 1;
        inMsgs[i].msg_hdr.msg_name = &from[i];
        inMsgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    for (;;) {
        // The kernel overwrites this length with the size of the address it stored, so it is set
        // again before every receive.
        for (auto& m : inMsgs) m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
        // Blocks for the first datagram, then takes only what is already waiting. An idle relay
        // therefore uses no CPU, and batches grow with the load.
        int got = recvmmsg(fd, inMsgs.data(), kBatch, MSG_WAITFORONE, nullptr);
        if (got <= 0) continue;
        int n = 0;
        for (int i = 0; i < got; ++i) {
            const Wire& w = in[i];
            // `from` indexes both tables below, so a number out of range is dropped first.
            if (w.from >= static_cast<std::uint32_t>(players)) continue;
            if (w.to == kJoin) {
                where[w.from] = from[i];
                known[w.from] = true;
                continue;
            }
            // Integer division finds the room's first player: 13 / 5 * 5 is 10, so the room is 10
            // to 14. The number of players is a multiple of five, which keeps the last room inside
            // the tables.
            const std::uint32_t first = w.from / 5 * 5;
            for (std::uint32_t p = first; p < first + 5; ++p) {
                // The sender gets no copy, and a player who has not joined yet has no address to
                // send to.
                if (p == w.from || !known[p]) continue;
                out[n] = w;
                out[n].to = p;
                outIov[n] = {&out[n], sizeof(Wire)};
                outMsgs[n].msg_hdr = {};
                outMsgs[n].msg_hdr.msg_iov = &outIov[n];
                outMsgs[n].msg_hdr.msg_iovlen = 1;
                outMsgs[n].msg_hdr.msg_name = &where[p];
                outMsgs[n].msg_hdr.msg_namelen = sizeof(sockaddr_in);
                ++n;
            }
        }
        // sendmmsg may take fewer messages than offered, so the loop goes on from the first unsent
        // one. On an error the rest of the batch is dropped; nothing is sent again.
        for (int sent = 0; sent < n;) {
            int r = sendmmsg(fd, outMsgs.data() + sent, static_cast<unsigned>(n - sent), 0);
            if (r <= 0) break;
            sent += r;
        }
    }
}

// One thread's players on one socket: each sends its pose at 20 Hz; what comes back is timed.
class Shard {
public:
    Shard(std::uint16_t relayPort, int first, int count) : first_(first), count_(count) {
        fd_ = udpSocket(0);
        relay_.sin_family = AF_INET;
        relay_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        relay_.sin_port = htons(relayPort);
        const double t = now();
        // Spreads the first sends evenly over one 50 ms period, so that the players don't all send
        // at once: with 5 players they fall at 0, 10, 20, 30 and 40 ms.
        for (int i = 0; i < count; ++i) next_.push_back(t + 0.05 * i / count);
    }
    ~Shard() { close(fd_); }
    // Runs on the shard's own thread until `stop`. Only this thread writes latencies_, without a
    // lock, so others may read them only after it has been joined.
    void run(const std::atomic<bool>& stop, const std::atomic<bool>& measuring) {
        std::vector<Wire> out(static_cast<std::size_t>(count_)), in(kBatch);
        std::vector<mmsghdr> outMsgs(static_cast<std::size_t>(count_)), inMsgs(kBatch);
        std::vector<iovec> outIov(static_cast<std::size_t>(count_)), inIov(kBatch);
        for (int i = 0; i < kBatch; ++i) {
            inIov[i] = {&in[i], sizeof(Wire)};
            inMsgs[i].msg_hdr = {};
            inMsgs[i].msg_hdr.msg_iov = &inIov[i];
            inMsgs[i].msg_hdr.msg_iovlen = 1;
        }
        // Sends the first n entries of `out`, all to the relay, with the headers rebuilt each
        // time.
        auto sendAll = [&](int n) {
            for (int i = 0; i < n; ++i) {
                outIov[i] = {&out[i], sizeof(Wire)};
                outMsgs[i].msg_hdr = {};
                outMsgs[i].msg_hdr.msg_iov = &outIov[i];
                outMsgs[i].msg_hdr.msg_iovlen = 1;
                outMsgs[i].msg_hdr.msg_name = &relay_;
                outMsgs[i].msg_hdr.msg_namelen = sizeof relay_;
            }
            for (int sent = 0; sent < n;) {
                int r = sendmmsg(fd_, outMsgs.data() + sent, static_cast<unsigned>(n - sent), 0);
                if (r <= 0) break;
                sent += r;
            }
        };
        // Every player must announce itself before poses can reach it. The pause after this gives
        // the other shards' joins time to arrive too.
        for (int i = 0; i < count_; ++i) out[i] = {kJoin, static_cast<std::uint32_t>(first_ + i), 0, {}};
        sendAll(count_);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        while (!stop) {
            const double t = now();
            int n = 0;
            for (int i = 0; i < count_; ++i) {
                if (t < next_[i]) continue;
                // Stepped from the due time, not from now, so a late wake-up doesn't lower the
                // rate: due at 10.000 and sent at 10.003, the next is still due at 10.050. Poses
                // that fell due during the pause above go out one per pass until the player has
                // caught up.
                next_[i] += 0.05;
                // The 0 only has to differ from kJoin; the relay writes the receiver into each
                // copy.
                out[n++] = {0, static_cast<std::uint32_t>(first_ + i), t, {1, 2, 3, 0, 0, 0, 1}};
            }
            if (n > 0) sendAll(n);
            // Empties the socket without blocking, so that sending is not held up when nothing has
            // arrived.
            for (;;) {
                int got = recvmmsg(fd_, inMsgs.data(), kBatch, MSG_DONTWAIT, nullptr);
                if (got <= 0) break;
                // One time serves the whole batch. A pose may also have waited in the socket
                // through the sleep below, so the latencies include up to about half a millisecond
                // or more of the client's own delay.
                const double r = now();
                if (measuring)
                    for (int i = 0; i < got; ++i) latencies_.push_back(r - in[i].time);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    std::vector<double>& latencies() { return latencies_; }

private:
    int fd_ = -1;
    int first_, count_;
    sockaddr_in relay_{};
    std::vector<double> next_;
    std::vector<double> latencies_;
};

// Reorders the caller's vector instead of sorting a copy. With 200 values, 0.5 picks index 100 of
// the sorted order; the min keeps q = 1 on the last element. Calling it again on the same vector
// is fine, as only the order changed.
double percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1000};
    int seconds = 20, threads = 4;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--rooms") {
            sizes.clear();
            // atoi stops at the comma and the inner loop skips past it, so "200,1000" gives two
            // runs, in that order.
            for (const char* p = argv[i + 1]; *p;) {
                sizes.push_back(std::clamp(std::atoi(p), 1, 4000));
                while (*p && *p != ',') ++p;
                if (*p == ',') ++p;
            }
        }
        if (a == "--seconds") seconds = std::clamp(std::atoi(argv[i + 1]), 1, 120);
        if (a == "--threads") threads = std::clamp(std::atoi(argv[i + 1]), 1, 16);
    }
    double best = 0;
    for (int rooms : sizes) {
        const int players = rooms * 5;
        // Bound before the fork, so the parent knows the port and early joins wait in the socket's
        // buffer until the child reads them.
        int fd = udpSocket(0);
        const std::uint16_t port = portOf(fd);
        pid_t child = fork();
        // The child never gets past this line, since relay does not return.
        if (child == 0) relay(fd, players);
        // Closes only the parent's copy; the child's keeps the socket open.
        close(fd);
        std::vector<std::unique_ptr<Shard>> shards;
        // Rooms per thread rounded up, then turned into players, so no room is split between
        // shards. 10 rooms on 4 threads make 3 rooms each, or 15 players, and the last shard gets
        // the remaining 5.
        const int per = (rooms + threads - 1) / threads * 5;
        for (int first = 0; first < players; first += per)
            shards.push_back(std::make_unique<Shard>(port, first, std::min(per, players - first)));
        std::atomic<bool> stop{false}, measuring{false};
        std::vector<std::thread> workers;
        for (auto& s : shards) workers.emplace_back([&s, &stop, &measuring] { s->run(stop, measuring); });
        // Lets the joins and the catching up pass before anything is measured.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double cpu0 = bench::processCpu(child), t0 = now();
        measuring = true;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        measuring = false;
        // CPU seconds per second of wall time, so 0.25 is a quarter of a core. It must be read
        // while the child is still alive.
        const double share = (bench::processCpu(child) - cpu0) / (now() - t0);
        stop = true;
        for (auto& w : workers) w.join();
        // waitpid collects the killed child, so that none is left behind when the next size
        // starts.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::vector<double> all;
        for (auto& s : shards) all.insert(all.end(), s->latencies().begin(), s->latencies().end());
        // Each pose should come back four times, at 20 a second: 5000 players over 20 s make
        // 8,000,000. It is approximate because the window cuts through poses on their way.
        const std::size_t expected =
            static_cast<std::size_t>(players) * 4 * 20 * static_cast<std::size_t>(seconds);
        const double p50 = 1000 * percentile(all, 0.5), p99 = 1000 * percentile(all, 0.99);
        std::printf(
            "relay_floor: %d players, %d s: relay CPU %.1f %% of one core; %zu of about %zu poses came "
            "back: p50 %.3f ms, p99 %.3f ms",
            players, seconds, 100 * share, all.size(), expected, p50, p99);
        // A size counts only if its latency held. The figure scales the load up to a full core:
        // 5000 players at a share of 0.25 give 20000.
        if (p99 <= 2.0 && share > 0) {
            best = std::max(best, players / share);
            std::printf("; players per core at that rate: %.0f\n", players / share);
        } else {
            std::printf("; p99 over 2 ms: no figure\n");
        }
        std::fflush(stdout);
    }
    if (best > 0) std::printf("relay_floor: players per core where p99 held 2 ms: %.0f\n", best);
    return 0;
}
