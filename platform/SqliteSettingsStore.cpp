#include "platform/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "platform/DataDirectory.h"

namespace platform {

namespace {

constexpr const char* kKindInt = "int";
constexpr const char* kKindString = "string";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO settings (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)";

// Our table's columns as PRAGMA table_info gives them: name, declared type, primary key position.
struct Column {
    const char* name;
    const char* type;
    int pk;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1}, {"kind", "TEXT", 0}, {"int_value", "INTEGER", 0}, {"text_value", "TEXT", 0}};

// A settings table with other columns is not ours: its rows would read as nothing and the next write
// would bury them, so the file counts as damaged and is set aside whole.
void checkColumns(SqliteDatabase& db) {
    auto info = db.prepare("PRAGMA table_info(settings)");
    std::string found;
    bool same = true;
    std::size_t n = 0;
    while (info.step()) {
        const std::string name = info.columnText(1), type = info.columnText(2);
        const int pk = static_cast<int>(info.columnInt64(5));
        found += (found.empty() ? "" : ", ") + name + " " + type + (pk != 0 ? " PRIMARY KEY" : "");
        if (n >= std::size(kColumns) || name != kColumns[n].name || type != kColumns[n].type ||
            pk != kColumns[n].pk)
            same = false;
        ++n;
    }
    if (!same || n != std::size(kColumns))
        throw SqliteError(SQLITE_MISMATCH,
                          "the settings table has other columns than the game's (" + found + ")");
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::filesystem::path& dataDirectory, LogSink log)
    : path_(dataDirectory / kFileName), log_(logSinkOrStderr(std::move(log))), cache_(log_) {
    DataDirectory::ensure(dataDirectory);
    db_ = SqliteDatabase::openOrReplaceDamaged(
        path_, SqliteDatabase::Locking::Exclusive, [this](SqliteDatabase& db) { load(db); }, log_);
    upsert_.emplace(db_->prepare(kUpsert));
}

void SqliteSettingsStore::load(SqliteDatabase& db) {
    cache_.clear();
    db.exec(kSchema);
    checkColumns(db);
    auto rows = db.prepare("SELECT key, kind, int_value, text_value FROM settings");
    while (rows.step()) {
        const std::string key = rows.columnText(0);
        const std::string kind = rows.columnText(1);
        if (kind == kKindInt && rows.columnType(2) == SQLITE_INTEGER) {
            const std::int64_t stored = rows.columnInt64(2);
            constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
            const std::int64_t clamped = std::clamp(stored, kMin, kMax);
            if (clamped != stored) {
                log_("settings: key \"" + key + "\" holds " + std::to_string(stored) +
                     ", outside the 32-bit range; reading it as " + std::to_string(clamped));
            }
            cache_.set(key, static_cast<std::int32_t>(clamped));
        } else if (kind == kKindString && rows.columnType(3) == SQLITE_TEXT) {
            cache_.set(key, rows.columnText(3));
        } else {
            log_("settings: ignoring key \"" + key + "\" with a stored value of an unknown kind");
        }
    }
}

bool SqliteSettingsStore::hasKey(const std::string& key) const {
    return cache_.hasKey(key);
}

std::int32_t SqliteSettingsStore::getInt(const std::string& key) const {
    return cache_.getInt(key);
}

std::string SqliteSettingsStore::getString(const std::string& key) const {
    return cache_.getString(key);
}

std::vector<SettingsStore::Entry> SqliteSettingsStore::entries() const {
    return cache_.entries();
}

void SqliteSettingsStore::setInt(const std::string& key, std::int32_t value) {
    write(key, value);
}

void SqliteSettingsStore::setString(const std::string& key, const std::string& value) {
    write(key, value);
}

void SqliteSettingsStore::write(const std::string& key, Value value) {
    // The cache mirrors the file (nobody else can write it), so an unchanged value needs no disk flush;
    // the game stores some values again without changing them. A key whose last write failed is
    // written again whatever it holds.
    if (const Value* current = cache_.find(key);
        current != nullptr && *current == value && !unsaved_.contains(key)) {
        return;
    }

    save(key, value);
    cache_.set(key, std::move(value));
}

bool SqliteSettingsStore::save(const std::string& key, const Value& value) {
    try {
        upsert_->bind(1, std::string_view{key});
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            upsert_->bind(2, std::string_view{kKindInt}).bind(3, std::int64_t{*number}).bindNull(4);
        } else {
            upsert_->bind(2, std::string_view{kKindString}).bindNull(3).bind(4, std::get<std::string>(value));
        }
        upsert_->run();  // autocommit: one durable transaction
        unsaved_.erase(key);
        return true;
    } catch (const SqliteError& error) {
        upsert_->reset();
        // Told once per key until it is saved, not on every retry.
        if (unsaved_.insert(key).second)
            log_("settings: could not save key \"" + key + "\" to " + path_.string() + ": " + error.what() +
                 "; keeping the value and trying again");
        return false;
    }
}

bool SqliteSettingsStore::retryUnsaved() {
    const std::vector<std::string> keys(unsaved_.begin(), unsaved_.end());
    for (const std::string& key : keys) {
        const Value* value = cache_.find(key);
        if (value == nullptr) {
            unsaved_.erase(key);
        } else if (!save(key, *value)) {
            break;  // the disk is still full: the rest would fail the same way
        }
    }
    return unsaved_.empty();
}

}  // namespace platform
