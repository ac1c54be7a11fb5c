/*
 * Stores and reads records over a fixed pool of libpq connections. The constructor opens them all
 * and creates the schema on the first before opening the second. A call that takes a query or
 * fields builds its SQL with RecordsSchema, then borrows a connection through Lease, which blocks
 * while none is idle. Connection::run prepares and executes that SQL in binary, and Result frees
 * the answer when it leaves scope. query and add return error texts in their result, whereas
 * addMany and count throw BackendError.
 */
#include "server/records/PostgresRecordsBackend.h"

#include <libpq-fe.h>

#include <cstring>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/RecordsSchema.h"

namespace server {

using platform::RecordsSchema;
using platform::RecordValue;

namespace {

// Type oids of the values we bind and read.
constexpr Oid kInt8 = 20, kText = 25, kBytea = 17, kFloat8 = 701;

// The same table and indexes as the embedded store, with the field columns typed.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS records ("
    " id BIGSERIAL PRIMARY KEY, collection TEXT NOT NULL,"
    " \"name\" TEXT, \"tipe\" BIGINT, \"dead\" BIGINT, \"time\" BIGINT, \"day\" BIGINT, \"year\" BIGINT,"
    " \"point\" BIGINT, \"score\" BIGINT, \"pos\" BYTEA, \"angle\" BYTEA, \"timestmp\" TEXT,"
    " shipped INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS records_recent ON records (collection, \"year\", \"day\", \"score\", id)",
    "CREATE INDEX IF NOT EXISTS records_score ON records (collection, \"score\", id)",
};
// Any fixed number: the key of the lock under which processes create the schema one at a time.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(7261)";
// The lock belongs to the session, not to a transaction, so it must be released on the connection
// that took it; otherwise other processes wait until that connection closes.
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(7261)";

// Sole owner of a PGresult. Copying is deleted because two owners would clear the same result
// twice.
struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* p) : r(p) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // Commands without rows, such as BEGIN, give COMMAND_OK, and a SELECT gives TUPLES_OK even
    // with zero rows. libpq reports a null result as a fatal error, so null is not ok.
    bool ok() const {
        const auto s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
};

// Decodes the big-endian integer of PostgreSQL's binary format; p must point at 8 bytes. Six zero
// bytes followed by 01 02 give 1 * 256 + 2 = 258.
std::int64_t readInt8(const char* p) {
    std::uint64_t v = 0;
    // The unsigned cast prevents sign extension: a byte of FF would otherwise set all the higher
    // bits.
    for (int i = 0; i < 8; ++i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return static_cast<std::int64_t>(v);
}

}  // namespace

// One server session and the statements prepared in it. Prepared statements exist per session, so
// the map cannot be shared between connections.
struct PostgresRecordsBackend::Connection {
    PGconn* conn = nullptr;
    std::map<std::string, std::string> prepared;  // SQL text -> statement name
    ~Connection() { PQfinish(conn); }

    std::string error() const { return PQerrorMessage(conn); }

    // For fixed SQL without parameters, where a failure should end the caller's work with an
    // exception.
    void exec(const char* sql) {
        Result r(PQexec(conn, sql));
        if (!r.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(r.r));
    }

    // Runs `sql` with the values bound in binary; prepared the first time this connection sees it.
    PGresult* run(const RecordsSchema::Sql& sql) {
        // The key is the SQL text without its values, so calls that differ only in bound values
        // share one statement.
        auto it = prepared.find(sql.text);
        if (it == prepared.end()) {
            // The map only grows during a session, so its size gives an unused name: s0, then s1
            // and so on.
            const std::string name = "s" + std::to_string(prepared.size());
            // No parameter types are given, so the server infers them from the columns. The binary
            // values below must therefore match: a BIGINT column expects exactly 8 bytes.
            Result r(PQprepare(conn, name.c_str(), sql.text.c_str(), 0, nullptr));
            if (!r.ok()) return PQcopyResult(r.r, PG_COPYRES_ATTRS | PG_COPYRES_EVENTS);
            it = prepared.emplace(sql.text, name).first;
        }
        const std::size_t n = sql.params.size();
        // Sized once up front because values keeps pointers into these strings, and a reallocation
        // would invalidate them. Strings and blobs are not copied, so sql must live until the
        // execution returns.
        std::vector<std::string> storage(n);
        std::vector<const char*> values(n);
        std::vector<int> lengths(n), formats(n, 1);
        for (std::size_t i = 0; i < n; ++i) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int64_t>) {
                        storage[i].resize(8);
                        const auto u = static_cast<std::uint64_t>(v);
                        // Highest byte first, the reverse of readInt8: 258 becomes six zero bytes,
                        // then 01 02.
                        for (int b = 0; b < 8; ++b)
                            storage[i][static_cast<std::size_t>(b)] = static_cast<char>(u >> (56 - 8 * b));
                        values[i] = storage[i].data();
                        lengths[i] = 8;
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        values[i] = v.data();
                        lengths[i] = static_cast<int>(v.size());
                    } else if constexpr (std::is_same_v<T, platform::RecordBytes>) {
                        values[i] = reinterpret_cast<const char*>(v.data());
                        lengths[i] = static_cast<int>(v.size());
                    } else {
                        // Real numbers go as text: the columns that hold one are none of ours.
                        storage[i] = std::to_string(v);
                        values[i] = storage[i].c_str();
                        // libpq ignores the length of a text-format parameter and reads up to the
                        // terminating zero.
                        lengths[i] = 0;
                        formats[i] = 0;
                    }
                },
                sql.params[i]);
        }
        // The final 1 asks for binary results, which is what readInt8 and the type switch in query
        // rely on.
        return PQexecPrepared(conn, it->second.c_str(), static_cast<int>(n), values.data(), lengths.data(),
                              formats.data(), 1);
    }
};

