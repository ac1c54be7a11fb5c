// A UDP relay on loopback between clients and a room server that makes the network worse on purpose:
// latency, jitter, loss, duplicates and reordering, drawn from a seeded generator so a failing run can be
// repeated. Each client gets its own socket towards the server, so the server sees them as the separate
// peers they are. Clients connect to port() instead of the server's.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace server::rooms {

struct Impairment {
    double latency = 0;    // seconds, each way
    double jitter = 0;     // seconds: each packet is late by up to this much more, or early by as much
    double loss = 0;       // share of packets dropped, 0..1
    double duplicate = 0;  // share of packets sent twice
    double reorder = 0;    // share of packets held back a further latency + jitter
    bool blocked = false;  // nothing passes: a connection lost without a goodbye
};

class ImpairmentRelay {
public:
    // Relays to 127.0.0.1:serverPort; throws std::runtime_error when no socket can be opened.
    ImpairmentRelay(std::uint16_t serverPort, Impairment impairment, std::uint64_t seed);
    ~ImpairmentRelay();
    ImpairmentRelay(const ImpairmentRelay&) = delete;
    ImpairmentRelay& operator=(const ImpairmentRelay&) = delete;

    std::uint16_t port() const { return port_; }
    void set(const Impairment& impairment);
    // Packets dropped, and packets passed on, so far.
    std::uint64_t dropped() const { return dropped_.load(); }
    std::uint64_t passed() const { return passed_.load(); }

private:
    void run();

    std::uint16_t serverPort_;
    std::uint16_t port_ = 0;
    int listen_ = -1;
    std::uint64_t seed_;
    std::mutex mutex_;
    Impairment impairment_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<std::uint64_t> passed_{0};
    std::thread thread_;
};

}  // namespace server::rooms
