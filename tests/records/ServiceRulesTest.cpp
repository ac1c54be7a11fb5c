// What the service takes and how it answers at its edges: integers that do not fit, unknown routes,
// log lines a client tries to forge, a resend of an upload, runs stored already, the budget of all
// addresses together, a trusted proxy, and a store that cannot write.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/records/PostgresRecordsBackend.h"
#include "server/records/SqliteRecordsBackend.h"
#include "tests/platform/FaultyVfs.h"
#include "tests/records/RawClient.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

using platform::RecordField;
using Fields = std::vector<RecordField>;

const platform::ShippedRun& completed() {
    for (const auto& r : shippedRuns())
        if (std::get<std::int64_t>(field(r.fields, "dead")) == 2) return r;
    throw std::runtime_error("no completed shipped run");
}

// The status of a POST sent from `from` (a loopback address) with extra header lines.
int postFrom(int port, const std::string& from, const std::string& path, const std::string& body,
             const std::string& headers = "") {
    RawClient c(port, from);
    c.send("POST " + path +
           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/json\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    const std::string answer = c.readAll();
    return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

struct Service {
    explicit Service(RecordsServer::Options o = options()) : local(backend(), std::move(o)) {}
    static RecordsServer::Options options() {
        auto o = LocalServer::quiet();
        o.nameOk = [](const std::string&) { return true; };
        // The service logs from its worker threads.
        o.log = [](const std::string& line) {
            std::lock_guard lock(linesMutex());
            lines().push_back(line);
        };
        return o;
    }
    static std::mutex& linesMutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static std::vector<std::string> linesSoFar() {
        std::lock_guard lock(linesMutex());
        return lines();
    }
    std::unique_ptr<RecordsBackend> backend() {
        return std::make_unique<SqliteRecordsBackend>(dir.path() / "r.db", 2);
    }
    httplib::Result upload(const Fields& fields, const httplib::Headers& headers = {}) {
        return local.http.Post("/v1/collections/" + completed().collection + "/documents", headers,
                               platform::RecordsJson::encodeFields(fields), "application/json");
    }
    TempDir dir;
    LocalServer local;
};

TEST(ServiceRules, WideIntegersAndUnknownRoutesAreRefusedAndLogLinesStayOneLine) {
    Service s;
    {
        std::lock_guard lock(Service::linesMutex());
        Service::lines().clear();
    }
    struct Case {
        const char* what;
        std::string path, body;
        int status;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"an integer of 2^63 in a run", "/v1/collections/ostrova/documents",
         R"({"fields":[{"name":"time","int":9223372036854775808}]})", 400, "time"},
        {"an integer of 2^64-1 in a query", "/v1/collections/ostrova/query",
         R"({"orderBy":"score","startAt":18446744073709551615,"limit":3})", 400, "startAt"},
        {"a query of an unknown route", "/v1/collections/nowhere/query", R"({"orderBy":"score","limit":3})",
         404, "collection"},
        {"a field name that forges a log line", "/v1/collections/ostrova/documents",
         R"({"fields":[{"name":"x\nrecords: accepted run","nope":1}]})", 400, "x\nrecords: accepted run"},
    };
    for (const Case& c : cases) {
        auto r = s.local.http.Post(c.path, c.body, "application/json");
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        EXPECT_EQ(platform::RecordsJson::decodeError(r->body).field, c.field) << c.what;
    }
    const std::vector<std::string> logged = Service::linesSoFar();
    ASSERT_FALSE(logged.empty());
    for (const auto& line : logged) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(ServiceRules, AResendWithItsKeyIsStoredOnceAndAStoredRunUnderAnotherNameNotAgain) {
    Service s;
    const Fields& run = completed().fields;
    const httplib::Headers key{{"Idempotency-Key", "b1946ac92492d2347c6235b4d2611184"}};
    auto first = s.upload(run, key);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 201) << first->body;
    // The acknowledgement was lost; the game sends the same upload again.
    auto again = s.upload(run, key);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200) << again->body;
    EXPECT_EQ(platform::RecordsJson::decodeId(again->body), platform::RecordsJson::decodeId(first->body));
    EXPECT_EQ(s.local.server.backend().count(), 1u);

    // The same path under another name and date, and nudged a little: refused as a copy.
    Fields renamed = with(with(with(run, "name", std::string("Thief")), "day", std::int64_t{200}), "year",
                          std::int64_t{2027});
    auto copy = s.upload(renamed, {{"Idempotency-Key", "another"}});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->status, 422) << copy->body;
    EXPECT_EQ(nlohmann::json::parse(copy->body)["reason"], "copy");
    EXPECT_EQ(s.upload(with(run, "name", std::string("Thief")))->status, 422);
    EXPECT_EQ(s.local.server.backend().count(), 1u);
    EXPECT_EQ(s.local.server.stats().refused[static_cast<std::size_t>(game::RunCheck::Reason::Copy)], 2u);
    EXPECT_EQ(s.upload(run, {{"Idempotency-Key", "not a key!"}})->status, 400);

    // The shipped runs a service is seeded with count as stored: each of them uploaded again is refused.
    TempDir dir;
    auto seeded = std::make_unique<SqliteRecordsBackend>(dir.path() / "s.db", 1);
    seeded->addMany(shippedRuns(), true);
    LocalServer other(std::move(seeded), Service::options());
    std::size_t refused = 0;
    for (const auto& r : shippedRuns()) {
        auto a =
            other.http.Post("/v1/collections/" + r.collection + "/documents",
                            platform::RecordsJson::encodeFields(with(r.fields, "name", std::string("Thief"))),
                            "application/json");
        refused += a && a->status == 422;
    }
    // Runs too short to tell apart from another's are let through.
    EXPECT_GE(refused, shippedRuns().size() * 9 / 10);
}

