// Clients that try to stall or amplify the service: ranges on an answer, idle and dripping connections,
// more connections than their share, and a second service on a port that is taken.
#include <gtest/gtest.h>

#include <list>

#include "server/records/SqliteRecordsBackend.h"
#include "tests/records/RawClient.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

const std::string kQuery = R"({"orderBy":"score","startAt":0,"limit":3})";

struct Served {
    TempDir dir;
    LocalServer local;
    explicit Served(RecordsServer::Options o = LocalServer::quiet())
        : local(std::make_unique<SqliteRecordsBackend>(dir.path() / "r.db", 2), std::move(o)) {
        for (int i = 0; i < 3; ++i) {
            const auto& run = shippedRuns()[static_cast<std::size_t>(i)];
            EXPECT_TRUE(local.server.backend().add("ostrova", run.fields).ok());
        }
    }
};

TEST(HostileClients, RangesAreIgnoredAndTheAnswerGoesOutWhole) {
    Served s;
    auto whole = s.local.http.Post("/v1/collections/ostrova/query", kQuery, "application/json");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    std::string many = "bytes=0-";
    while (many.size() < 8000) many += ",0-";
    for (const std::string& range : {many, std::string("bytes=0-9"), std::string("bytes=9-1")}) {
        auto r = s.local.http.Post("/v1/collections/ostrova/query", {{"Range", range}}, kQuery,
                                   "application/json");
        ASSERT_TRUE(r) << range.substr(0, 20);
        EXPECT_EQ(r->status, 200) << range.substr(0, 20);
        EXPECT_EQ(r->body.size(), whole->body.size()) << range.substr(0, 20);
        EXPECT_FALSE(r->has_header("Content-Range"));
    }
}

TEST(HostileClients, ASecondServiceCannotTakeAPortInUse) {
    Served s;
    auto o = LocalServer::quiet();
    o.port = s.local.port;
    TempDir dir;
    RecordsServer second(std::make_unique<SqliteRecordsBackend>(dir.path() / "r.db", 1), o);
    EXPECT_THROW(second.start(), std::runtime_error);
}

TEST(HostileClients, IdleAndDrippingConnectionsLeaveTheHonestOnesAnswered) {
    Served s;
    std::list<RawClient> attackers;
    // 64 connections that never send a thing, from eight addresses.
    for (int i = 0; i < 64; ++i) attackers.emplace_back(s.local.port, "127.0.0." + std::to_string(2 + i % 8));
    // 8 that begin a request and never finish it.
    for (int i = 0; i < 8; ++i) {
        attackers.emplace_back(s.local.port, "127.0.0.10");
        ASSERT_TRUE(attackers.back().send("POST /v1/collections/ostrova/query HTTP/1.1\r\nHost: x\r\nCont"));
    }
    httplib::Client honest("127.0.0.1", s.local.port);
    honest.set_read_timeout(20, 0);
    auto r = honest.Get("/v1/health");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    auto q = honest.Post("/v1/collections/ostrova/query", kQuery, "application/json");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->status, 200);
    // One that sends its request and closes its side at once is answered too.
    RawClient brief(s.local.port);
    brief.send("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    brief.finish();
    EXPECT_EQ(brief.readAll().substr(0, 12), "HTTP/1.1 200");
}

// A store whose health answer waits until the test lets it go: a worker held for as long as the test says.
class HeldBackend final : public SqliteRecordsBackend {
public:
    using SqliteRecordsBackend::SqliteRecordsBackend;
    bool healthy() override {
        std::unique_lock lock(m);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        return true;
    }
    void release() {
        std::lock_guard lock(m);
        released = true;
        changed.notify_all();
    }
    void awaitEntered(int n) {
        std::unique_lock lock(m);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return entered >= n; });
    }
    std::mutex m;
    std::condition_variable changed;
    int entered = 0;
    bool released = false;
};

template <class Pred>
bool eventually(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

TEST(HostileClients, ConnectionsOverTheirShareAndRequestsOverTheQueueAreAnsweredAtOnce) {
    TempDir dir;
    auto o = LocalServer::quiet();
    o.threads = 1;
    o.queue = 1;
    o.maxPerAddress = 3;
    auto held = std::make_unique<HeldBackend>(dir.path() / "r.db", 1);
    HeldBackend& backend = *held;
    LocalServer s(std::move(held), o);

    const std::string health = "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    RawClient a(s.port, "127.0.0.2"), b(s.port, "127.0.0.3"), c(s.port, "127.0.0.4");
    ASSERT_TRUE(a.send(health));
    backend.awaitEntered(1);  // the one worker is busy
    ASSERT_TRUE(b.send(health));
    ASSERT_TRUE(eventually([&] { return s.server.stats().waiting == 1; }));
    ASSERT_TRUE(c.send(health));
    const std::string busy = c.readAll();
    EXPECT_EQ(busy.rfind("HTTP/1.1 503", 0), 0u) << busy;
    EXPECT_NE(busy.find("Retry-After: 1"), std::string::npos) << busy;
    EXPECT_EQ(s.server.stats().overloaded, 1u);

    // Two more from a's address are its share; the next is refused.
    RawClient a2(s.port, "127.0.0.2"), a3(s.port, "127.0.0.2"), a4(s.port, "127.0.0.2");
    const std::string refused = a4.readAll();
    EXPECT_EQ(refused.rfind("HTTP/1.1 429", 0), 0u) << refused;
    EXPECT_EQ(s.server.stats().refusedConnections, 1u);

    backend.release();
    EXPECT_EQ(a.readAll(std::chrono::milliseconds(20000)).substr(0, 12), "HTTP/1.1 200");
}

}  // namespace
}  // namespace server::test
