// Both settings stores against one table of cases, then what only the SQLite store has to get right:
// persistence, tampered and damaged files, and exclusive use.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SqliteSettingsStore.h"

namespace {

using platform::MemorySettingsStore;
using platform::SettingsStore;
using platform::SqliteSettingsStore;
using Value = SettingsStore::Value;

// The two limits serve twice: as values that must survive a round trip, and as the results
// expected when a tampered number is out of range.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One row of the shared table. The write step gets an empty store and may leave at most one key in
// it, since expectHolds demands exactly one entry whenever a value is expected.
struct StoreCase {
    const char* name;
    std::function<void(SettingsStore&)> write;
    std::string key;
    std::optional<Value> expected;  // nullopt: the key must be absent
};

// The rows outlive this function, so lambdas that need its local strings capture them by copy; a
// reference would dangle once the vector is returned.
std::vector<StoreCase> storeCases() {
    // 1 << 20 is 1,048,576 characters, a value far larger than the others in the table.
    const std::string longText(1 << 20, 'x');
    // The length of 3 is needed: built from the literal alone, the string would end at the NUL and
    // hold just "a".
    const std::string withNul("a\0b", 3);
    return {
        {"absent key", [](SettingsStore&) {}, "coins", std::nullopt},
        {"int", [](SettingsStore& s) { s.setInt("coins", 42); }, "coins", Value{42}},
        {"string", [](SettingsStore& s) { s.setString("isVolum", "no"); }, "isVolum",
         Value{std::string("no")}},
        {"overwrite int",
         [](SettingsStore& s) {
             s.setInt("coins", 1);
             s.setInt("coins", 2);
         },
         "coins", Value{2}},
        {"same value twice",
         [](SettingsStore& s) {
             s.setInt("coins", 7);
             // Writing an equal value again must still leave one entry, not two.
             s.setInt("coins", 7);
         },
         "coins", Value{7}},
        {"int becomes string",
         [](SettingsStore& s) {
             s.setInt("k", 5);
             // The new kind has to replace the old one completely. Afterwards getInt("k") must
             // give 0, not the earlier 5, and entries() must list "k" once.
             s.setString("k", "five");
         },
         "k", Value{std::string("five")}},
        {"string becomes int",
         [](SettingsStore& s) {
             s.setString("k", "five");
             s.setInt("k", 5);
         },
         "k", Value{5}},
        {"int32 max", [](SettingsStore& s) { s.setInt("coins", kMax); }, "coins", Value{kMax}},
        {"int32 min", [](SettingsStore& s) { s.setInt("coins", kMin); }, "coins", Value{kMin}},
        {"negative", [](SettingsStore& s) { s.setInt("lastFree", -21601); }, "lastFree", Value{-21601}},
        {"zero is stored, not absent", [](SettingsStore& s) { s.setInt("bonusDay", 0); }, "bonusDay",
         Value{0}},
        {"empty string is stored", [](SettingsStore& s) { s.setString("isAdsConsent", ""); }, "isAdsConsent",
         Value{std::string()}},
        {"empty key", [](SettingsStore& s) { s.setInt("", 3); }, "", Value{3}},
        {"long string", [longText](SettingsStore& s) { s.setString("nickname", longText); }, "nickname",
         Value{longText}},
        {"unicode key and value", [](SettingsStore& s) { s.setString("ник_🚀", "Первый день ✓"); }, "ник_🚀",
         Value{std::string("Первый день ✓")}},
        {"SQL in the key", [](SettingsStore& s) { s.setInt("a'; DROP TABLE x;--", 9); },
         "a'; DROP TABLE x;--", Value{9}},
        {"SQL in the value", [](SettingsStore& s) { s.setString("nickname", "x'); DROP TABLE settings;--"); },
         "nickname", Value{std::string("x'); DROP TABLE settings;--")}},
        {"NUL byte inside", [withNul](SettingsStore& s) { s.setString(withNul, withNul); }, withNul,
         Value{withNul}},
    };
}

// Checks a store through all its readers. Both kinds of read are tried on each key, so a value
// must be found under its own kind and give the default under the other. It takes the store by its
// interface, so the same checks serve a live store, a reopened one and the one in memory.
void expectHolds(const SettingsStore& store, const StoreCase& c) {
    if (!c.expected) {
        EXPECT_FALSE(store.hasKey(c.key));
        EXPECT_EQ(store.getInt(c.key), 0);
        EXPECT_EQ(store.getString(c.key), "");
        // Holds because the row with an absent key writes nothing at all, so the whole store must
        // be empty, not just this key missing.
        EXPECT_TRUE(store.entries().empty());
        return;
    }
    // For a stored 0 or empty string the getters return the same as for an absent key. This check
    // and the entries below are what tell the two apart.
    EXPECT_TRUE(store.hasKey(c.key));
    // get_if gives null when the expected value is a string, which sends that row to the other
    // branch.
    if (const auto* number = std::get_if<std::int32_t>(&*c.expected)) {
        EXPECT_EQ(store.getInt(c.key), *number);
        EXPECT_EQ(store.getString(c.key), "");  // the other kind reads as the default
    } else {
        EXPECT_EQ(store.getString(c.key), std::get<std::string>(*c.expected));
        EXPECT_EQ(store.getInt(c.key), 0);
    }
    const auto entries = store.entries();
    // An ASSERT, because entries[0] must not be read from an empty list. It leaves only this
    // helper, and the caller goes on to its next step.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, c.key);
    EXPECT_TRUE(entries[0].value == *c.expected);
}

// The parameter picks the implementation: true is the SQLite store, false the one in memory. A
// test written on this fixture therefore runs once for each.
class StoreSemanticsTest : public ::testing::TestWithParam<bool> {
protected:
    bool sqlite() const { return GetParam(); }
};

TEST_P(StoreSemanticsTest, TableOfCases) {
    for (const StoreCase& c : storeCases()) {
        SCOPED_TRACE(c.name);
        if (sqlite()) {
            // A new directory for each row keeps the keys of earlier rows out, which the
            // single-entry check relies on.
            TempDir dir;
            {
                // The inner scope closes the store before it is reopened, since a second open of
                // the same file is refused. The first check covers the live store, the one after
                // reopening what reached the disk.
                SqliteSettingsStore store(dir.path(), [](const std::string&) {});
                c.write(store);
                expectHolds(store, c);
            }
            SqliteSettingsStore reopened(dir.path(), [](const std::string&) {});
            expectHolds(reopened, c);
        } else {
            MemorySettingsStore store([](const std::string&) {});
            c.write(store);
            expectHolds(store, c);
        }
    }
}

TEST_P(StoreSemanticsTest, ReadingTheOtherKindLogsOncePerKey) {
    // The directory and the log are declared before the store so that they are destroyed after it:
    // the store closes its file before the directory goes, and its log sink stays valid to the
    // end. The store in memory leaves the directory unused.
    TempDir dir;
    LogCapture log;
    std::unique_ptr<SettingsStore> store;
    if (sqlite()) {
        store = std::make_unique<SqliteSettingsStore>(dir.path(), log.sink());
    } else {
        store = std::make_unique<MemorySettingsStore>(log.sink());
    }
    store->setString("isVolum", "yes");
    store->setInt("coins", 10);
    // Writing either kind logs nothing, so the lines counted later come from the reads alone.
    ASSERT_TRUE(log.lines().empty());

    // Three passes over two keys make six reads of the wrong kind, but only the first for each key
    // may log, which gives two lines.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store->getInt("isVolum"), 0);
        EXPECT_EQ(store->getString("coins"), "");
    }
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("\"isVolum\""));
    EXPECT_TRUE(log.contains("\"coins\""));

    // Absent keys are an ordinary default, not a mistake.
    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getString("missing"), "");
    // Still the two lines from before: reading a missing key adds none.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_P(StoreSemanticsTest, EntriesAreSortedByKey) {
    TempDir dir;
    std::unique_ptr<SettingsStore> store;
    if (sqlite()) {
        store = std::make_unique<SqliteSettingsStore>(dir.path(), [](const std::string&) {});
    } else {
        store = std::make_unique<MemorySettingsStore>([](const std::string&) {});
    }
    store->setInt("speed1", 3);
    store->setString("nickname", "Sputnik7");
    store->setInt("coins", 120);
    // "Z" is byte 0x5A and "c" is 0x63, so "Z" comes first. An order that ignored case would put
    // it last.
    store->setInt("Z", 1);  // bytewise order: upper case first

    // The keys were written out of order, so neither store can pass by returning them in the order
    // of insertion.
    const auto entries = store->entries();
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "coins", "nickname", "speed1"}));
}