TEST(ServiceRules, UploadsFromManyAddressesShareOneBudgetAndAProxyNamesItsClients) {
    auto o = Service::options();
    o.uploadRate = 1;
    o.uploadBurst = 1;
    o.uploadBudget = 0.001;
    o.uploadBudgetBurst = 4;
    o.trustedProxies = {"127.0.0.1"};
    Service s(o);
    const std::string path = "/v1/collections/ostrova/documents", body = R"({"fields":[]})";
    std::vector<int> statuses;
    for (int a = 2; a < 8; ++a)
        statuses.push_back(postFrom(s.local.port, "127.0.0." + std::to_string(a), path, body));
    // Four fit the budget (and are refused as runs); the rest wait, whatever their address.
    EXPECT_EQ(statuses, (std::vector<int>{422, 422, 422, 422, 429, 429}));

    Service behind([] {
        auto p = Service::options();
        p.uploadRate = 0.001;
        p.uploadBurst = 1;
        p.trustedProxies = {"127.0.0.1"};
        return p;
    }());
    const auto via = [&](const std::string& from, const std::string& forwarded) {
        return postFrom(behind.local.port, from, path, body, "X-Forwarded-For: " + forwarded + "\r\n");
    };
    EXPECT_EQ(via("127.0.0.1", "10.0.0.1"), 422);
    EXPECT_EQ(via("127.0.0.1", "10.0.0.1"), 429) << "the same client behind the proxy";
    EXPECT_EQ(via("127.0.0.1", "10.0.0.2, 127.0.0.1"), 422) << "another client, through two of our proxies";
    // Not a trusted proxy: what it forwards is ignored, and it is one client.
    EXPECT_EQ(via("127.0.0.5", "10.0.0.3"), 422);
    EXPECT_EQ(via("127.0.0.5", "10.0.0.4"), 429);
}

TEST(ServiceRules, HealthSaysUnavailableWhileTheStoreCannotWrite) {
    FaultyVfs vfs;
    Service s;
    EXPECT_EQ(s.local.http.Get("/v1/health")->status, 200);
    FaultyVfs::setFull(true);
    auto full = s.local.http.Get("/v1/health");
    FaultyVfs::setFull(false);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 503) << full->body;
    EXPECT_EQ(s.local.http.Get("/v1/health")->status, 200);
}

TEST(ServiceRules, PostgresqlKeepsRealNumbersWholeAndRefusesAWrongKindAsTheClientsFault) {
    ZORVEX_NEED_POSTGRES();
    TestPostgres pg;
    PostgresRecordsBackend backend(pg.url(), 2);
    Fields doc = with(completed().fields, "timestmp", 1e-7);
    ASSERT_TRUE(backend.add("ostrova", doc).ok());
    auto got = backend.query(platform::RecordQuery("ostrova").orderBy("score").limit(1));
    ASSERT_TRUE(got.ok()) << got.error;
    ASSERT_EQ(got.documents.size(), 1u);
    EXPECT_EQ(std::get<std::string>(field(got.documents[0].fields, "timestmp")), "1e-07");

    const UploadResult wrong = backend.upload("ostrova", with(doc, "tipe", std::string("two")), Upload{});
    EXPECT_TRUE(wrong.badValue) << wrong.error;
    EXPECT_FALSE(wrong.error.empty());
    EXPECT_TRUE(backend.healthy());
}

TEST(ServiceRules, PostgresqlHealthDoesNotQueueBehindTheRequestsForThePool) {
    ZORVEX_NEED_POSTGRES();
    TestPostgres pg;
    PostgresRecordsBackend backend(pg.url(), 1);
    // Another client holds the table, so the pool's one connection waits in a query.
    PGconn* locker = PQconnectdb(pg.url().c_str());
    ASSERT_EQ(PQstatus(locker), CONNECTION_OK);
    PQclear(PQexec(locker, "BEGIN"));
    PQclear(PQexec(locker, "LOCK TABLE records IN ACCESS EXCLUSIVE MODE"));
    std::thread query([&] { backend.query(platform::RecordQuery("ostrova").orderBy("score").limit(3)); });
    const auto waiting = [&] {
        PGresult* r = PQexec(locker, "SELECT count(*) FROM pg_locks WHERE NOT granted");
        const bool yes = PQresultStatus(r) == PGRES_TUPLES_OK && std::atoi(PQgetvalue(r, 0, 0)) > 0;
        PQclear(r);
        return yes;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!waiting() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    auto health = std::async(std::launch::async, [&] { return backend.healthy(); });
    const bool answered = health.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    PQclear(PQexec(locker, "ROLLBACK"));
    query.join();
    PQfinish(locker);
    ASSERT_TRUE(answered) << "the health check waited for the pool";
    EXPECT_TRUE(health.get());
}

TEST(ServiceRules, PostgresqlThatStopsAnsweringNeverHoldsARequest) {
    ZORVEX_NEED_POSTGRES();
    TestPostgres pg;
    PostgresRecordsBackend backend(pg.url(), 1);
    const int port = pg.port();
    pg.stop();
    // Where the database was, something takes connections and never says a word.
    const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(silent, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(silent, 16), 0);
    auto asked = std::async(std::launch::async, [&] {
        const auto q = platform::RecordQuery("ostrova").orderBy("score").limit(3);
        // The first may still find the old server's process, the last finds the connection gone.
        backend.query(q);
        backend.query(q);
        return !backend.query(q).ok();
    });
    const bool answered = asked.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    close(silent);  // lets a connect that waits on it fail, so the test ends either way
    ASSERT_TRUE(answered) << "a request waited for the connection to be made again";
    EXPECT_TRUE(asked.get());
}

}  // namespace
}  // namespace server::test
