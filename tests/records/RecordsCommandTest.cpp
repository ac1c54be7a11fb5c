// zorvex-server records as a user starts and stops it: the shipped runs loaded into a new store once,
// SIGTERM and SIGINT ending it cleanly, a store that cannot be opened or a bad argument stopping it with
// a message.
#include <gtest/gtest.h>

#include "platform/SqliteDatabase.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

std::int64_t shippedCount(const std::filesystem::path& db) {
    platform::SqliteDatabase file(db, platform::SqliteDatabase::Locking::Shared);
    auto row = file.prepare("SELECT COUNT(*) FROM records WHERE shipped = 1");
    row.step();
    return row.columnInt64(0);
}

TEST(RecordsCommand, SeedsTheShippedRunsIntoANewStoreOnly) {
    TempDir dir;
    const auto db = dir.path() / "records.db";
    for (int start = 0; start < 2; ++start) {
        ServerProcess server("sqlite:" + db.string(), {"--seed-shipped"});
        httplib::Client http("127.0.0.1", server.port());
        auto r = http.Post("/v1/collections/vladivostokmoskva/query",
                           R"({"orderBy":"score","startAt":0,"limit":3})", "application/json");
        ASSERT_TRUE(r);
        std::vector<platform::RecordDocument> docs;
        platform::WireError e;
        ASSERT_TRUE(platform::RecordsJson::decodeDocuments(r->body, docs, e)) << r->body;
        EXPECT_EQ(docs.size(), 3u);
    }
    EXPECT_EQ(shippedCount(db), static_cast<std::int64_t>(shippedRuns().size()));
}

TEST(RecordsCommand, StopsCleanlyOnSigtermAndSigint) {
    TempDir dir;
    for (int signal : {SIGTERM, SIGINT}) {
        ServerProcess server("sqlite:" + (dir.path() / "records.db").string());
        EXPECT_EQ(server.stop(signal, std::chrono::seconds(20)), 0) << "signal " << signal;
    }
}

TEST(RecordsCommand, StopsWithAMessageOnWhatItCannotUse) {
    struct Case {
        std::string args;
        int code;
    };
    const std::vector<Case> cases = {
        {"--db mysql://nowhere", 1},
        {"--db sqlite:/proc/no/such/dir/records.db", 1},
        {"--port 99999", 2},
        {"--frobnicate", 2},
    };
    for (const Case& c : cases) {
        const int status =
            std::system((std::string(ZORVEX_SERVER_EXE) + " records " + c.args + " 2>/dev/null").c_str());
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
    }
}

}  // namespace
}  // namespace server::test