// Holds one pooled connection for the length of a scope and returns it on every exit, exceptions
// included. While it is held, no other thread can use that connection.
class PostgresRecordsBackend::Lease {
public:
    explicit Lease(PostgresRecordsBackend& b) : b_(b) {
        std::unique_lock lock(b_.mutex_);
        // The predicate is checked again after each wakeup, so a spurious one cannot lead to
        // back() on an empty vector.
        b_.free_.wait(lock, [&] { return !b_.idle_.empty(); });
        c_ = std::move(b_.idle_.back());
        b_.idle_.pop_back();
        // A connection the server dropped is made again before use.
        if (PQstatus(c_->conn) != CONNECTION_OK) {
            PQreset(c_->conn);
            // The old session's statements are gone after a reset; a remembered name would refer
            // to nothing.
            c_->prepared.clear();
        }
    }
    ~Lease() {
        {
            std::lock_guard lock(b_.mutex_);
            b_.idle_.push_back(std::move(c_));
        }
        // Notified after the mutex is released, so the woken thread need not wait for it. One
        // returned connection can serve one waiter.
        b_.free_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() { return c_.get(); }

private:
    PostgresRecordsBackend& b_;
    std::unique_ptr<Connection> c_;
};

// Asking for 0 connections still opens one, since with an empty pool each Lease would wait for
// ever. If a connection fails, the exception closes those already opened through their owners.
PostgresRecordsBackend::PostgresRecordsBackend(const std::string& conninfo, std::size_t connections)
    : conninfo_(conninfo) {
    for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) {
        auto c = std::make_unique<Connection>();
        c->conn = PQconnectdb(conninfo.c_str());
        // "already exists, skipping" and the like are not worth a line each.
        PQsetNoticeProcessor(
            c->conn, [](void*, const char*) {}, nullptr);
        if (PQstatus(c->conn) != CONNECTION_OK)
            throw BackendError("cannot connect to PostgreSQL: " + c->error());
        if (i == 0) {
            // IF NOT EXISTS alone does not stop two sessions from colliding when they create the
            // same table at once, so the others wait here.
            c->exec(kSchemaLock);
            try {
                for (const char* s : kSchema) c->exec(s);
            } catch (...) {
                c->exec(kSchemaUnlock);
                throw;
            }
            c->exec(kSchemaUnlock);
        }
        // No mutex is needed, as no other thread can use the object before its constructor ends.
        idle_.push_back(std::move(c));
    }
}

PostgresRecordsBackend::~PostgresRecordsBackend() = default;

platform::RecordQueryResult PostgresRecordsBackend::query(const platform::RecordQuery& query) {
    platform::RecordQueryResult result;
    // Built before the Lease, so a query that the schema refuses does not occupy a connection.
    const RecordsSchema::Sql sql = RecordsSchema::select(query, RecordsSchema::Dialect::Postgres);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    Lease c(*this);
    Result r(c->run(sql));
    if (!r.ok()) {
        result.error = std::string("PostgreSQL: ") + PQresultErrorMessage(r.r);
        return result;
    }
    const int rows = PQntuples(r.r), cols = PQnfields(r.r);
    for (int row = 0; row < rows; ++row) {
        platform::RecordDocument doc;
        // Column 0 must be the BIGINT id, as readInt8 takes its 8 bytes unchecked.
        doc.id = std::to_string(readInt8(PQgetvalue(r.r, row, 0)));
        // Columns after id are the fields in their fixed order; NULL is a field the document lacks.
        for (int col = 1; col < cols && col <= static_cast<int>(RecordsSchema::kFields.size()); ++col) {
            // For NULL, PQgetvalue returns an empty string, and readInt8 would read past its end.
            if (PQgetisnull(r.r, row, col)) continue;
            const char* v = PQgetvalue(r.r, row, col);
            const int len = PQgetlength(r.r, row, col);
            const std::string name = RecordsSchema::kFields[static_cast<std::size_t>(col - 1)];
            // The column's type in the answer decides the decoding, not the field's name.
            switch (PQftype(r.r, col)) {
                case kInt8:
                    doc.fields.push_back({name, readInt8(v)});
                    break;
                case kBytea:
                    doc.fields.push_back({name, platform::RecordBytes(v, v + len)});
                    break;
                case kFloat8: {
                    // A binary float8 is its IEEE 754 bit pattern in big-endian order, so the
                    // integer reader restores the bits and memcpy reinterprets them without a
                    // conversion.
                    const std::uint64_t bits = static_cast<std::uint64_t>(readInt8(v));
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    doc.fields.push_back({name, d});
                    break;
                }
                case kText:
                default:
                    doc.fields.push_back({name, std::string(v, static_cast<std::size_t>(len))});
                    break;
            }
        }
        result.documents.push_back(std::move(doc));
    }
    return result;
}

