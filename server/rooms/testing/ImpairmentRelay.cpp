/*
 * One thread reads datagrams from clients on the listening socket and from the server on a
 * separate socket for each client, and gives both directions to the same scheduling step. That
 * step drops a packet or queues one or two copies with a due time, and the end of each loop pass
 * sends whatever has come due. The settings are shared under a mutex and the counters and stop
 * flag are atomic, so other threads can change or read them while traffic flows.
 */
#include "server/rooms/testing/ImpairmentRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

namespace server::rooms {

namespace {

// Steady time does not jump when the wall clock is set, so due times stay comparable.
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Port 0 lets the system pick a free port, which portOf then reads back. The caller owns the
// returned descriptor.
int udpSocket(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw std::runtime_error("relay: no UDP socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        throw std::runtime_error("relay: cannot bind a loopback port");
    }
    return fd;
}

std::uint16_t portOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

struct Pending {
    double due = 0;
    std::uint64_t order = 0;
    int fd = -1;
    sockaddr_in to{};
    std::vector<std::uint8_t> bytes;
    // std::greater uses this to put the earliest due packet on top of the queue. Equal due times
    // fall back to arrival order.
    bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
};

}  // namespace

ImpairmentRelay::ImpairmentRelay(std::uint16_t serverPort, Impairment impairment, std::uint64_t seed)
    : serverPort_(serverPort), seed_(seed), impairment_(impairment) {
    listen_ = udpSocket(0);
    port_ = portOf(listen_);
    // Started last, since run() uses the listening socket at once.
    thread_ = std::thread([this] { run(); });
}

ImpairmentRelay::~ImpairmentRelay() {
    // The join must come before the close, because the thread polls and sends on listen_ until it
    // ends. Packets still queued then are discarded and counted as neither dropped nor passed.
    stop_ = true;
    thread_.join();
    ::close(listen_);
}

// Applies to packets scheduled from now on; those already queued keep their due times and still go
// out, even after blocked is set.
void ImpairmentRelay::set(const Impairment& impairment) {
    std::lock_guard lock(mutex_);
    impairment_ = impairment;
}

void ImpairmentRelay::run() {
    std::mt19937_64 rng(seed_);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(serverPort_);

    struct Client {
        sockaddr_in address{};
        int upstream = -1;  // this client's socket towards the server
    };
    std::map<std::uint64_t, Client> clients;  // by client address and port
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
    std::uint64_t order = 0;
    std::vector<std::uint8_t> buffer(65536);

    auto schedule = [&](int fd, const sockaddr_in& to, const std::uint8_t* data, std::size_t n) {
        Impairment im;
        {
            // A copy keeps the lock short and gives one packet a consistent set of values.
            std::lock_guard lock(mutex_);
            im = impairment_;
        }
        if (im.blocked || unit(rng) < im.loss) {
            dropped_.fetch_add(1);
            return;
        }
        int copies = unit(rng) < im.duplicate ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            // With latency 0.05 and jitter 0.02 the delay falls between 0.03 and 0.07. A held back
            // packet gets 0.07 more, so later ones can overtake it.
            double delay = im.latency + im.jitter * (2.0 * unit(rng) - 1.0);
            if (unit(rng) < im.reorder) delay += im.latency + im.jitter;
            queue.push({nowSeconds() + std::max(0.0, delay), order++, fd, to, {data, data + n}});
        }
    };

    while (!stop_) {
        std::vector<pollfd> fds;
        fds.push_back({listen_, POLLIN, 0});
        std::vector<std::uint64_t> keys;
        for (auto& [key, c] : clients) {
            fds.push_back({c.upstream, POLLIN, 0});
            keys.push_back(key);
        }
        // A wait of one millisecond keeps due packets and stop_ checked even when no traffic
        // arrives.
        int wait = 1;
        ::poll(fds.data(), fds.size(), wait);
        if (fds[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = ::recvfrom(listen_, buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &len);
            if (n > 0) {
                // The 32-bit address sits above the 16-bit port, so two clients on one address
                // still get different keys.
                std::uint64_t key = (static_cast<std::uint64_t>(from.sin_addr.s_addr) << 16) | from.sin_port;
                auto it = clients.find(key);
                if (it == clients.end()) {
                    Client c;
                    c.address = from;
                    c.upstream = udpSocket(0);
                    it = clients.emplace(key, c).first;
                }
                schedule(it->second.upstream, server, buffer.data(), static_cast<std::size_t>(n));
            }
        }
        // fds[i] pairs with keys[i - 1], as slot 0 is the listening socket. A client added above
        // is not in fds until the next pass.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            ssize_t n = ::recv(fds[i].fd, buffer.data(), buffer.size(), 0);
            if (n > 0)
                schedule(listen_, clients[keys[i - 1]].address, buffer.data(), static_cast<std::size_t>(n));
        }
        double t = nowSeconds();
        while (!queue.empty() && queue.top().due <= t) {
            const Pending& p = queue.top();
            ::sendto(p.fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to),
                     sizeof p.to);
            // Counts copies, so a duplicated packet adds two here.
            passed_.fetch_add(1);
            queue.pop();
        }
    }
    for (auto& [key, c] : clients) ::close(c.upstream);
}

}  // namespace server::rooms
