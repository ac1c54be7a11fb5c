// The runs that come with the game: their file's lines read back as documents (and refused whole when a
// line is wrong), a new records store seeded with them once and marked as shipped outside the document's
// fields, a store that already exists left alone, and the committed file giving every route opponents for a
// new player.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "platform/RecordsSchema.h"
#include "platform/ShareDirectory.h"
#include "platform/ShippedRuns.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteRecordsStore.h"

namespace {

using platform::RecordBytes;
using platform::RecordField;
using platform::RecordQuery;
using platform::ShippedRun;
using platform::ShippedRuns;
using platform::SqliteRecordsStore;

// `time` and `score` get the same number, which is the rule for a run with `dead` 2 that the data
// test checks. The field order matters: a line puts the collection in column 0 and then these
// fields, so `name` is column 1, `time` 4, `score` 8, `pos` 9 and `angle` 10, and the wrong-line
// cases count on that. The 5-byte `pos` needs base64 padding ("AQIDBAU="), the 3-byte `angle` none
// ("/wCA").
ShippedRun run(const std::string& collection, const std::string& name, std::int64_t score) {
    const RecordBytes pos{1, 2, 3, 4, 5};
    const RecordBytes angle{0xFF, 0, 0x80};
    return {collection,
            {{"name", name},
             {"tipe", std::int64_t{1}},
             {"dead", std::int64_t{2}},
             {"time", score},
             {"day", std::int64_t{69}},
             {"year", std::int64_t{2026}},
             {"point", std::int64_t{14}},
             {"score", score},
             {"pos", pos},
             {"angle", angle}}};
}

void writeRuns(const std::filesystem::path& file, const std::vector<ShippedRun>& runs) {
    std::ofstream out(file, std::ios::binary);
    out << "# two runs\n\n";
    for (const auto& r : runs) out << ShippedRuns::line(r) << "\n";
}

// The callback writes into a local by reference, so `deliver()`, which hands over the results, has
// to run before the return.
std::vector<platform::RecordDocument> all(platform::RecordsStore& store, const std::string& collection) {
    std::vector<platform::RecordDocument> out;
    store.get(RecordQuery(collection), [&](platform::RecordQueryResult r) { out = std::move(r.documents); });
    store.deliver();
    return out;
}

// The `shipped` column of every row, in row order, straight from the file.
std::vector<std::int64_t> shippedMarks(const std::filesystem::path& dir) {
    // A connection of its own, opened as Shared: the seeding test also calls this while a store
    // still has the same file open.
    platform::SqliteDatabase db(dir / SqliteRecordsStore::kFileName,
                                platform::SqliteDatabase::Locking::Shared);
    auto rows = db.prepare("SELECT shipped FROM records ORDER BY id");
    std::vector<std::int64_t> out;
    while (rows.step()) out.push_back(rows.columnInt64(0));
    return out;
}

TEST(ShippedRunsFile, LinesReadBackAsTheirDocumentsAndBase64RoundTrips) {
    const std::vector<ShippedRun> runs = {run("ostrova", "Vega Two", 95000), run("porti", "Mira", 31000)};
    // The text holds what the parser has to step over: a comment, a CRLF whose \r must not end up
    // in the last column, a blank line, and a last line with no newline.
    const std::string text = "# c\n" + ShippedRuns::line(runs[0]) + "\r\n\n" + ShippedRuns::line(runs[1]);
    const auto back = ShippedRuns::parse(text, "t");
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].collection, runs[i].collection);
        EXPECT_EQ(back[i].fields, runs[i].fields);
    }
    // Lengths 0 to 3 cover each padding case: {0} gives "AA==", {0, 1} gives "AAE=", and three
    // bytes give four characters with no padding.
    for (const RecordBytes& b :
         {RecordBytes{}, RecordBytes{0}, RecordBytes{0, 1}, RecordBytes{0xFA, 0xFB, 0xFC}}) {
        // Starts non-empty, so decoding has to replace the old content; appending would leave the
        // 9 in front.
        RecordBytes got{9};
        ASSERT_TRUE(ShippedRuns::fromBase64(ShippedRuns::base64(b), got));
        EXPECT_EQ(got, b);
    }
    // A fixed answer is needed as well: a round trip alone would also pass if both directions
    // shared the same wrong alphabet.
    EXPECT_EQ(ShippedRuns::base64({'M', 'a'}), "TWE=");
}

