// The game's client of the records service against a service that is slow or hostile: an answer that
// trickles in, an answer far too large, and opponents that could never have been flown.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>

#include "game/race/RunCheck.h"
#include "platform/HttpRecordsStore.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

using platform::HttpRecordsStore;

// A service of one thread on loopback: health answers at once; every other request gets what `answer`
// writes, over as long as it likes. It stops when the client hangs up.
class FakeService {
public:
    // Writes the answer to `fd`; false once the client has gone.
    using Answer = std::function<void(int fd, const std::atomic<bool>& stop)>;

    // The address leaves the port at zero, so the system picks a free one and getsockname reads it
    // back. The socket listens before the thread starts, so a client may connect as soon as the
    // constructor returns.
    explicit FakeService(Answer answer) : answer_(std::move(answer)) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 16) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends a running answer, shutdown wakes a blocked accept, and the
    // descriptor is closed only once the thread no longer uses it. A recv on an open connection
    // does not look at the flag, so clients should go first; the tests declare the store after the
    // service for that.
    ~FakeService() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        thread_.join();
        close(listen_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Whether the client hung up on an answer before it was all written (once the answer has ended).
    bool cutShort() {
        std::unique_lock lock(mutex_);
        // An answer sets its verdict before it returns and is counted only afterwards, so once the
        // count is above zero the flag is final.
        ended_.wait_for(lock, std::chrono::seconds(60), [&] { return answers_ > 0; });
        return cutShort_;
    }

    // Writes all of `bytes`, false when the client has gone.
    static bool write(int fd, const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. The first write after a hang-up can still succeed, as
        // the reset comes back later.
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Waits up to `ms` for the client to hang up: true when it did.
    static bool hungUp(int fd, int ms) {
        // The wait doubles as the pause between trickled bytes. A readable socket means either
        // data or the end of the stream; the peek tells them apart without taking the byte.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char b;
        return recv(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }
    void hungUpEarly() { cutShort_ = true; }
    // The heads of the requests other than health checks, in order.
    std::vector<std::string> requests() {
        // Returns a copy made under the lock, because the service thread may be appending.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Takes one connection at a time; others wait in the listen queue until it closes. Health
    // checks keep the connection open, while any other request gets its answer and then the close.
    void serve() {
        while (!stop_) {
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            // Holds what has arrived and is not yet used. A request may come in several reads, or
            // two in one, so the loop looks here before it reads again.
            std::string in;
            char buf[4096];
            for (;;) {
                const auto end = in.find("\r\n\r\n");
                if (end != std::string::npos) {
                    const auto cl = in.find("Content-Length: ");
                    // 16 is the length of "Content-Length: ", and stoul stops at the line's end.
                    // Without that header the body counts as empty.
                    const std::size_t body = cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
                    if (in.size() >= end + 4 + body) {
                        const bool health = in.rfind("GET /v1/health", 0) == 0;
                        if (!health) {
                            std::lock_guard lock(mutex_);
                            // Noted before the answer is given, so a request shows up even when
                            // its answer is never sent.
                            requests_.push_back(in.substr(0, end));
                        }
                        in.erase(0, end + 4 + body);
                        if (health) {
                            write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
                            continue;
                        }
                        answer_(fd, stop_);
                        {
                            std::lock_guard lock(mutex_);
                            // Counted under the lock that cutShort waits with, so the wake-up
                            // cannot slip between its check and its wait.
                            ++answers_;
                        }
                        ended_.notify_all();
                        break;
                    }
                }
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, static_cast<std::size_t>(n));
            }
            close(fd);
        }
    }

    Answer answer_;
    int listen_ = -1;
    int port_ = 0;
    // Set by the test's thread and read by the service thread and the running answer, hence
    // atomic.
    std::atomic<bool> stop_{false};
    std::atomic<bool> cutShort_{false};
    // Guards answers_ and requests_.
    std::mutex mutex_;
    std::condition_variable ended_;
    int answers_ = 0;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Turns the store's asynchronous query into a plain call by pumping deliver() until the callback
// has filled the result. It throws if nothing comes, which fails the test.
platform::RecordQueryResult ask(HttpRecordsStore& store) {
    std::optional<platform::RecordQueryResult> got;
    store.get(platform::RecordQuery("vladivostokmoskva").orderBy("score").limit(3),
              [&](platform::RecordQueryResult r) { got = std::move(r); });
    // Twice the length of the longest trickle, so a client that sat through all of it would still
    // return and fail on cutShort instead of here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!got && std::chrono::steady_clock::now() < deadline)
        if (store.deliver() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!got) throw std::runtime_error("no answer");
    return *got;
}

HttpRecordsStore::Setup setup(const std::string& url) {
    HttpRecordsStore::Setup s{url, {}, [](const std::string&) {}, std::chrono::milliseconds(1000)};
    // Runs the game's own check on documents, which is what the test with the impossible opponents
    // relies on.
    s.acceptRun = [](const std::string& c, const std::vector<platform::RecordField>& f) {
        return game::RunCheck::checkDocument(c, f).ok();
    };
    return s;
}

TEST(HostileService, AnAnswerThatTricklesInEndsAtTheCallsDeadline) {
    FakeService* self = nullptr;
    FakeService service([&](int fd, const std::atomic<bool>& stop) {
        // A header byte every 100 ms, for a minute: each read on its own is quick.
        FakeService::write(fd, "HTTP/1.1 200 OK\r\n");
        // 600 steps of 100 ms make the minute; the stop flag ends it sooner when the service is
        // torn down.
        for (int i = 0; i < 600 && !stop; ++i) {
            // No line end is ever sent, so the header never completes however long the client
            // reads.
            if (!FakeService::write(fd, "X") || FakeService::hungUp(fd, 100)) {
                self->hungUpEarly();
                return;
            }
        }
    });
    // The answer holds a reference to this pointer, which is null until here. That is enough, as
    // it runs only for a request other than a health check, and the store does not exist yet.
    self = &service;
    HttpRecordsStore store(setup(service.url()));
    // Shows that the service is reachable, so the failure below comes from the trickle.
    ASSERT_EQ(store.serviceUp(), true);
    const auto r = ask(store);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(service.cutShort()) << "the client waited for the whole trickle: " << r.error;
}

TEST(HostileService, AnAnswerLargerThanAnyRunIsNotRead) {
    FakeService* self = nullptr;
    FakeService service([&](int fd, const std::atomic<bool>& stop) {
        // 64 MiB, sent as 1024 chunks of 64 KiB. That is far more than socket buffers normally
        // hold, so the writes stall unless the client reads, and fail once it hangs up.
        const std::size_t total = 64u << 20;
        FakeService::write(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                   std::to_string(total) + "\r\n\r\n");
        const std::string chunk(1 << 16, ' ');
        for (std::size_t sent = 0; sent < total && !stop; sent += chunk.size())
            if (!FakeService::write(fd, chunk)) {
                self->hungUpEarly();
                return;
            }
    });
    self = &service;
    HttpRecordsStore store(setup(service.url()));
    const auto r = ask(store);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(service.cutShort()) << r.error;
}

TEST(HostileService, OpponentsThatCouldNotHaveBeenFlownAreLeftOut) {
    // The lambda returns a copy of the run, and binding it to a const reference keeps that copy
    // alive to the end of the test.
    const auto& good = [] {
        for (const auto& r : shippedRuns())
            if (r.collection == "vladivostokmoskva") return r;
        throw std::runtime_error("no run");
    }();
    const auto& pos = std::get<platform::RecordBytes>(field(good.fields, "pos"));
    platform::RecordBytes nanPos = pos;
    const float nan = std::nanf("");
    // Overwrites four bytes at offset 60, the start of the sixth group of twelve. memcpy avoids
    // treating the byte buffer as floats.
    std::memcpy(nanPos.data() + 12 * 5, &nan, 4);
    platform::RecordBytes shorter(pos.begin(), pos.end() - 12);
    std::vector<platform::RecordDocument> docs = {
        {"1", with(good.fields, "pos", nanPos)},
        {"2", with(good.fields, "angle", shorter)},
        {"3", with(good.fields, "name", std::string(100 * 1024, 'n'))},
        {"4", with(good.fields, "timestmp", std::string("2026-03-10"))},
        {"5", with(good.fields, "score", std::int64_t{1})},
    };
    // Declared before the service because the answer refers to it from the service thread.
    // Document 2 has an angle track twelve bytes shorter than its pos; document 4 differs from the
    // good run only in its date, and bad ones stand on both sides of it.
    const std::string body = platform::RecordsJson::encodeDocuments(docs);
    FakeService service([&](int fd, const std::atomic<bool>&) {
        FakeService::write(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body);
    });
    HttpRecordsStore store(setup(service.url()));
    const auto r = ask(store);
    // Bad documents do not fail the query; they are only dropped from its result.
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.documents.size(), 1u);
    EXPECT_EQ(r.documents[0].id, "4") << "the one genuine run";
}

// The value of a header in a request head, or an empty string when it is absent. The leading line
// break keeps the name from matching inside another line, and the 4 covers that break and the ": "
// after the name.
std::string header(const std::string& head, const std::string& name) {
    const auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    const auto from = at + 4 + name.size();
    // On the last line no break follows, so find gives npos and the huge count makes substr run to
    // the end.
    return head.substr(from, head.find("\r\n", from) - from);
}

TEST(HostileService, AnUploadWhoseAnswerIsLostGoesAgainWithTheSameKey) {
    // The service takes the upload and the connection drops before its answer: the game cannot know.
    FakeService service([](int, const std::atomic<bool>&) {});
    auto s = setup(service.url());
    // Long enough that the second upload comes from retryNow() and not from the store's own timer.
    s.retryEvery = std::chrono::hours(1);
    HttpRecordsStore store(s);
    std::optional<platform::RecordAddResult> got;
    store.add(shippedRuns().front().collection, shippedRuns().front().fields,
              [&](platform::RecordAddResult r) { got = r; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < deadline)
        if (store.deliver() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(got);
    // The caller is told that the upload was kept, not that it was stored.
    EXPECT_EQ(got->error, HttpRecordsStore::kKeptError);
    store.retryNow();
    while (service.requests().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const auto sent = service.requests();
    ASSERT_GE(sent.size(), 2u);
    const std::string key = header(sent[0], "Idempotency-Key");
    // Also proves that the header is there: header() gives an empty string for a missing one, and
    // two missing keys would compare equal below.
    EXPECT_EQ(key.size(), 32u) << sent[0];
    EXPECT_EQ(header(sent[1], "Idempotency-Key"), key) << "the resend is the same upload";
}

}  // namespace
}  // namespace server::test
