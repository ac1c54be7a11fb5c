/*
 * Stores records in one SQLite file and answers queries over it through a fixed set of
 * connections. RecordsSchema turns a request into SQL text and parameters, a Lease takes a
 * connection out of idle_ for one call, and the connection reuses the statement it prepared for
 * that text. Writers take writeMutex_ first and a Lease second, so a waiting writer holds no
 * connection that a reader could use. query and add report SQLite failures in their result, while
 * addMany and count let them out as exceptions.
 */
#include "server/records/SqliteRecordsBackend.h"

#include <utility>

#include "platform/RecordsSchema.h"

namespace server {

using platform::RecordsSchema;
using platform::SqliteDatabase;
using platform::SqliteError;

// The destructor puts the connection back, so an early return or an exception in the middle of a
// call cannot shrink the pool.
class SqliteRecordsBackend::Lease {
public:
    explicit Lease(SqliteRecordsBackend& b) : b_(b) {
        std::unique_lock lock(b_.mutex_);
        b_.free_.wait(lock, [&] { return !b_.idle_.empty(); });
        c_ = std::move(b_.idle_.back());
        b_.idle_.pop_back();
    }
    ~Lease() {
        {
            // The inner scope releases the mutex before notify_one, so the woken thread can take
            // it at once.
            std::lock_guard lock(b_.mutex_);
            b_.idle_.push_back(std::move(c_));
        }
        b_.free_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() { return c_.get(); }

private:
    SqliteRecordsBackend& b_;
    std::unique_ptr<Connection> c_;
};

SqliteDatabase::Statement& SqliteRecordsBackend::Connection::statement(const std::string& sql) {
    auto it = statements.find(sql);
    if (it == statements.end()) it = statements.emplace(sql, db->prepare(sql)).first;
    // An earlier use may have thrown before its own reset, so the statement is reset here before
    // new values are bound.
    it->second.reset();
    return it->second;
}

SqliteRecordsBackend::SqliteRecordsBackend(const std::filesystem::path& file, std::size_t connections)
    : file_(file) {
    try {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        // A count of 0 still opens one connection, because with an empty pool every Lease would
        // wait for good.
        for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) {
            auto c = std::make_unique<Connection>();
            c->db = std::make_unique<SqliteDatabase>(file, SqliteDatabase::Locking::Shared);
            if (i == 0) RecordsSchema::create(*c->db);
            idle_.push_back(std::move(c));
        }
    } catch (const std::exception& e) {
        throw BackendError(file.string() + ": " + e.what());
    }
}

SqliteRecordsBackend::~SqliteRecordsBackend() = default;

platform::RecordQueryResult SqliteRecordsBackend::query(const platform::RecordQuery& query) {
    platform::RecordQueryResult result;
    const RecordsSchema::Sql sql = RecordsSchema::select(query);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    Lease c(*this);
    try {
        auto& rows = c->statement(sql.text);
        RecordsSchema::bind(rows, sql.params);
        while (rows.step()) result.documents.push_back(RecordsSchema::readRow(rows));
        rows.reset();
    } catch (const SqliteError& e) {
        // Rows read before the failure are dropped, so an error does not come with a partial
        // answer.
        result.documents.clear();
        result.error = e.what();
    }
    return result;
}

platform::RecordAddResult SqliteRecordsBackend::add(const std::string& collection,
                                                    const std::vector<platform::RecordField>& fields) {
    platform::RecordAddResult result;
    const RecordsSchema::Sql sql = RecordsSchema::insert(collection, fields);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    std::lock_guard write(writeMutex_);
    Lease c(*this);
    try {
        auto& insert = c->statement(sql.text);
        RecordsSchema::bind(insert, sql.params);
        insert.run();  // autocommit, synced: acknowledged means stored
        // SQLite keeps the last row id per connection, so it has to be read under the lease that
        // did the insert.
        result.id = std::to_string(c->db->lastInsertRowId());
    } catch (const SqliteError& e) {
        result.error = e.what();
    }
    return result;
}

// All runs share one transaction, and commit is reached only after each of them was inserted: one
// bad run means none is committed.
void SqliteRecordsBackend::addMany(const std::vector<platform::ShippedRun>& runs, bool shipped) {
    std::lock_guard write(writeMutex_);
    Lease c(*this);
    try {
        SqliteDatabase::Transaction tx(*c->db);
        for (const platform::ShippedRun& run : runs) {
            const RecordsSchema::Sql sql = RecordsSchema::insert(run.collection, run.fields, shipped);
            if (!sql.ok()) throw BackendError(sql.error);
            auto& insert = c->statement(sql.text);
            RecordsSchema::bind(insert, sql.params);
            insert.run();
        }
        tx.commit();
    } catch (const SqliteError& e) {
        throw BackendError(file_.string() + ": " + e.what());
    }
}

std::size_t SqliteRecordsBackend::count(bool shippedOnly) {
    Lease c(*this);
    // COUNT yields exactly one row even for an empty table, so the result of step needs no check.
    auto& row = c->statement(shippedOnly ? "SELECT COUNT(*) FROM records WHERE shipped = 1"
                                         : "SELECT COUNT(*) FROM records");
    row.step();
    const auto n = static_cast<std::size_t>(row.columnInt64(0));
    row.reset();
    return n;
}

bool SqliteRecordsBackend::healthy() {
    try {
        Lease c(*this);
        auto& row = c->statement("SELECT 1");
        const bool ok = row.step();
        row.reset();
        return ok;
    } catch (const SqliteError&) {
        return false;
    }
}

}  // namespace server