TEST(ShippedRunsFile, AWrongLineRefusesTheWholeFileNamingTheLine) {
    const std::string good = ShippedRuns::line(run("ostrova", "Vega", 95000));
    // Cuts the good line at its tabs, swaps one column and joins it again, so the result differs
    // from a valid line in a single place. Column numbers count the collection as 0.
    const auto replaced = [&](std::size_t column, const std::string& value) {
        std::vector<std::string> cols;
        std::size_t at = 0;
        for (std::size_t tab; (tab = good.find('\t', at)) != std::string::npos; at = tab + 1)
            cols.push_back(good.substr(at, tab - at));
        cols.push_back(good.substr(at));
        cols[column] = value;
        std::string out;
        for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? "\t" : "") + cols[i];
        return out;
    };
    // 2147483648 is 2^31, one more than a signed 32-bit integer holds, so it is refused although
    // the field itself is 64 bits wide. "AQ=" is not a multiple of four characters long. "AR=="
    // leaves the bits 0001 after its one byte, where the accepted form "AQ==" leaves zeros.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {good + "\textra", "columns"},
        {"ostrova\tVega", "columns"},
        {replaced(0, "nowhere"), "unknown route collection"},
        {replaced(0, "ostrova; DROP TABLE records"), "unknown route collection"},
        {replaced(1, ""), "empty \"name\""},
        {replaced(2, "one"), "\"tipe\" is not"},
        {replaced(4, "12x"), "\"time\" is not"},
        {replaced(8, "2147483648"), "\"score\" is not"},
        {replaced(9, "AQID!A=="), "\"pos\" is not base64"},
        {replaced(10, "AQ="), "\"angle\" is not base64"},
        {replaced(10, "AR=="), "\"angle\" is not base64"},  // stray bits past the last byte
    };
    for (const auto& [line, why] : cases) {
        try {
            ShippedRuns::parse(good + "\n" + line + "\n", "runs.txt");
            ADD_FAILURE() << "accepted: " << line.substr(0, 60);
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("runs.txt:2: ")) << what;
            EXPECT_NE(what.find(why), std::string::npos) << what;
        }
    }
}

TEST(ShippedRunsStore, ANewStoreIsSeededOnceAndTheMarkIsNoDocumentField) {
    TempDir dir;
    const auto file = dir.path() / "shipped.txt";
    writeRuns(file,
              {run("ostrova", "Vega", 95000), run("ostrova", "Mira", 91000), run("porti", "Izar", 30000)});
    {
        SqliteRecordsStore store(dir.path(), {}, file);
        const auto docs = all(store, "ostrova");
        ASSERT_EQ(docs.size(), 2u);
        EXPECT_EQ(docs[0].fields, run("ostrova", "Vega", 95000).fields) << "fields in order, and no more";
        EXPECT_EQ(all(store, "porti").size(), 1u);
        // Queried like any run.
        std::vector<platform::RecordDocument> ranked;
        // Mira comes first although Vega was stored first: 91000 sorts below 95000, and both lie
        // above the start of 90000.
        store.get(RecordQuery("ostrova").orderBy("score").startAt(90000).limit(3),
                  [&](platform::RecordQueryResult r) { ranked = std::move(r.documents); });
        store.deliver();
        ASSERT_EQ(ranked.size(), 2u);
        EXPECT_EQ(std::get<std::string>(ranked[0].fields[0].value), "Mira");
        store.add("ostrova", run("ostrova", "Player", 99000).fields, {});
        store.deliver();
    }
    // Three seeded rows in file order, then the player's run, which is the one row with mark 0.
    EXPECT_EQ(shippedMarks(dir.path()), (std::vector<std::int64_t>{1, 1, 1, 0}));

    // Reopened with more runs on offer: the store has its table, so nothing is added again.
    writeRuns(file, {run("ostrova", "Vega", 95000), run("ostrova", "Deneb", 97000)});
    SqliteRecordsStore again(dir.path(), {}, file);
    // Vega, Mira and Player; Deneb, new in the file, stays out.
    EXPECT_EQ(all(again, "ostrova").size(), 3u);
    EXPECT_EQ(shippedMarks(dir.path()).size(), 4u);
}