// Gives each run a readable suffix in place of an index. GoogleTest needs these names to be unique
// and free of spaces and punctuation.
std::string storeName(const ::testing::TestParamInfo<bool>& param) {
    return param.param ? "Sqlite" : "Memory";
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreSemanticsTest, ::testing::Values(false, true), storeName);

// ---- SQLite store only ----

// Runs SQL straight on a store's file, as someone editing it by hand would.
void tamper(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which the schema cases below depend on after they
    // remove the original. The store must be closed before this runs.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, because the last assertion still
    // prints it.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    // Closed before the result is asserted: a failing ASSERT returns at once and would leave the
    // connection open. It also ends only this helper, not the test that called it.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Directory iteration has no fixed order, so the result is good for counting or for a single
// match, not for relying on positions.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) out.push_back(entry.path());
    }
    return out;
}

TEST(SqliteSettingsStoreTest, ManyKeysSurviveReopenExactly) {
    TempDir dir;
    std::vector<SettingsStore::Entry> written;
    {
        SqliteSettingsStore store(dir.path(), [](const std::string&) {});
        for (int m = 0; m < 3; ++m) {
            for (const char* prefix : {"rotateSpeed", "speed", "sheet", "timeBattary"}) {
                // Four prefixes with three suffixes make 12 keys, holding 1, 8 and 15 for m = 0, 1
                // and 2. With nickname and coins the store ends up with 14.
                store.setInt(prefix + std::to_string(m), m * 7 + 1);
            }
        }
        store.setString("nickname", "Sputnik4821");
        store.setInt("coins", 1);
        store.setInt("coins", 99999);
        // Taken from the live store after the last write, so coins is in it once, as 99999.
        written = store.entries();
    }
    SqliteSettingsStore reopened(dir.path(), [](const std::string&) {});
    const auto read = reopened.entries();
    // Must hold before the loop, which uses one index for both lists. Pairing them by position
    // works because entries() is sorted by key.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].key, written[i].key);
        EXPECT_TRUE(read[i].value == written[i].value) << read[i].key;
    }
    EXPECT_EQ(reopened.getInt("coins"), 99999);
}

