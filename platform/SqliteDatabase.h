// One SQLite connection to one of the game's own files, with prepared statements that take bound
// parameters only, and the rule both stores share: a damaged file is set aside, never fatal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LogSink.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    // The SQLite result code (primary or extended).
    int code() const { return code_; }
    // True when the file's content is at fault (not a database, corrupt, or not our schema) rather than
    // the machine (permissions, locks, disk).
    bool damagedFile() const;

private:
    int code_;
};

class SqliteDatabase {
public:
    enum class Locking {
        // Held for the connection's whole life: a second process cannot open the file at all. For
        // stores that keep a copy of the file in memory, which another writer would make stale.
        Exclusive,
        // Ordinary SQLite locking: other processes may read (and write) between our transactions.
        Shared,
    };

    class Statement {
    public:
        Statement(Statement&& other) noexcept;
        Statement& operator=(Statement&& other) noexcept;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement();

        // Parameters are numbered from 1, as in SQLite.
        Statement& bind(int index, std::int64_t value);
        Statement& bind(int index, double value);
        Statement& bind(int index, std::string_view value);
        // An empty span is stored as an empty blob, not as NULL.
        Statement& bindBlob(int index, std::span<const std::uint8_t> value);
        Statement& bindNull(int index);

        // Advances to the next row; false once done. Throws SqliteError.
        bool step();
        // Runs a statement that returns no rows, then resets it for the next use.
        void run();
        // Makes the statement ready to run again and clears its bindings.
        void reset();

        // Column accessors for the current row; columns are numbered from 0.
        int columnType(
            int column) const;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
        std::int64_t columnInt64(int column) const;
        double columnDouble(int column) const;
        std::string columnText(int column) const;  // keeps embedded NUL bytes
        std::vector<std::uint8_t> columnBlob(int column) const;

    private:
        friend class SqliteDatabase;
        Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
        void check(int rc, const char* what) const;

        sqlite3* db_ = nullptr;
        sqlite3_stmt* stmt_ = nullptr;
    };

    // BEGIN IMMEDIATE on construction; rolls back on destruction unless committed.
    class Transaction {
    public:
        explicit Transaction(SqliteDatabase& db);
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction();
        void commit();

    private:
        SqliteDatabase& db_;
        bool done_ = false;
    };

    // Opens (creating) the file with a write-ahead log and synchronous=FULL, so that a committed
    // transaction survives the process being killed and the machine losing power. Throws SqliteError.
    SqliteDatabase(const std::filesystem::path& path, Locking locking);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    void exec(const char* sql);
    Statement prepare(std::string_view sql);
    std::int64_t lastInsertRowId() const;
    const std::filesystem::path& path() const { return path_; }

    // Opens the file and runs `setup` on it (schema, checks, loading). When the file turns out damaged
    // (also when `setup` throws a SqliteError that says so), it is moved aside as
    // "<name>.corrupt-<UTC time>" together with its journal files, the move is logged, and a fresh file
    // is opened and set up. Any other failure is a setup problem: std::runtime_error naming the path.
    static std::unique_ptr<SqliteDatabase> openOrReplaceDamaged(
        const std::filesystem::path& path, Locking locking, const std::function<void(SqliteDatabase&)>& setup,
        const LogSink& log);

private:
    void check(int rc, const std::string& what) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

}  // namespace platform
