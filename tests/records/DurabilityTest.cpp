// The service killed with SIGKILL in the middle of a stream of uploads, then started again on the same
// database: every upload it acknowledged is stored, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <mutex>
#include <set>

#include "platform/SqliteDatabase.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

// Uploads shipped runs from a few clients until `enough` are acknowledged, then kills the service while
// the clients go on; returns the acknowledged ids.
std::set<std::string> uploadThenKill(ServerProcess& server, std::size_t enough) {
    // The client threads and the waiting loop share `acked` under this mutex; `stop` is atomic
    // because the clients read it without the lock.
    std::mutex mutex;
    std::set<std::string> acked;
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c)
        clients.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", server.port());
            http.set_read_timeout(5, 0);
            // Client c takes runs c, c + 4, c + 8 and so on, so client 1 sends 1, 5, 9 and no two
            // clients share an index; the modulo starts the list over when it runs out.
            for (std::size_t i = static_cast<std::size_t>(c); !stop; i += 4) {
                const auto& run = shippedRuns()[i % shippedRuns().size()];
                auto r = http.Post("/v1/collections/" + run.collection + "/documents",
                                   platform::RecordsJson::encodeFields(run.fields), "application/json");
                // No response means the request failed on the way. Until `stop` is set the client
                // goes on with its next run, which covers the moment between the kill and the
                // flag.
                if (!r) {
                    if (stop) break;
                    continue;
                }
                if (r->status != 201) {
                    ADD_FAILURE() << r->status << " " << r->body;
                    break;
                }
                // An id enters the set only once its 201 has arrived. An upload stored just before
                // the kill whose answer was lost is not in it, so the tests check one direction
                // only: acknowledged implies stored.
                std::lock_guard lock(mutex);
                acked.insert(platform::RecordsJson::decodeId(r->body));
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (acked.size() >= enough) break;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Killed with uploads under way.
    server.kill(SIGKILL);
    // Set only after the kill: stopping the clients first would let their last requests finish and
    // leave nothing under way. The join comes before the return because the threads hold
    // references to these locals.
    stop = true;
    for (auto& t : clients) t.join();
    std::lock_guard lock(mutex);
    return acked;
}

bool healthy(const ServerProcess& server) {
    httplib::Client http("127.0.0.1", server.port());
    auto r = http.Get("/v1/health");
    return r && r->status == 200;
}

TEST(Durability, EveryAcknowledgedUploadSurvivesAKillOnSqlite) {
    TempDir dir;
    const std::string db = "sqlite:" + (dir.path() / "records.db").string();
    std::set<std::string> acked;
    {
        ServerProcess server(db);
        acked = uploadThenKill(server, 150);
    }
    // Without this floor an empty set would pass the loop at the end. The count may exceed 150, as
    // clients go on until the kill.
    ASSERT_GE(acked.size(), 150u);
    ServerProcess again(db);
    EXPECT_TRUE(healthy(again));
    platform::SqliteDatabase file(dir.path() / "records.db", platform::SqliteDatabase::Locking::Shared);
    std::set<std::string> stored;
    auto rows = file.prepare("SELECT id FROM records");
    while (rows.step()) stored.insert(std::to_string(rows.columnInt64(0)));
    for (const auto& id : acked) EXPECT_TRUE(stored.count(id)) << "acknowledged " << id << " is lost";
}

TEST(Durability, EveryAcknowledgedUploadSurvivesAKillOnPostgresql) {
    ZORVEX_NEED_POSTGRES();
    TestPostgres pg;
    std::set<std::string> acked;
    {
        ServerProcess server(pg.url());
        acked = uploadThenKill(server, 150);
    }
    ASSERT_GE(acked.size(), 150u);
    ServerProcess again(pg.url());
    EXPECT_TRUE(healthy(again));
    PGconn* conn = PQconnectdb(pg.url().c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* r = PQexec(conn, "SELECT id FROM records");
    std::set<std::string> stored;
    // PQgetvalue points into the result, so each id is copied into the set before PQclear. A
    // failed query has no tuples, and then each acknowledged id is reported lost.
    for (int i = 0; i < PQntuples(r); ++i) stored.insert(PQgetvalue(r, i, 0));
    PQclear(r);
    PQfinish(conn);
    for (const auto& id : acked) EXPECT_TRUE(stored.count(id)) << "acknowledged " << id << " is lost";
}

}  // namespace
}  // namespace server::test
