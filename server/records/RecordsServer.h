// The records service over HTTP/JSON: the race's opponent query and the upload of a run, each run checked
// before it is stored, per-address rate limits, bounded bodies and blobs, a health answer and counters.
//   GET  /v1/health                          {"status": "ok", "backend": "sqlite"}
//   POST /v1/collections/{c}/query           {"where": ..., "in": ..., "orderBy": "score", ...} -> documents
//   POST /v1/collections/{c}/documents       {"fields": [...]} -> 201 {"id": "..."}
//   GET  /v1/stats                           accepted, refused by reason, rate-limited
// Errors are {"error": "...", "field": "..."} with 400 (bad request), 404, 413 (too large), 422 (a run
// that could not have been flown, or one stored already), 429 (rate, with Retry-After) or 503 (the
// database, or the service full). An upload may carry an Idempotency-Key: a resend with the same key
// gets 200 and the id stored the first time. Range headers are ignored: answers go out whole.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "game/race/RunCheck.h"
#include "platform/LogSink.h"
#include "server/records/RateLimiter.h"
#include "server/records/RecordsBackend.h"

namespace httplib {
struct Request;
}

namespace server {

class HttpFront;
class HttpRoutes;

class RecordsServer {
public:
    // A body of at most 64 KB: a run of 1500 samples is about 48 KB of base64.
    static constexpr std::size_t kMaxBody = 64 * 1024;
    // The recorder's buffer: 2400 elements of 12 bytes.
    static constexpr std::size_t kMaxBlob = 2400 * 12;

    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;                            // 0: any free port
        double queryRate = 20, queryBurst = 40;  // per address, a second; rate 0: no limit
        double uploadRate = 1, uploadBurst = 10;
        // Uploads a second from all addresses together (rate 0: no limit): many addresses do not
        // multiply what is stored.
        double uploadBudget = 20, uploadBudgetBurst = 40;
        // Peers whose X-Forwarded-For names the client (a proxy in front of the service); the client
        // is then the last address in it that is not one of them. Empty: the peer is the client.
        std::vector<std::string> trustedProxies{};
        // Refuse a run whose path is one stored already (off for load tests that resend the same runs).
        bool refuseCopies = true;
        int threads = 8;
        // Connections in all and per client address, complete requests waiting for a worker (503
        // beyond), the time a request may take to arrive and a kept-alive connection may stay silent.
        std::size_t maxConnections = 1024, maxPerAddress = 32, queue = 64;
        std::chrono::milliseconds requestDeadline{5000}, idleTimeout{15000};
        platform::LogSink log{};
        game::RunCheck::NameCheck nameOk{};  // the game's filter when empty
    };

    struct Stats {
        std::size_t accepted = 0, queries = 0, rateLimited = 0, badRequests = 0;
        // Connections over a cap, requests answered 503 for a full queue, requests that came too slowly,
        // and requests waiting for a worker now.
        std::size_t refusedConnections = 0, overloaded = 0, timedOut = 0, waiting = 0;
        std::array<std::size_t, game::RunCheck::kReasonCount> refused{};
    };

    RecordsServer(std::unique_ptr<RecordsBackend> backend, Options options);
    ~RecordsServer();
    RecordsServer(const RecordsServer&) = delete;
    RecordsServer& operator=(const RecordsServer&) = delete;

    // Binds and serves on threads of its own; returns the port. Throws std::runtime_error when it
    // cannot bind (the port taken by another service among them).
    int start();
    void stop();
    int port() const { return port_; }

    Stats stats() const;
    RecordsBackend& backend() { return *backend_; }

private:
    void routes();
    // The client's address: the peer, or behind a trusted proxy the address it forwards.
    std::string client(const httplib::Request& req) const;
    std::string statsJson() const;

    std::unique_ptr<RecordsBackend> backend_;
    Options options_;
    platform::LogSink log_;
    std::unique_ptr<HttpRoutes> http_;
    std::unique_ptr<HttpFront> front_;
    RateLimiter queryLimit_;
    RateLimiter uploadLimit_;
    RateLimiter uploadBudget_;
    int port_ = 0;

    std::atomic<std::size_t> accepted_{0}, queries_{0}, rateLimited_{0}, badRequests_{0};
    std::array<std::atomic<std::size_t>, game::RunCheck::kReasonCount> refused_{};
};

}  // namespace server
