/*
 * Keeps race runs in one SQLite file, with a fingerprint beside a run so that a copy can be
 * recognised. A call borrows a pooled connection through a Lease, takes a prepared statement from
 * it, and hands the connection back on return. Calls that write lock writeMutex_ before they take
 * a Lease; the other way round, writers waiting their turn would hold connections that readers
 * need. SQLite errors come back as an error text from query, add and upload, and as a BackendError
 * from addMany.
 */
#include "server/records/SqliteRecordsBackend.h"

#include <sys/statvfs.h>

#include <chrono>
#include <utility>

#include "game/race/RunCheck.h"
#include "platform/RecordsSchema.h"

namespace server {

using platform::RecordsSchema;
using platform::SqliteDatabase;
using platform::SqliteError;

// The wait for a connection has no time limit, so a thread must not take a second lease while it
// holds one: with a pool of one it would wait for itself.
class SqliteRecordsBackend::Lease {
public:
    explicit Lease(SqliteRecordsBackend& b) : b_(b) {
        std::unique_lock lock(b_.mutex_);
        b_.free_.wait(lock, [&] { return !b_.idle_.empty(); });
        // The connection given back last goes out first, so the statements it has already prepared
        // are used again.
        c_ = std::move(b_.idle_.back());
        b_.idle_.pop_back();
    }
    ~Lease() {
        {
            std::lock_guard lock(b_.mutex_);
            b_.idle_.push_back(std::move(c_));
        }
        // Notified after the lock is dropped, so the woken thread can take the mutex at once.
        b_.free_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() { return c_.get(); }
    Connection& operator*() { return *c_; }

private:
    SqliteRecordsBackend& b_;
    std::unique_ptr<Connection> c_;
};

// Prepares a text on its first use by this connection and finds it by that text afterwards. The
// reset ends a run that an earlier caller left open, for instance through an exception. References
// stay valid while others are added, since a std::map does not move its elements, so a method may
// hold several statements; two uses of one text share one statement.
SqliteDatabase::Statement& SqliteRecordsBackend::Connection::statement(const std::string& sql) {
    auto it = statements.find(sql);
    if (it == statements.end()) it = statements.emplace(sql, db->prepare(sql)).first;
    it->second.reset();
    return it->second;
}

SqliteRecordsBackend::SqliteRecordsBackend(const std::filesystem::path& file, std::size_t connections)
    : file_(file) {
    try {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        // A request for 0 connections still opens one, without which a Lease would wait forever.
        for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) {
            auto c = std::make_unique<Connection>();
            c->db = std::make_unique<SqliteDatabase>(file, SqliteDatabase::Locking::Shared);
            // The tables must exist and old runs must have their fingerprints before the store
            // takes its first upload, so this is done once, on the first connection.
            if (i == 0) {
                RecordsSchema::create(*c->db);
                for (const auto& sql : RecordsSchema::serviceTables(RecordsSchema::Dialect::Sqlite))
                    c->db->exec(sql.c_str());
                fingerprintAll(*c);
            }
            idle_.push_back(std::move(c));
        }
    } catch (const std::exception& e) {
        throw BackendError(file.string() + ": " + e.what());
    }
}

// Leases must be gone by now, as they put their connection back into idle_. Within a Connection
// the statements are declared after db and so are destroyed before the database that prepared
// them.
SqliteRecordsBackend::~SqliteRecordsBackend() = default;

platform::RecordQueryResult SqliteRecordsBackend::query(const platform::RecordQuery& query) {
    platform::RecordQueryResult result;
    const RecordsSchema::Sql sql = RecordsSchema::select(query);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    // Taken after the query has become SQL, so a refused one occupies no connection. There is no
    // write lock here: in WAL, readers go on beside a writer.
    Lease c(*this);
    try {
        auto& rows = c->statement(sql.text);
        RecordsSchema::bind(rows, sql.params);
        while (rows.step()) result.documents.push_back(RecordsSchema::readRow(rows));
        rows.reset();
    } catch (const SqliteError& e) {
        // Rows read before the failure are dropped, so a partial answer does not pass for a whole
        // one.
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
        // The row id belongs to the connection, which the lease keeps for this call alone, so it
        // is the id of the insert just made.
        result.id = std::to_string(c->db->lastInsertRowId());
    } catch (const SqliteError& e) {
        result.error = e.what();
    }
    return result;
}

namespace {

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The join finds runs without a fingerprint, so running this again adds nothing twice. Rows whose
// time or pos has another type are left out, since the fingerprint is computed from the blob.
void SqliteRecordsBackend::fingerprintAll(Connection& c) {
    SqliteDatabase::Transaction tx(*c.db);
    auto& missing = c.statement(
        "SELECT r.id, r.collection, r.time, r.pos FROM records r LEFT JOIN fingerprints f ON f.record = r.id"
        " WHERE f.record IS NULL AND typeof(r.time) = 'integer' AND typeof(r.pos) = 'blob'");
    // The rows are gathered and the SELECT is reset before the first insert, because the inserts
    // change the very table it joins.
    std::vector<std::tuple<std::int64_t, std::string, std::int64_t, platform::RecordBytes>> rows;
    while (missing.step())
        rows.emplace_back(missing.columnInt64(0), missing.columnText(1), missing.columnInt64(2),
                          game::RunCheck::fingerprint(missing.columnBlob(3)));
    missing.reset();
    auto& insert =
        c.statement("INSERT INTO fingerprints (record, collection, time, print) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& [id, collection, time, print] : rows) {
        insert.reset();
        insert.bind(1, id).bind(2, std::string_view{collection}).bind(3, time).bindBlob(4, print);
        insert.run();
    }
    tx.commit();
}

UploadResult SqliteRecordsBackend::upload(const std::string& collection,
                                          const std::vector<platform::RecordField>& fields,
                                          const Upload& upload) {
    UploadResult result;
    const RecordsSchema::Sql sql = RecordsSchema::insert(collection, fields);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    // Locals go in reverse order: the transaction ends first, then the connection returns to the
    // pool, then the next writer may start.
    std::lock_guard write(writeMutex_);
    Lease c(*this);
    try {
        SqliteDatabase::Transaction tx(*c->db);
        // The key is looked up before copies are: a resend carries the run stored the first time
        // and would otherwise be refused as a copy of itself. Nothing has been written yet, so
        // returning without a commit loses nothing.
        if (!upload.key.empty()) {
            auto& seen = c->statement("SELECT record FROM upload_keys WHERE key = ?1");
            seen.bind(1, std::string_view{upload.key});
            if (seen.step()) {
                result.id = std::to_string(seen.columnInt64(0));
                result.repeated = true;
                seen.reset();
                return result;
            }
            seen.reset();
        }
        if (upload.refuseCopies) {
            // Stored runs within 3000 of the new time are compared, both ends included: 60000
            // looks at 57000 to 63000. If more than 64 lie there, the 64 nearest in time are
            // taken.
            auto& near = c->statement(
                "SELECT print FROM fingerprints WHERE collection = ?1 AND time BETWEEN ?2 AND ?3"
                " ORDER BY abs(time - ?4) LIMIT 64");
            near.bind(1, std::string_view{collection})
                .bind(2, upload.time - 3000)
                .bind(3, upload.time + 3000)
                .bind(4, upload.time);
            while (near.step())
                if (game::RunCheck::sameRun(near.columnBlob(0), upload.print)) result.copy = true;
            near.reset();
            if (result.copy) return result;
        }
        auto& insert = c->statement(sql.text);
        RecordsSchema::bind(insert, sql.params);
        insert.run();
        // Read before the next insert on this connection, which may replace the value.
        const std::int64_t id = c->db->lastInsertRowId();
        auto& print = c->statement(
            "INSERT INTO fingerprints (record, collection, time, print) VALUES (?1, ?2, ?3, ?4)");
        print.bind(1, id)
            .bind(2, std::string_view{collection})
            .bind(3, upload.time)
            .bindBlob(4, upload.print);
        print.run();
        if (!upload.key.empty()) {
            const std::int64_t now = unixNow();
            auto& key = c->statement("INSERT INTO upload_keys (key, record, at) VALUES (?1, ?2, ?3)");
            key.bind(1, std::string_view{upload.key}).bind(2, id).bind(3, now);
            key.run();
            // Old keys are cleared when a new keyed run is stored. The lookup above does not check
            // a key's age, so one past its time still matches until it is deleted here.
            auto& old = c->statement("DELETE FROM upload_keys WHERE at < ?1");
            old.bind(1, now - RecordsSchema::kKeySeconds);
            old.run();
        }
        tx.commit();  // synced: acknowledged means stored
        // Set after the commit, so a commit that throws leaves an error and no id.
        result.id = std::to_string(id);
    } catch (const SqliteError& e) {
        result.error = e.what();
    }
    return result;
}

// All runs go in under one transaction, and a run that cannot be turned into SQL throws before the
// commit.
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
        // Called after the commit because it opens a transaction of its own.
        fingerprintAll(*c);
    } catch (const SqliteError& e) {
        throw BackendError(file_.string() + ": " + e.what());
    }
}

std::size_t SqliteRecordsBackend::count(bool shippedOnly) {
    Lease c(*this);
    auto& row = c->statement(shippedOnly ? "SELECT COUNT(*) FROM records WHERE shipped = 1"
                                         : "SELECT COUNT(*) FROM records");
    row.step();
    const auto n = static_cast<std::size_t>(row.columnInt64(0));
    row.reset();
    return n;
}

bool SqliteRecordsBackend::healthy() {
    // A store that reads but cannot write is down for the game: room for a few runs more, and a write
    // that commits.
    constexpr unsigned long long kMinFree = 1 << 20;
    struct statvfs fs {};
    const std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : ".";
    // Room is what an unprivileged process may use: with 4096-byte fragments, 255 free ones are
    // too few and 256 are exactly enough. If statvfs itself fails, the write below decides.
    if (statvfs(dir.c_str(), &fs) == 0 &&
        static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kMinFree)
        return false;
    try {
        std::lock_guard write(writeMutex_);
        Lease c(*this);
        // The same row is replaced each time, so repeated checks do not make the table grow.
        auto& beat = c->statement("INSERT OR REPLACE INTO service_health (id, at) VALUES (1, ?1)");
        beat.bind(1, unixNow());
        beat.run();
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

}  // namespace server
