// One table of the race's query cases, answered alike by the game's embedded store, the service on
// SQLite and the service on PostgreSQL (both through the game's HTTP client): targets, day lists,
// ties, the fallback without days, ranges and limits.
#include <gtest/gtest.h>

#include "platform/HttpRecordsStore.h"
#include "platform/SqliteRecordsStore.h"
#include "server/records/PostgresRecordsBackend.h"
#include "server/records/SqliteRecordsBackend.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

using platform::RecordField;
using platform::RecordQuery;

// Runs of route 1 and one of route 10, named by letter: (name, year, day, score).
struct Doc {
    const char* collection;
    const char* name;
    std::int64_t year, day, score;
};
// On ostrova the scores ascend as b 80000, then c, d and f at 90000, e 91000, a 95000, j 99000, g
// 136000, h 150000. The three equal scores are added in the order c, d, f, which is the order
// expected for ties.
const std::vector<Doc> kDocs = {
    {"ostrova", "a", 2026, 3, 95000},   {"ostrova", "b", 2026, 2, 80000},  {"ostrova", "c", 2026, 1, 90000},
    {"ostrova", "d", 2026, 3, 90000},   {"ostrova", "e", 2025, 3, 91000},  {"ostrova", "f", 2026, 5, 90000},
    {"ostrova", "g", 2026, 2, 136000},  {"ostrova", "h", 2026, 1, 150000}, {"porti", "i", 2026, 3, 91000},
    {"ostrova", "j", 2026, 366, 99000},
};

// The fields stand in the schema's order, which expectCases relies on when it looks for "name"
// first. Only h, at 150000, gets `dead` 1. The two blobs are filled with different bytes, so an
// exchange of `pos` and `angle` would show.
std::vector<RecordField> document(const Doc& d) {
    return {{"name", std::string(d.name)},
            {"tipe", std::int64_t{0}},
            {"dead", std::int64_t{d.score < 150000 ? 2 : 1}},
            {"time", d.score},
            {"day", d.day},
            {"year", d.year},
            {"point", std::int64_t{14}},
            {"score", d.score},
            {"pos", platform::RecordBytes(24, 1)},
            {"angle", platform::RecordBytes(24, 2)}};
}

struct Case {
    const char* what;
    RecordQuery query;
    std::vector<std::string> names;
};

// Ascending by score, three at most; each case adds its own start and filters.
RecordQuery race(const char* c) {
    return RecordQuery(c).orderBy("score").limit(3);
}

// Take the recent days from 85000: b is below the start, f is of day 5 and e of 2025, which leaves
// c and d at 90000, a at 95000, then g and h cut off by the limit. startAt is inclusive, so 90000
// finds the ties and 90001 begins at e. A repeated day must not return d twice.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"a new player's target: ties by age", race("ostrova").startAt(90000), {"c", "d", "f"}},
        {"a target between scores", race("ostrova").startAt(90001), {"e", "a", "j"}},
        {"recent days of this year",
         race("ostrova").whereEqualTo("year", 2026).whereIn("day", {3, 2, 1}).startAt(85000),
         {"c", "d", "a"}},
        {"a day list out of order and repeated gives the same",
         race("ostrova").whereEqualTo("year", 2026).whereIn("day", {1, 3, 2, 3}).startAt(85000),
         {"c", "d", "a"}},
        {"the first days of January: one day",
         race("ostrova").whereEqualTo("year", 2026).whereIn("day", {1}).startAt(0),
         {"c", "h"}},
        {"recent days with nothing: the race falls back",
         race("ostrova").whereEqualTo("year", 2026).whereIn("day", {60, 59}).startAt(0),
         {}},
        {"the fallback itself", race("ostrova").startAt(140000), {"h"}},
        {"an uncompleted best of 14 cities", race("ostrova").startAt(136000), {"g", "h"}},
        {"beyond every score", race("ostrova").startAt(150001), {}},
        {"a limit below three", RecordQuery("ostrova").orderBy("score").startAt(0).limit(1), {"b"}},
        {"limit zero", RecordQuery("ostrova").orderBy("score").limit(0), {}},
        {"the last day of a leap year",
         race("ostrova").whereEqualTo("year", 2026).whereIn("day", {366, 365}),
         {"j"}},
        {"another route", race("porti").startAt(0), {"i"}},
        {"a route with no runs", race("aziya").startAt(0), {}},
    };
    return table;
}

// Asks through the store interface and waits for the answer as the race does, a step at a time.
platform::RecordQueryResult ask(platform::RecordsStore& store, const RecordQuery& q) {
    std::optional<platform::RecordQueryResult> got;
    store.get(q, [&](platform::RecordQueryResult r) { got = std::move(r); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < deadline) {
        if (store.deliver() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Thrown because gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    if (!got) throw std::runtime_error("no answer");
    return *got;
}

// Names are compared as a list, so both the selection and the order count. A failed query ends
// this function at once, since its documents would mean nothing; `which` tells the stores apart in
// the messages.
void expectCases(platform::RecordsStore& store, const char* which) {
    for (const Case& c : cases()) {
        const auto r = ask(store, c.query);
        ASSERT_TRUE(r.ok()) << which << " " << c.what << ": " << r.error;
        std::vector<std::string> names;
        for (const auto& d : r.documents) {
            names.push_back(std::get<std::string>(server::test::field(d.fields, "name")));
            EXPECT_EQ(d.fields.size(), 10u)
                << which << " " << c.what << ": every field, in the schema's order";
            EXPECT_EQ(d.fields.front().name, "name");
            EXPECT_EQ(std::get<platform::RecordBytes>(server::test::field(d.fields, "pos")),
                      platform::RecordBytes(24, 1));
        }
        EXPECT_EQ(names, c.names) << which << ": " << c.what;
    }
}

// Goes to the backend directly, not by HTTP: these documents are no possible runs (two samples for
// a flight of 95 s, a time of 150000) and the upload check would refuse them. Adding in table
// order also fixes the age of the ties.
void fill(RecordsBackend& backend) {
    for (const Doc& d : kDocs) ASSERT_TRUE(backend.add(d.collection, document(d)).ok());
}

TEST(QueryCases, TheEmbeddedStore) {
    auto store = platform::SqliteRecordsStore::inMemory([](const std::string&) {});
    // No callback is given, so a failed add is not reported here; it would show as a name missing
    // from the cases.
    for (const Doc& d : kDocs) store->add(d.collection, document(d), {});
    store->deliver();
    expectCases(*store, "embedded");
}

TEST(QueryCases, TheServiceOnSqlite) {
    TempDir dir;
    LocalServer s(std::make_unique<SqliteRecordsBackend>(dir.path() / "records.db", 4));
    fill(s.server.backend());
    // The folder is left empty and the two durations at their defaults: these cases only read, so
    // there is no upload to keep.
    platform::HttpRecordsStore store({s.url(), {}, [](const std::string&) {}});
    EXPECT_EQ(store.serviceUp(), true);
    expectCases(store, "sqlite");
}

TEST(QueryCases, TheServiceOnPostgresql) {
    ZORVEX_NEED_POSTGRES();
    TestPostgres pg;
    // SQL leaves the order of equal scores open unless the query states it, so the ties at 90000
    // also test that this backend orders them by age as the others do.
    LocalServer s(std::make_unique<PostgresRecordsBackend>(pg.url(), 4));
    fill(s.server.backend());
    platform::HttpRecordsStore store({s.url(), {}, [](const std::string&) {}});
    EXPECT_EQ(store.serviceUp(), true);
    expectCases(store, "postgresql");
}

}  // namespace
}  // namespace server::test
