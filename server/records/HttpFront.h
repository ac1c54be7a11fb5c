// The service's connections, held by one poll loop instead of a thread each: a request is read whole
// (head and body, within one deadline) before a worker sees it, so an idle or dripping client costs a
// socket, never a worker. Connections are capped in all and per client address; a kept-alive connection
// that sends nothing is closed after its idle time; complete requests wait in a bounded queue, and one
// that finds it full is answered 503 at once. The routes, parsing and answers are httplib's.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace server {

// The service's routes; the front hands each whole request to them.
class HttpRoutes : public httplib::Server {
public:
    using httplib::Server::process_request;
};

class HttpFront {
public:
    struct Limits {
        int threads = 8;
        std::size_t maxConnections = 1024;
        std::size_t maxPerAddress = 32;
        std::size_t queue = 64;  // complete requests waiting for a worker
        std::size_t maxHead = 16 * 1024;
        std::size_t maxBody = 64 * 1024;
        // From a request's first byte to its last; then the idle time of a connection between requests;
        // then the time an answer may take to go out.
        std::chrono::milliseconds requestDeadline{5000};
        std::chrono::milliseconds idleTimeout{15000};
        std::chrono::milliseconds writeTimeout{5000};
        // Peers exempt from the per-address cap (a proxy carries many clients).
        std::unordered_set<std::string> unlimited{};
    };

    struct Counters {
        std::size_t refusedConnections = 0;  // over a cap
        std::size_t overloaded = 0;          // answered 503, the queue full
        std::size_t timedOut = 0;            // a request not complete in time
        std::size_t waiting = 0;             // complete requests waiting for a worker now
    };

    HttpFront(HttpRoutes& routes, Limits limits);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Listens on host:port (0: a free port) without sharing the port with anyone; returns the port.
    // Throws std::runtime_error when the port is taken or the address unusable.
    int bind(const std::string& host, int port);
    // Serves from threads of its own until stop().
    void start();
    void stop();

    Counters counters() const;

private:
    struct Conn;
    void pollLoop();
    void work();
    void accept();
    // Reads what the connection has; false when the peer closed it.
    bool readFrom(Conn& c);
    // Whether a whole request is buffered; false with an answer sent for one that cannot be served.
    bool complete(Conn& c, bool& ready);
    void dispatch(std::unique_ptr<Conn> c);
    void closeConn(std::unique_ptr<Conn> c);
    void serve(std::unique_ptr<Conn> c);
    void wake();

    HttpRoutes& routes_;
    Limits limits_;
    int listen_ = -1;
    int wake_ = -1;  // eventfd

    // The poll loop's own: connections reading a request (by fd) and per-address counts.
    std::unordered_map<int, std::unique_ptr<Conn>> reading_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::size_t open_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::unique_ptr<Conn>> queue_;     // complete requests for the workers
    std::deque<std::unique_ptr<Conn>> returned_;  // kept-alive connections back from the workers
    std::vector<std::string> closedAddresses_;    // closed by a worker: their counts to take back
    bool stopping_ = false;
    Counters counters_;

    std::thread poller_;
    std::vector<std::thread> workers_;
};

}  // namespace server
