// The game's client of the records service: answers only through deliver(), on the caller's thread and
// in call order; the service's health as the connection; an upload that cannot reach the service kept
// in records.db (across a restart of the game) and sent once the service answers; a refused one not.
#include <gtest/gtest.h>

#include "platform/HttpRecordsStore.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"
#include "server/records/SqliteRecordsBackend.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

using platform::HttpRecordsStore;

// Drives the store from the test's thread: callbacks run inside deliver(), so without these calls
// no answer would arrive and `done` could not change. It sleeps only when nothing was delivered,
// and gives up with false after 20 s.
template <class Pred>
bool waitFor(platform::RecordsStore& store, Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (store.deliver() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

HttpRecordsStore::Setup setup(const std::string& url, const std::filesystem::path& dir = {}) {
    return {url, dir, [](const std::string&) {}, std::chrono::milliseconds(2000),
            std::chrono::milliseconds(50)};
}

TEST(HttpRecordsStore, AnswersComeThroughDeliverInCallOrderOnTheCallersThread) {
    TempDir dir;
    LocalServer s(std::make_unique<SqliteRecordsBackend>(dir.path() / "r.db", 2));
    HttpRecordsStore store(setup(s.url()));
    EXPECT_EQ(store.serviceUp(), true);
    EXPECT_FALSE(store.onDevice());

    // Touched without a lock: the callbacks that append to it run inside deliver(), on this same
    // thread.
    std::vector<std::string> order;
    const auto main = std::this_thread::get_id();
    const auto& run = shippedRuns().front();
    store.get(platform::RecordQuery(run.collection).orderBy("score").limit(3),
              [&](platform::RecordQueryResult r) {
                  EXPECT_EQ(std::this_thread::get_id(), main);
                  EXPECT_TRUE(r.ok()) << r.error;
                  order.push_back("get " + std::to_string(r.documents.size()));
              });
    store.add(run.collection, run.fields, [&](platform::RecordAddResult r) {
        EXPECT_TRUE(r.ok()) << r.error;
        order.push_back("add " + r.id);
    });
    store.get(
        platform::RecordQuery(run.collection).orderBy("score").limit(3),
        [&](platform::RecordQueryResult r) { order.push_back("get " + std::to_string(r.documents.size())); });
    // Nothing runs inside the calls themselves.
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(waitFor(store, [&] { return order.size() == 3; }));
    // The three entries prove the order. The first query sees an empty database, the upload
    // becomes its first row with id 1, and the second query sees that row; had it overtaken the
    // upload it would read "get 0".
    EXPECT_EQ(order, (std::vector<std::string>{"get 0", "add 1", "get 1"}));
}

TEST(HttpRecordsStore, AnUploadThatCannotBeSentIsKeptAndSentWhenTheServiceAnswers) {
    TempDir game, service;
    // The port is chosen before anything listens on it, so the first store fails to connect, and
    // the service started later on the same port is reached through the same url.
    const int port = TestPostgres::freePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    const auto& run = shippedRuns().front();
    {
        HttpRecordsStore store(setup(url, game.path()));
        EXPECT_EQ(store.serviceUp(), false) << "nothing listens there";
        std::optional<platform::RecordAddResult> got;
        store.add(run.collection, run.fields, [&](platform::RecordAddResult r) { got = r; });
        ASSERT_TRUE(waitFor(store, [&] { return got.has_value(); }));
        // The caller is answered at once with an error of its own kind, though the run is kept; it
        // does not wait for the service to return.
        EXPECT_EQ(got->error, HttpRecordsStore::kKeptError);
        EXPECT_EQ(store.pendingCount(), 1u);
    }
    // The game was closed with the run unsent; it starts again and the service is back.
    auto o = LocalServer::quiet();
    o.port = port;
    LocalServer s(std::make_unique<SqliteRecordsBackend>(service.path() / "r.db", 2), o);
    // A new store on the same folder. Nothing is added to it here, so the run it sends can only
    // come from what the first store left on disk.
    HttpRecordsStore store(setup(url, game.path()));
    EXPECT_EQ(store.serviceUp(), true);
    ASSERT_TRUE(waitFor(store, [&] { return store.pendingCount() == 0; }));
    // Exactly one: the kept run arrived and was not sent twice.
    EXPECT_EQ(s.server.backend().count(), 1u);

    // A run the service refuses stays refused: it is reported, not kept.
    std::optional<platform::RecordAddResult> refused;
    // A score of 1 does not fit the run's time or its cities, so the service answers 422. Keeping
    // such a run would be pointless, as it would be refused again on each attempt.
    store.add(run.collection, with(run.fields, "score", std::int64_t{1}),
              [&](platform::RecordAddResult r) { refused = r; });
    ASSERT_TRUE(waitFor(store, [&] { return refused.has_value(); }));
    EXPECT_NE(refused->error.find("422"), std::string::npos) << refused->error;
    EXPECT_EQ(store.pendingCount(), 0u);
    EXPECT_EQ(s.server.backend().count(), 1u);
}

TEST(HttpRecordsStore, TheGameUsesTheServiceNamedOnTheCommandLineOrStored) {
    TempDir dir;
    LocalServer s(std::make_unique<SqliteRecordsBackend>(dir.path() / "r.db", 2));
    {
        platform::Services::OnDisk disk;
        disk.dataDir = dir.path() / "a";
        disk.recordsUrl = s.url();
        disk.log = [](const std::string&) {};
        platform::Services services(std::move(disk));
        ASSERT_NE(services.records(), nullptr);
        EXPECT_FALSE(services.records()->onDevice());
        EXPECT_EQ(services.records()->serviceUp(), true);
        // Written after the checks above and read by the next Services on the same folder, which
        // gets no address of its own.
        services.store().setString(platform::Services::kRecordsUrlKey, "http://127.0.0.1:1");
    }
    platform::Services::OnDisk disk;
    disk.dataDir = dir.path() / "a";
    disk.log = [](const std::string&) {};
    platform::Services stored(std::move(disk));
    EXPECT_FALSE(stored.records()->onDevice());
    // The first service is still running at its own address, so "down" shows that the stored
    // address was used. onDevice() staying false shows that an address that does not answer is not
    // replaced by the embedded store.
    EXPECT_EQ(stored.records()->serviceUp(), false) << "the stored address, where nothing answers";

    EXPECT_THROW(HttpRecordsStore(setup("ftp://somewhere")), std::runtime_error);
}

}  // namespace
}  // namespace server::test
