// What the stores do when the disk fills, when a file cannot be opened, or when a path is too long:
// nothing the player earned is dropped silently, and every message names the real cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FaultyVfs.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "platform/Analytics.h"
#include "platform/Services.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/SystemServices.h"

namespace {

using platform::SqliteSettingsStore;

TEST(DiskFault, FailedWritesAreKeptReadableAndSavedOnRetry) {
    FaultyVfs vfs;
    TempDir dir;
    LogCapture log;
    {
        SqliteSettingsStore store(dir.path(), log.sink());
        store.setInt("coins", 5);
        EXPECT_EQ(store.unsavedCount(), 0u);

        FaultyVfs::setFull(true);
        store.setInt("coins", 12);
        store.setString("name", "Laika");
        store.setInt("coins", 12);  // the same value again: still written, still failing
        EXPECT_EQ(store.getInt("coins"), 12);
        EXPECT_EQ(store.getString("name"), "Laika");
        EXPECT_EQ(store.unsavedCount(), 2u);
        EXPECT_FALSE(store.retryUnsaved());
        // One line per key, naming the file and the cause, not one per attempt.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_TRUE(log.contains("could not save key \"coins\" to " + store.path().string()));
        EXPECT_TRUE(log.contains("full"));

        FaultyVfs::setFull(false);
        EXPECT_TRUE(store.retryUnsaved());
        EXPECT_EQ(store.unsavedCount(), 0u);
    }
    SqliteSettingsStore reopened(dir.path(), [](const std::string&) {});
    EXPECT_EQ(reopened.getInt("coins"), 12);
    EXPECT_EQ(reopened.getString("name"), "Laika");
}

TEST(DiskFault, AnotherSetAfterTheDiskFreesSavesAlongsideTheOldOnes) {
    FaultyVfs vfs;
    TempDir dir;
    {
        SqliteSettingsStore store(dir.path(), [](const std::string&) {});
        FaultyVfs::setFull(true);
        store.setInt("coins", 40);
        FaultyVfs::setFull(false);
        store.setInt("bonusDay", 2);
        EXPECT_EQ(store.unsavedCount(), 1u);  // "coins" waits for a retry
        EXPECT_TRUE(store.retryUnsaved());
    }
    SqliteSettingsStore reopened(dir.path(), [](const std::string&) {});
    EXPECT_EQ(reopened.getInt("coins"), 40);
    EXPECT_EQ(reopened.getInt("bonusDay"), 2);
}

TEST(DiskFault, AnalyticsThatCannotOpenLeaveTheGameRunningAndSayWhy) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "analytics.db");
    LogCapture log;
    platform::Services::OnDisk setup;
    setup.dataDir = dir.path();
    setup.manualClock = true;
    setup.log = log.sink();
    platform::Services services(std::move(setup));
    ASSERT_NE(services.analytics(), nullptr);
    services.analytics()->logEvent("level_end", {});
    EXPECT_TRUE(log.contains("analytics"));
    EXPECT_TRUE(log.contains("is a directory"));
    services.store().setInt("coins", 3);
    EXPECT_EQ(services.store().unsavedCount(), 0u);
}

TEST(DiskFault, APathLongerThanSqliteTakesIsNamedAsSuch) {
    TempDir dir;
    const auto deep = dir.path() / std::string(200, 'a') / std::string(200, 'b') / std::string(200, 'c');
    try {
        SqliteSettingsStore store(deep, [](const std::string&) {});
        FAIL() << "opened a path SQLite cannot take";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("longer than the"), std::string::npos) << what;
        EXPECT_NE(what.find("SQLite accepts"), std::string::npos) << what;
    }
}

}  // namespace
