// The settings store the player's progress lives in: an SQLite file "settings.db" in the data
// directory, written through on every set and mirrored in memory for fast reads.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/LogSink.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteDatabase.h"

namespace platform {

class SqliteSettingsStore final : public SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens or creates <dataDirectory>/settings.db (creating the directory too) and loads every key.
    // The file is this process's alone while the store is open. A damaged file is moved aside and a new
    // one started (logged); so is one whose settings table has other columns than ours, rather than
    // reading it as holding nothing. Anything else that stops the store from opening (no permission, no
    // space, another copy of the game using it) throws std::runtime_error naming the path.
    explicit SqliteSettingsStore(const std::filesystem::path& dataDirectory, LogSink log = {});

    bool hasKey(const std::string& key) const override;
    std::int32_t getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    // Each set is one committed transaction, flushed to the disk before it returns. A write that fails
    // (disk full, I/O error) is logged; the value stays readable for the rest of the session.
    void setInt(const std::string& key, std::int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    std::vector<Entry> entries() const override;
    std::size_t unsavedCount() const override { return unsaved_.size(); }
    bool retryUnsaved() override;

    const std::filesystem::path& path() const { return path_; }

private:
    void load(SqliteDatabase& db);
    void write(const std::string& key, Value value);
    // One committed upsert; false (logged) when it failed and the key is left unsaved.
    bool save(const std::string& key, const Value& value);

    std::filesystem::path path_;
    LogSink log_;
    MemorySettingsStore cache_;
    std::unique_ptr<SqliteDatabase> db_;
    std::optional<SqliteDatabase::Statement> upsert_;  // declared after db_: finalised before it closes
    std::unordered_set<std::string> unsaved_;          // keys whose last write did not reach the file
};

}  // namespace platform