TEST(SqliteSettingsStoreTest, TamperedValuesAreClampedOrIgnoredAndLogged) {
    TempDir dir;
    {
        // Opened and closed only to create the file with its table, which the inserted rows need.
        SqliteSettingsStore store(dir.path(), [](const std::string&) {});
    }
    // The columns are key, kind, integer value and text value. Two numbers lie outside 32 bits,
    // one int row holds text, one row has an unknown kind, and the last is well formed.
    tamper(dir.path() / "settings.db",
           "INSERT INTO settings VALUES ('coins', 'int', 5000000000, NULL);"
           "INSERT INTO settings VALUES ('lastAds', 'int', -5000000000, NULL);"
           "INSERT INTO settings VALUES ('bonusDay', 'int', 'three', NULL);"
           "INSERT INTO settings VALUES ('lang', 'float', 1, NULL);"
           "INSERT INTO settings VALUES ('isVolum', 'string', NULL, 'no');");

    {
        LogCapture log;
        SqliteSettingsStore store(dir.path(), log.sink());
        // 5000000000 is above 2147483647 and is cut to that limit; -5000000000 is cut to the lower
        // one in the same way. Neither wraps around.
        EXPECT_EQ(store.getInt("coins"), kMax);
        EXPECT_EQ(store.getInt("lastAds"), kMin);
        // Rows that cannot be read as their kind count as absent, so hasKey is false, not true
        // with a default value.
        EXPECT_FALSE(store.hasKey("bonusDay"));
        EXPECT_FALSE(store.hasKey("lang"));
        EXPECT_EQ(store.getString("isVolum"), "no");
        // One line for each of the four bad rows: two clamped and two ignored. The good isVolum
        // row adds none.
        EXPECT_EQ(log.lines().size(), 4u);
        EXPECT_TRUE(log.contains("\"coins\" holds 5000000000"));
        EXPECT_TRUE(log.contains("\"bonusDay\""));

        // An ignored row is replaced by the next write of its key.
        store.setInt("bonusDay", 2);
    }
    SqliteSettingsStore reopened(dir.path(), [](const std::string&) {});
    // Read after reopening, so the new value must have replaced the bad row in the file and not
    // only in memory.
    EXPECT_EQ(reopened.getInt("bonusDay"), 2);
}

