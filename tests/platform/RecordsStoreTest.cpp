// The embedded records store against a seeded records.db: the race's query cases, adds that read back in
// their field order and kinds, requests it refuses, answers only from deliver() in call order, and a damaged
// file set aside.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "platform/RecordsSchema.h"
#include "platform/RecordsStore.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteRecordsStore.h"

namespace {

using platform::RecordField;
using platform::RecordQuery;
using platform::RecordQueryResult;
using platform::SqliteRecordsStore;

// Rows as another client would have written them, straight into the file.
void seed(const std::filesystem::path& dir, const std::string& sql) {
    // The table must exist already, so a store has to have opened this directory first. Shared
    // locking lets the rows go in while a store still has the file open, and the connection closes
    // when the function returns.
    platform::SqliteDatabase db(dir / SqliteRecordsStore::kFileName,
                                platform::SqliteDatabase::Locking::Shared);
    db.exec(sql.c_str());
}

// name, year, day, score in "ostrova", plus one run in another route and two without an integer score.
constexpr const char* kRuns =
    "INSERT INTO records (collection, name, year, day, score) VALUES"
    " ('ostrova', 'a', 2026, 3, 95000),"
    " ('ostrova', 'b', 2026, 2, 88000),"
    " ('ostrova', 'c', 2025, 3, 91000),"
    " ('ostrova', 'd', 2026, 1, 90000),"
    " ('ostrova', 'e', 2026, 6, 92000),"
    " ('ostrova', 'f', 2026, 3, 90000),"
    " ('ostrova', 'g', 2026, 2, 140000),"
    " ('porti',   'h', 2026, 3, 93000),"
    " ('ostrova', 'i', 2026, 3, '99000'),"
    " ('ostrova', 'j', 2026, 3, NULL)";

// get only leaves the request; the answer arrives inside deliver(), which also hands out whatever
// else was waiting. The error set beforehand stays if the continuation never runs, so a lost
// answer cannot pass for an empty one.
RecordQueryResult runQuery(platform::RecordsStore& store, const RecordQuery& query) {
    RecordQueryResult out;
    out.error = "no answer";
    store.get(query, [&](RecordQueryResult r) { out = std::move(r); });
    store.deliver();
    return out;
}

// A document without a name adds nothing to the list, and a name that is not text makes std::get
// throw.
std::vector<std::string> names(const RecordQueryResult& r) {
    std::vector<std::string> out;
    for (const auto& doc : r.documents) {
        for (const auto& f : doc.fields)
            if (f.name == "name") out.push_back(std::get<std::string>(f.value));
    }
    return out;
}

class SeededRecords : public ::testing::Test {
protected:
    // The first store exists only to create the table and closes at once. The ten rows then take
    // the ids 1 to 10, which is why the first document added by a test gets 11.
    void SetUp() override {
        { SqliteRecordsStore create(dir.path(), log.sink()); }
        seed(dir.path(), kRuns);
        store = std::make_unique<SqliteRecordsStore>(dir.path(), log.sink());
    }
    // Members are destroyed from the last to the first, so the store closes before the log it
    // writes to and the directory it lives in.
    TempDir dir;
    LogCapture log;
    std::unique_ptr<SqliteRecordsStore> store;
};

TEST_F(SeededRecords, AnswersTheQueryCases) {
    struct Case {
        const char* name;
        RecordQuery query;
        std::vector<std::string> expected;
    };
    // The start is inclusive: from 90000 upwards come d and f, both 90000 with d added first, then
    // c with 91000. In the second case year and days leave b, d, f, a and g among the integer
    // scores, and the start at 89000 drops b with its 88000. The '99000' of i stays text, so
    // neither ordering by score nor a comparison with the integer finds it.
    const std::vector<Case> cases = {
        {"order with start and limit (ties by age)",
         RecordQuery("ostrova").orderBy("score").startAt(90000).limit(3),
         {"d", "f", "c"}},
        {"recent runs: year, days, order, start",
         RecordQuery("ostrova")
             .whereEqualTo("year", 2026)
             .whereIn("day", {3, 2, 1})
             .orderBy("score")
             .startAt(89000),
         {"d", "f", "a", "g"}},
        {"order alone skips documents without an integer score",
         RecordQuery("ostrova").orderBy("score"),
         {"b", "d", "f", "c", "e", "a", "g"}},
        {"no order: the order of adding, with text and empty scores",
         RecordQuery("ostrova").whereEqualTo("day", 3),
         {"a", "c", "f", "i", "j"}},
        {"where-equal on a text never matches an integer",
         RecordQuery("ostrova").whereEqualTo("score", 99000),
         {}},
        {"limit zero", RecordQuery("ostrova").orderBy("score").limit(0), {}},
        {"start beyond every score", RecordQuery("ostrova").orderBy("score").startAt(150000), {}},
        {"another collection", RecordQuery("porti").orderBy("score"), {"h"}},
        {"an unknown collection is simply empty", RecordQuery("nowhere'; --").orderBy("score"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runQuery(*store, c.query);
        // Several cases expect no documents, so this check is what tells an empty answer from a
        // refused query.
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(names(result), c.expected);
    }
}

TEST_F(SeededRecords, RefusesWhatItCannotTranslateAndRunsNoSqlFromIt) {
    // Pasted into a quoted column name, this would close the quote and drop the table.
    const std::string hostile = "score\" >= 0; DROP TABLE records; --";
    // Besides unknown field names, a query is refused for an empty whereIn list, for a start
    // without an order, and for a negative limit. A limit of zero is valid and gives an empty
    // answer.
    const std::vector<RecordQuery> refused = {
        RecordQuery("ostrova").whereEqualTo("nmae", 1),    RecordQuery("ostrova").whereEqualTo(hostile, 1),
        RecordQuery("ostrova").whereIn("day", {}),         RecordQuery("ostrova").whereIn(hostile, {1}),
        RecordQuery("ostrova").orderBy(hostile),           RecordQuery("ostrova").startAt(3),
        RecordQuery("ostrova").orderBy("score").limit(-1),
    };
    for (const RecordQuery& q : refused) {
        // A refusal comes the same way as any other answer, through the continuation, with an
        // error and no documents.
        const auto result = runQuery(*store, q);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.documents.empty());
    }
    platform::RecordAddResult added;
    store->add("ostrova", {{"name", std::string("x")}, {hostile, std::int64_t{1}}},
               [&](platform::RecordAddResult r) { added = std::move(r); });
    // The same field twice is refused as well. No continuation is given, so the only trace would
    // be an extra row in the count below.
    store->add("ostrova", {{"score", std::int64_t{1}}, {"score", std::int64_t{2}}}, {});
    store->deliver();
    // The count at the end is nine because one of the ten seeded rows belongs to "porti".
    EXPECT_FALSE(added.ok());
    EXPECT_NE(added.error.find("unknown field"), std::string::npos);
    // Nothing was added and the table is whole.
    EXPECT_EQ(names(runQuery(*store, RecordQuery("ostrova"))).size(), 9u);
}

TEST_F(SeededRecords, AddedDocumentsReadBackInTheirFieldOrderAndKinds) {
    // Zero bytes at the start, in the middle and at the end show that the length is stored with
    // the bytes and nothing is cut at a zero.
    const platform::RecordBytes pos = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00,
                                       0x40, 0x00, 0x00, 0x40, 0x40, 0x00};
    // The length 9 covers the eight UTF-8 bytes of the name and the NUL after them; without it the
    // string would end before the NUL.
    const std::vector<RecordField> upload = {
        {"name", std::string("Лена\0x", 9)},  // an embedded NUL survives
        {"tipe", std::int64_t{2}},           {"dead", std::int64_t{1}},
        {"time", std::int64_t{61234}},       {"day", std::int64_t{3}},
        {"year", std::int64_t{2027}},        {"point", std::int64_t{7}},
        {"score", std::int64_t{143000}},     {"pos", pos},
        {"angle", platform::RecordBytes{}},  // empty, not absent
    };
    std::vector<std::string> ids;
    // Keeps either the id or the error text, so a refused add shows its reason in the comparisons
    // below.
    store->add("aziya", upload, [&](platform::RecordAddResult r) { ids.push_back(r.ok() ? r.id : r.error); });
    store->add("aziya", {{"score", std::int64_t{143000}}, {"timestmp", 1.5}},
               [&](platform::RecordAddResult r) { ids.push_back(r.ok() ? r.id : r.error); });
    store->deliver();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], "11");  // the row id as text, after the ten seeded
    EXPECT_EQ(ids[1], "12");

    // A malformed document from elsewhere reads back as what it holds.
    seed(dir.path(),
         "INSERT INTO records (collection, name, time, score, pos) VALUES ('aziya', 5, 1099511627776, "
         "143000, 'x')");

    // A second store on the same file, so the documents are read from the database and not from
    // anything the first one remembers.
    SqliteRecordsStore reopened(dir.path(), log.sink());
    // All three scores are 143000, so the tie goes by age: 11, 12, then the row written straight
    // into the file.
    const auto result = runQuery(reopened, RecordQuery("aziya").orderBy("score"));
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.documents.size(), 3u);
    EXPECT_EQ(result.documents[0].id, "11");
    EXPECT_EQ(result.documents[0].fields, upload);
    // Only the fields that were given come back; the others are left out, unlike the empty "angle"
    // of the first document, which is listed.
    EXPECT_EQ(result.documents[1].fields,
              (std::vector<RecordField>{{"score", std::int64_t{143000}}, {"timestmp", 1.5}}));
    // Values keep the kind they were stored with, whatever the field usually holds: the name is an
    // integer and the position is text. The time 1099511627776 is 2 to the power of 40, too large
    // for 32 bits.
    EXPECT_EQ(result.documents[2].fields, (std::vector<RecordField>{{"name", std::int64_t{5}},
                                                                    {"time", std::int64_t{1} << 40},
                                                                    {"score", std::int64_t{143000}},
                                                                    {"pos", std::string("x")}}));
}