TEST(ShippedRunsStore, AMissingOrBrokenFileIsLoggedAndTheStoreStartsEmpty) {
    for (const std::string& content : {std::string(), std::string("ostrova\tbroken\n")}) {
        TempDir dir;
        const auto file = dir.path() / "shipped.txt";
        if (!content.empty()) {
            // A good line before the bad one: none of it goes in.
            std::ofstream(file) << ShippedRuns::line(run("ostrova", "Vega", 95000)) << "\n" << content;
        }
        // Declared before the store and so destroyed after it, which keeps the sink's target alive
        // for as long as the store may log.
        LogCapture log;
        SqliteRecordsStore store(dir.path(), log.sink(), file);
        EXPECT_TRUE(log.contains("shipped race runs are not loaded")) << content;
        EXPECT_TRUE(all(store, "ostrova").empty());
        store.add("ostrova", run("ostrova", "Player", 99000).fields, {});
        EXPECT_EQ(store.deliver(), 1u);
        EXPECT_EQ(all(store, "ostrova").size(), 1u);
    }
    // The in-memory store for tests starts empty unless given the file.
    EXPECT_TRUE(all(*SqliteRecordsStore::inMemory(), "ostrova").empty());
}

// The committed runs: every route offers a new player (target 90000) three opponents, has completed runs
// too, and nothing is as long as a run the game would not upload.
TEST(ShippedRunsData, EveryRouteHasOpponentsForANewPlayer) {
    const auto runs = ShippedRuns::read(platform::ShareDirectory::defaultPath() / "records" / "shipped.txt");
    std::map<std::string, std::vector<std::map<std::string, std::int64_t>>> byRoute;
    for (const auto& r : runs) {
        std::map<std::string, std::int64_t> ints;
        for (const auto& f : r.fields)
            if (const auto* v = std::get_if<std::int64_t>(&f.value)) ints[f.name] = *v;
        byRoute[r.collection].push_back(ints);
        // Taken by position: `pos` is the ninth field, as in run(). Zero bytes would pass the
        // check for multiples of 12, hence the separate check for empty.
        const auto& pos = std::get<RecordBytes>(r.fields[8].value);
        EXPECT_FALSE(pos.empty());
        EXPECT_EQ(pos.size() % 12, 0u);
    }
    // A route enters the map only with a run, and unknown collections are refused while parsing,
    // so equal sizes mean that no route is without runs.
    ASSERT_EQ(byRoute.size(), platform::RecordsSchema::kCollections.size());
    for (const auto& [route, docs] : byRoute) {
        int forNewPlayer = 0, completed = 0;
        for (const auto& d : docs) {
            EXPECT_LT(d.at("time"), 150000) << route;
            forNewPlayer += d.at("score") >= 90000;
            completed += d.at("dead") == 2;
            // A run with `dead` 2 scores its time; any other scores by `point`, so 14 points give
            // 150000 - 14000 = 136000 whatever its time.
            EXPECT_EQ(d.at("score"), d.at("dead") == 2 ? d.at("time") : 150000 - 1000 * d.at("point"))
                << route;
        }
        EXPECT_GE(forNewPlayer, 3) << route;
        EXPECT_GE(completed, 3) << route;
    }
}

}  // namespace