platform::RecordAddResult PostgresRecordsBackend::add(const std::string& collection,
                                                      const std::vector<platform::RecordField>& fields) {
    platform::RecordAddResult result;
    const RecordsSchema::Sql sql =
        RecordsSchema::insert(collection, fields, false, RecordsSchema::Dialect::Postgres);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    Lease c(*this);
    // Autocommit with synchronous_commit on: acknowledged means on disk.
    Result r(c->run(sql));
    // The insert must return one id row; without it there is nothing to read below, so this counts
    // as a failure.
    if (!r.ok() || PQntuples(r.r) != 1) {
        result.error = std::string("PostgreSQL: ") + PQresultErrorMessage(r.r);
        return result;
    }
    result.id = std::to_string(readInt8(PQgetvalue(r.r, 0, 0)));
    return result;
}

void PostgresRecordsBackend::addMany(const std::vector<platform::ShippedRun>& runs, bool shipped) {
    // Multi-row inserts of up to kRows runs that have the same fields, all in one transaction.
    constexpr std::size_t kRows = 400;
    // One Lease covers the whole transaction, because BEGIN, the inserts and COMMIT must reach the
    // same session.
    Lease c(*this);
    c->exec("BEGIN");
    try {
        for (std::size_t i = 0; i < runs.size();) {
            const auto& first = runs[i].fields;
            // Order matters too: values are matched to the first run's columns by position, so the
            // same names in another order start a new batch.
            const auto sameFields = [&](const platform::ShippedRun& r) {
                if (r.fields.size() != first.size()) return false;
                for (std::size_t k = 0; k < first.size(); ++k)
                    if (r.fields[k].name != first[k].name) return false;
                return true;
            };
            // Batch [i, end): 1000 runs with the same fields go as 400, 400 and 200. A run with
            // all eleven field columns binds 12 values with its collection, so 400 rows bind 4800,
            // below the protocol's limit of 65535.
            std::size_t end = i + 1;
            while (end < runs.size() && end - i < kRows && sameFields(runs[end])) ++end;
            // The first run's statement checks its field names; the others share its columns.
            RecordsSchema::Sql sql =
                RecordsSchema::insert(runs[i].collection, first, shipped, RecordsSchema::Dialect::Postgres);
            if (!sql.ok()) throw BackendError(sql.error);
            // Further rows are appended to the VALUES list, so the clause that follows it has to
            // go first. The text must contain it, or erase throws.
            sql.text.erase(sql.text.rfind(" RETURNING id"));
            for (std::size_t r = i + 1; r < end; ++r) {
                std::string row = "(";
                // Each row binds its own collection, so one batch may mix collections. If the
                // first row bound 3 values, the second becomes ($4, $5, $6).
                sql.params.emplace_back(runs[r].collection);
                row += "$" + std::to_string(sql.params.size());
                for (const auto& f : runs[r].fields) {
                    sql.params.push_back(f.value);
                    row += ", $" + std::to_string(sql.params.size());
                }
                sql.text += ", " + row + (shipped ? ", 1)" : ")");
            }
            Result res(c->run(sql));
            if (!res.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(res.r));
            i = end;
        }
        c->exec("COMMIT");
    } catch (...) {
        // Plain PQexec instead of exec, which would throw on a failed rollback and replace the
        // error being passed on.
        Result r(PQexec(c->conn, "ROLLBACK"));
        throw;
    }
}

std::size_t PostgresRecordsBackend::count(bool shippedOnly) {
    Lease c(*this);
    Result r(PQexec(c->conn, shippedOnly ? "SELECT COUNT(*) FROM records WHERE shipped = 1"
                                         : "SELECT COUNT(*) FROM records"));
    if (!r.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(r.r));
    // PQexec returns text, so the count is parsed as decimal digits and not with readInt8.
    return static_cast<std::size_t>(std::stoull(PQgetvalue(r.r, 0, 0)));
}

bool PostgresRecordsBackend::healthy() {
    // The check waits for an idle connection like any other call, so a busy pool delays its
    // answer.
    Lease c(*this);
    Result r(PQexec(c->conn, "SELECT 1"));
    return r.ok();
}

}  // namespace server
