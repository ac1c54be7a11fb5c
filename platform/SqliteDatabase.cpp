#include "platform/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// How long to wait for a lock held by another process (a previous run still shutting down).
constexpr int kBusyTimeoutMs = 250;

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* message = sqlite3_errmsg(db);
        if (message != nullptr && text != message) text += std::string(" (") + message + ")";
    }
    return text;
}

// "20260102T030405Z": sortable, and free of characters that some file systems refuse.
std::string compactUtcStamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Moves the damaged file and its journals out of the way; returns the new name of the main file.
std::filesystem::path moveAside(const std::filesystem::path& path) {
    const std::string base = path.string() + ".corrupt-" + compactUtcStamp();
    std::string target = base;
    std::error_code error;
    for (int n = 1; std::filesystem::exists(target, error) || std::filesystem::exists(target + "-wal", error);
         ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(path, target, error);
    if (error) {
        throw std::runtime_error("cannot move the damaged file " + path.string() +
                                 " aside: " + error.message());
    }
    // A journal left beside a fresh file would be replayed into it, so the journals go too.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path journal = path.string() + suffix;
        if (!std::filesystem::exists(journal, error)) continue;
        std::filesystem::rename(journal, target + suffix, error);
        if (error) std::filesystem::remove(journal, error);
        if (error) {
            throw std::runtime_error("cannot remove the journal " + journal.string() + ": " +
                                     error.message());
        }
    }
    return target;
}

void checkIntegrity(SqliteDatabase& db) {
    auto check = db.prepare("PRAGMA quick_check");
    std::string problems;
    while (check.step()) {
        const std::string line = check.columnText(0);
        if (line == "ok") continue;
        if (!problems.empty()) problems += "; ";
        problems += line;
    }
    if (!problems.empty()) throw SqliteError(SQLITE_CORRUPT, "integrity check failed: " + problems);
}

}  // namespace

bool SqliteError::damagedFile() const {
    switch (code_ & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_MISMATCH:
        case SQLITE_ERROR:  // our own statements only fail this way when the schema is not ours
            return true;
        default:
            return false;
    }
}

// ---- Statement ----

SqliteDatabase::Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteDatabase::Statement& SqliteDatabase::Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteDatabase::Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void SqliteDatabase::Statement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) throw SqliteError(rc, std::string(what) + ": " + errorText(db_, rc));
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(int index, double value) {
    check(sqlite3_bind_double(stmt_, index, value), "bind");
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(int index, std::string_view value) {
    // A non-null pointer even for "", so an empty string is stored as text and not as NULL.
    check(sqlite3_bind_text64(stmt_, index, value.empty() ? "" : value.data(), value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8),
          "bind");
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bindBlob(int index,
                                                               std::span<const std::uint8_t> value) {
    // SQLite binds a null pointer as NULL, so an empty blob needs a pointer of its own.
    static const std::uint8_t kNoBytes = 0;
    check(sqlite3_bind_blob64(stmt_, index, value.empty() ? &kNoBytes : value.data(), value.size(),
                              SQLITE_TRANSIENT),
          "bind");
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index), "bind");
    return *this;
}

bool SqliteDatabase::Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Read the message before the reset, which keeps the code but may replace the text.
    const std::string text = errorText(db_, rc);
    sqlite3_reset(stmt_);
    throw SqliteError(rc, std::string(sqlite3_sql(stmt_)) + ": " + text);
}

void SqliteDatabase::Statement::run() {
    while (step()) {
    }
    reset();
}

void SqliteDatabase::Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteDatabase::Statement::columnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

std::int64_t SqliteDatabase::Statement::columnInt64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteDatabase::Statement::columnDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteDatabase::Statement::columnText(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (text == nullptr || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> SqliteDatabase::Statement::columnBlob(int column) const {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    if (bytes == nullptr || size <= 0) return {};
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

// ---- Transaction ----

SqliteDatabase::Transaction::Transaction(SqliteDatabase& db) : db_(db) {
    db_.exec("BEGIN IMMEDIATE");
}

SqliteDatabase::Transaction::~Transaction() {
    if (done_) return;
    // Nothing to report from here: the caller's exception is already on its way.
    sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteDatabase::Transaction::commit() {
    db_.exec("COMMIT");
    done_ = true;
}

// ---- SqliteDatabase ----

SqliteDatabase::SqliteDatabase(const std::filesystem::path& path, Locking locking) : path_(path) {
    // SQLite refuses a full path (with its journal's suffix) past its limit with a bare "unable to open".
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::error_code ec;
    const std::size_t full = std::filesystem::absolute(path, ec).string().size() + std::strlen("-journal");
    if (vfs != nullptr && full >= static_cast<std::size_t>(vfs->mxPathname)) {
        throw SqliteError(SQLITE_CANTOPEN, "cannot open: the path is " + std::to_string(full) +
                                               " bytes with its journal's name, longer than the " +
                                               std::to_string(vfs->mxPathname - 1) + " SQLite accepts");
    }
    if (std::filesystem::is_directory(path, ec))
        throw SqliteError(SQLITE_CANTOPEN, "cannot open: it is a directory");
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = errorText(db_, rc);
        // The system's own reason (no permission, no space) says more than SQLite's.
        if (const int sys = db_ != nullptr ? sqlite3_system_errno(db_) : 0; sys != 0)
            text += ": " + std::error_code(sys, std::generic_category()).message();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteError(rc, "cannot open: " + text);
    }
    try {
        // SQLite quietly falls back to reading only when the file is write-protected; every later set
        // would then fail, so that is a setup problem to report now.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            throw SqliteError(SQLITE_READONLY, "the file is read-only");
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // Exclusive mode must be chosen before the first access; in WAL it also keeps the WAL index in
        // our own memory instead of a shared -shm file.
        if (locking == Locking::Exclusive) exec("PRAGMA locking_mode=EXCLUSIVE");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        // Take the lock now, so that a second copy of the game fails here and not on its first write.
        if (locking == Locking::Exclusive) exec("BEGIN EXCLUSIVE; COMMIT");
    } catch (const SqliteError& error) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        const int primary = error.code() & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            throw SqliteError(error.code(), "in use by another running copy of the game");
        }
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(db_);
}

void SqliteDatabase::check(int rc, const std::string& what) const {
    if (rc != SQLITE_OK) throw SqliteError(rc, what + ": " + errorText(db_, rc));
}

void SqliteDatabase::exec(const char* sql) {
    check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql);
}

SqliteDatabase::Statement SqliteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr),
          std::string(sql));
    return Statement(db_, stmt);
}

std::int64_t SqliteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openOrReplaceDamaged(
    const std::filesystem::path& path, Locking locking, const std::function<void(SqliteDatabase&)>& setup,
    const LogSink& log) {
    const auto openAndSetUp = [&] {
        auto db = std::make_unique<SqliteDatabase>(path, locking);
        checkIntegrity(*db);
        setup(*db);
        return db;
    };
    try {
        return openAndSetUp();
    } catch (const SqliteError& error) {
        if (!error.damagedFile()) throw std::runtime_error(path.string() + ": " + error.what());
        // The connection is closed by now (the unique_ptr went with the stack), so the file can move.
        const std::filesystem::path aside = moveAside(path);
        log(path.string() + " is damaged (" + error.what() + "); moved it to " + aside.string() +
            " and started a new one");
    }
    try {
        return openAndSetUp();
    } catch (const SqliteError& error) {
        throw std::runtime_error(path.string() + ": cannot start a new file: " + error.what());
    }
}

}  // namespace platform