TEST_F(SeededRecords, AnswersOnlyFromDeliverInCallOrder) {
    std::vector<std::string> order;
    // The lowest score in "ostrova" is the 88000 of b, so that is the one document the limit lets
    // through.
    store->get(RecordQuery("ostrova").orderBy("score").limit(1), [&](RecordQueryResult r) {
        order.push_back("get " + names(r).at(0));
        // Asked from a continuation: answered by the next deliver, not this one.
        store->get(RecordQuery("porti"),
                   [&](RecordQueryResult again) { order.push_back("again " + names(again).at(0)); });
    });
    // Placed between two queries, so the order below shows that adds and gets share one queue.
    store->add("ostrova", {{"name", std::string("k")}},
               [&](platform::RecordAddResult r) { order.push_back("add " + r.id); });
    store->get(RecordQuery("ostrova").whereEqualTo("day", 6),
               [&](RecordQueryResult r) { order.push_back("get " + names(r).at(0)); });
    // Three requests have been made, yet no continuation may have run before deliver() is called.
    EXPECT_TRUE(order.empty());
    // deliver() returns how many answers it handed out. The query asked from inside the first
    // continuation is not among these three; it makes up the 1 of the next call, and after that
    // nothing waits.
    EXPECT_EQ(store->deliver(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"get b", "add 11", "get e"}));
    EXPECT_EQ(store->deliver(), 1u);
    EXPECT_EQ(order.back(), "again h");
    EXPECT_EQ(store->deliver(), 0u);
    EXPECT_TRUE(store->onDevice());
}

