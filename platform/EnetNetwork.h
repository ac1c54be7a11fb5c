// One network thread for any number of room clients over ENet (the bot pilots fly hundreds in one
// process). Each client's transport has an ENet host of its own; the thread sleeps in epoll until one of
// their sockets has a datagram, a client queued something to send, or ENet's own timers (acknowledgements
// to resend, keep-alive pings) are due, and services only the hosts that need it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/RoomTransport.h"

namespace platform {

class EnetNetwork : public std::enable_shared_from_this<EnetNetwork> {
public:
    EnetNetwork();
    ~EnetNetwork();
    EnetNetwork(const EnetNetwork&) = delete;
    EnetNetwork& operator=(const EnetNetwork&) = delete;

    // A transport served by this network's thread; `timeoutMs` is how long a silent server is waited for.
    std::unique_ptr<RoomTransport> transport(std::uint32_t timeoutMs);

    // The steady clock the transports stamp arrivals with, seconds.
    static double now();

    // While one lives, what this thread sends through the network waits until it ends and then wakes the
    // network thread once: many clients stepped in a row (the bot pilots) share one wake-up a step.
    class Batch {
    public:
        explicit Batch(EnetNetwork& net);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        EnetNetwork& net_;
        EnetNetwork* outer_;
    };

    // Times the thread woke up, and the processor time it has used, for the benchmarks.
    std::uint64_t wakeups() const { return wakeups_.load(); }
    double cpuSeconds();

private:
    class Transport;
    struct Link;
    struct Command {
        enum class Kind : std::uint8_t { Connect, Send, Close } kind = Kind::Send;
        std::uint64_t link = 0;
        std::string host;
        std::uint16_t port = 0;
        std::vector<std::uint8_t> bytes;
        bool reliable = true;
        std::uint32_t timeoutMs = 5000;
        std::uint64_t generation = 0;
        bool final = false;  // Close: the transport is gone
    };

    std::uint64_t open();
    void forget(std::uint64_t link);
    void post(Command c);
    void take(std::uint64_t link, std::uint64_t generation, std::vector<RoomTransport::Arrival>& out);
    void wake();

    void run();
    void apply(Command& c, double now);
    void service(Link& l, double now);
    void arrive(Link& l, RoomTransport::Arrival a);
    void destroyHost(Link& l);

    int epoll_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> wakePending_{false};
    std::atomic<bool> wakeHeld_{false};  // a Batch's thread posted: it wakes the thread when it ends
    std::atomic<bool> stop_{false};
    double stopBy_ = 0;  // written before stop_ is set
    std::atomic<std::uint64_t> wakeups_{0};

    std::mutex mutex_;  // guards commands_, the inboxes and nextLink_
    std::vector<Command> commands_;
    // By link: arrivals with the generation they belong to.
    std::map<std::uint64_t, std::vector<std::pair<std::uint64_t, RoomTransport::Arrival>>> inbox_;
    std::uint64_t nextLink_ = 1;

    std::map<std::uint64_t, std::unique_ptr<Link>> links_;  // the thread's own
    std::thread thread_;
};

}  // namespace platform