// One way to spoil a closed store file. The step may overwrite the file in place or remove it and
// build another, as long as something is left at the same path.
struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path& file)> damage;
};

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The stream buffer iterators take every byte, including whitespace that formatted reading
    // would skip. A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SqliteSettingsStoreTest, DamagedFileIsMovedAsideAndAFreshOneStarted) {
    const std::vector<DamageCase> cases = {
        {"not a database",
         [](const std::filesystem::path& file) {
             std::ofstream(file, std::ios::binary | std::ios::trunc)
                 << "this is not an SQLite file at all, honestly";
         }},
        {"damaged page",
         [](const std::filesystem::path& file) {
             // Keep the header, wreck the table's pages.
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             // Opened for both reading and writing, the file is not truncated: the first 4096
             // bytes stay as they were and the next 8192 are overwritten.
             f.seekp(4096);
             const std::string junk(8192, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"someone else's schema",
         [](const std::filesystem::path& file) {
             // The original must go first, or CREATE TABLE would fail on the settings table
             // already there.
             std::filesystem::remove(file);
             tamper(file,
                    "PRAGMA journal_mode=WAL; CREATE TABLE settings (name TEXT, data BLOB);"
                    "INSERT INTO settings VALUES ('a', x'00');");
         }},
        // Our column names with other types: every row would read as nothing.
        {"our columns of other types",
         [](const std::filesystem::path& file) {
             // Removed for the same reason. What follows is a valid database with the right table
             // and column names, so only a check of the column types can reject it.
             std::filesystem::remove(file);
             tamper(file,
                    "PRAGMA journal_mode=WAL; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL,"
                    " kind TEXT NOT NULL, int_value TEXT, text_value BLOB) WITHOUT ROWID;"
                    "INSERT INTO settings VALUES ('coins', 'int', '900', NULL);");
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.path() / "settings.db";
        {
            SqliteSettingsStore store(dir.path(), [](const std::string&) {});
            // 300 values of 40 characters are 12,000 bytes before keys and overhead, so the table
            // reaches well past the first 4096 bytes and the damaged page case hits real data.
            for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(40, 'v'));
        }
        c.damage(file);
        // Read after the damage and before the store sees the file, to compare with the copy that
        // was set aside. SQLite folds a write-ahead log into the main file when the last
        // connection closes, so this one file holds everything.
        const std::string damagedBytes = readBytes(file);

        LogCapture log;
        {
            SqliteSettingsStore store(dir.path(), log.sink());
            // Nothing is rescued from the damaged file; the replacement starts empty. That holds
            // even for the last case, where a coins row could still be made out.
            EXPECT_TRUE(store.entries().empty());
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(log.contains("damaged"));
            // Only the start of the new name is checked, so the part after the last dash is free
            // to vary.
            EXPECT_TRUE(log.contains("moved it to " + (dir.path() / "settings.db.corrupt-").string()));
            // The replacement must be usable at once, and reopening it below shows that it sits
            // under the normal name.
            store.setInt("coins", 5);
        }
        // Kept untouched for whoever wants to look at it.
        const auto aside = filesStartingWith(dir.path(), "settings.db.corrupt-");
        // Must be one before aside[0] is read. It also shows that the damaged file was set aside
        // once.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readBytes(aside[0]) == damagedBytes);

        SqliteSettingsStore reopened(dir.path(), [](const std::string&) {});
        EXPECT_EQ(reopened.getInt("coins"), 5);
    }
}

TEST(SqliteSettingsStoreTest, SecondOpenOfTheSameFileFailsClearly) {
    TempDir dir;
    {
        SqliteSettingsStore first(dir.path(), [](const std::string&) {});
        first.setInt("coins", 3);
        try {
            // The second open comes from the same process, so the exclusion cannot rest on telling
            // processes apart.
            SqliteSettingsStore second(dir.path(), [](const std::string&) {});
            FAIL() << "a second store opened the same file";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            // The message must name the file and say that it is in use, so that this failure can
            // be told from a damaged or unreachable one.
            EXPECT_NE(what.find((dir.path() / "settings.db").string()), std::string::npos) << what;
            EXPECT_NE(what.find("in use"), std::string::npos) << what;
        }
        first.setInt("coins", 4);  // the first store is unaffected
    }
    // Works because the first store has left its scope: its hold on the file ends with it. The 4
    // shows that the write made after the refused open was kept.
    SqliteSettingsStore after(dir.path(), [](const std::string&) {});
    EXPECT_EQ(after.getInt("coins"), 4);
}

TEST(SqliteSettingsStoreTest, UnusableDirectoryThrowsWithThePath) {
    TempDir dir;
    const auto notADir = dir.path() / "file";
    std::ofstream(notADir) << "x";
    const auto fileIsADir = dir.path() / "taken";
    // Makes both levels at once, so the directory itself is fine but the place where the database
    // file belongs is taken by a directory.
    std::filesystem::create_directories(fileIsADir / "settings.db");
    // Three different obstacles: a regular file given as the directory, a path below a regular
    // file, which cannot be created, and a directory whose settings.db is not a file.
    const std::vector<std::filesystem::path> places = {notADir, notADir / "zorvex", fileIsADir};
    for (const auto& place : places) {
        SCOPED_TRACE(place.string());
        try {
            SqliteSettingsStore store(place, [](const std::string&) {});
            FAIL() << "opened a store in " << place;
        } catch (const std::runtime_error& error) {
            // Looks for the directory that was passed in. A message that gives the full path of
            // settings.db passes too, as that path begins with it.
            EXPECT_NE(std::string(error.what()).find(place.string()), std::string::npos) << error.what();
        }
    }
}

}  // namespace