TEST_F(SeededRecords, TheRaceQueriesRunOnTheirIndexes) {
    struct Case {
        RecordQuery query;
        const char* index;
    };
    const std::vector<Case> cases = {
        {RecordQuery("ostrova")
             .whereEqualTo("year", 2026)
             .whereIn("day", {3, 2, 1})
             .orderBy("score")
             .startAt(90000)
             .limit(3),
         "records_recent"},
        {RecordQuery("ostrova").orderBy("score").startAt(90000).limit(3), "records_score"},
    };
    // A connection of its own beside the open store, used only to ask SQLite how it would run the
    // queries.
    platform::SqliteDatabase db(dir.path() / SqliteRecordsStore::kFileName,
                                platform::SqliteDatabase::Locking::Shared);
    for (const Case& c : cases) {
        const auto sql = platform::RecordsSchema::select(c.query);
        ASSERT_TRUE(sql.ok()) << sql.error;
        // With this prefix SQLite returns its plan instead of the documents. Column 3 of each row
        // is the description, which names the index a step uses.
        auto plan = db.prepare("EXPLAIN QUERY PLAN " + sql.text);
        // The text has placeholders, so the values are bound separately, in the form select
        // returned them.
        platform::RecordsSchema::bind(plan, sql.params);
        std::string detail;
        while (plan.step()) detail += plan.columnText(3) + "; ";
        EXPECT_NE(detail.find(c.index), std::string::npos) << detail;
    }
}

TEST(RecordsStoreFile, ADamagedFileIsSetAsideAndAFreshOneStarted) {
    TempDir dir;
    const auto file = dir.path() / SqliteRecordsStore::kFileName;
    // Not a valid database header, and the stream is closed again before the store opens the file.
    std::ofstream(file, std::ios::binary) << "no records in here";
    LogCapture log;
    SqliteRecordsStore store(dir.path(), log.sink());
    EXPECT_TRUE(log.contains("damaged"));
    bool aside = false;
    // Only the start of the new name is checked; what follows the dash is left open.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        aside = aside || entry.path().filename().string().starts_with("records.db.corrupt-");
    EXPECT_TRUE(aside);
    EXPECT_TRUE(runQuery(store, RecordQuery("ostrova")).documents.empty());
    // The replacement must have its table ready: an add followed by a query has to give one
    // document.
    store.add("ostrova", {{"score", std::int64_t{1}}}, {});
    store.deliver();
    EXPECT_EQ(runQuery(store, RecordQuery("ostrova")).documents.size(), 1u);
}

}  // namespace
