/*
 * Keeps records in PostgreSQL over a pool of connections. A call builds its SQL with
 * RecordsSchema, takes a Lease on an idle Connection, runs the statement with binary parameters
 * and decodes the rows; the lease gives the connection back when the call ends. idle_, repairs_
 * and stopping_ are shared under mutex_, and a dropped connection goes to the repair thread, which
 * resets it and returns it to the pool. query, add and upload report failures in their result,
 * while addMany and count throw BackendError. addMany and upload also store fingerprints, which
 * upload searches for copies.
 */
#include "server/records/PostgresRecordsBackend.h"

#include <libpq-fe.h>

#include <cstring>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "game/race/RunCheck.h"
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
// The lock belongs to the session, not to a transaction, so no COMMIT frees it and connect unlocks
// on success and on failure.
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(7261)";

// Owns a PGresult and clears it at the end of the scope. PQclear accepts null, which run relies on
// when it hands a failed result on.
struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* p) : r(p) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const {
        const auto s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
};

// Reads PostgreSQL's binary int8, most significant byte first, so the column must be of an 8-byte
// type. The bytes 00 00 00 00 00 00 01 02 give 258.
std::int64_t readInt8(const char* p) {
    std::uint64_t v = 0;
    // Without the unsigned cast a byte above 127 would be sign-extended and overwrite the bits
    // read before it.
    for (int i = 0; i < 8; ++i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return static_cast<std::int64_t>(v);
}

}  // namespace

// One session and the statements prepared in it. Statements vanish with their session, so whoever
// resets conn must clear prepared too.
struct PostgresRecordsBackend::Connection {
    PGconn* conn = nullptr;
    std::map<std::string, std::string> prepared;  // SQL text -> statement name
    ~Connection() { PQfinish(conn); }

    std::string error() const { return PQerrorMessage(conn); }

    void exec(const char* sql) {
        Result r(PQexec(conn, sql));
        if (!r.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(r.r));
    }

    // Runs `sql` with the values bound in binary, each with its own type; prepared the first time this
    // connection sees the text with those types.
    PGresult* run(const RecordsSchema::Sql& sql) {
        // The result belongs to the caller, failed or not, and has to be cleared, so callers put
        // it straight into a Result.
        const std::size_t n = sql.params.size();
        std::vector<Oid> types(n);
        // The key is the text, a separator and one letter per parameter type. A statement's types
        // are fixed when it is prepared, so the same text with a number in place of a string gets
        // a statement of its own.
        std::string key = sql.text + '\x01';
        for (std::size_t i = 0; i < n; ++i) {
            types[i] = std::visit(
                [](const auto& v) -> Oid {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int64_t>) return kInt8;
                    if constexpr (std::is_same_v<T, std::string>) return kText;
                    if constexpr (std::is_same_v<T, platform::RecordBytes>) return kBytea;
                    return kFloat8;
                },
                sql.params[i]);
            key += static_cast<char>('a' + sql.params[i].index());
        }
        auto it = prepared.find(key);
        if (it == prepared.end()) {
            // prepared only grows within a session, so its size gives an unused name: s0, then s1.
            // A failed prepare is not recorded, and its name is tried again.
            const std::string name = "s" + std::to_string(prepared.size());
            Result r(PQprepare(conn, name.c_str(), sql.text.c_str(), static_cast<int>(n), types.data()));
            if (!r.ok()) {
                // The caller reads the error (its message and state) from the result.
                PGresult* failed = r.r;
                // Keeps the destructor from clearing the result that is being returned.
                r.r = nullptr;
                return failed;
            }
            it = prepared.emplace(key, name).first;
        }
        // Holds the converted numbers until the call is made. It is sized once, so pointers into
        // its strings stay valid. Text and bytes are not copied: their pointers lead into
        // sql.params.
        std::vector<std::string> storage(n);
        std::vector<const char*> values(n);
        // Format 1 marks each parameter as binary, so its length counts and a zero byte does not
        // end it.
        std::vector<int> lengths(n), formats(n, 1);
        const auto bigEndian = [](std::string& out, std::uint64_t u) {
            // The reverse of readInt8: 258 becomes six zero bytes, then 01 and 02.
            out.resize(8);
            for (int b = 0; b < 8; ++b)
                out[static_cast<std::size_t>(b)] = static_cast<char>(u >> (56 - 8 * b));
        };
        for (std::size_t i = 0; i < n; ++i) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int64_t>) {
                        bigEndian(storage[i], static_cast<std::uint64_t>(v));
                        values[i] = storage[i].data();
                        lengths[i] = 8;
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        values[i] = v.data();
                        lengths[i] = static_cast<int>(v.size());
                    } else if constexpr (std::is_same_v<T, platform::RecordBytes>) {
                        values[i] = reinterpret_cast<const char*>(v.data());
                        lengths[i] = static_cast<int>(v.size());
                    } else {
                        // float8's binary form: the IEEE bits, big-endian; every digit kept, no locale.
                        std::uint64_t bits;
                        std::memcpy(&bits, &v, sizeof bits);
                        bigEndian(storage[i], bits);
                        values[i] = storage[i].data();
                        lengths[i] = 8;
                    }
                },
                sql.params[i]);
        }
        // The last argument asks for binary results, which is why rows from here are decoded by
        // type and length instead of parsed as text.
        return PQexecPrepared(conn, it->second.c_str(), static_cast<int>(n), values.data(), lengths.data(),
                              formats.data(), 1);
    }
};

// A value the database would not take as its column's kind: the caller's fault, not the database's.
bool badValue(const PGresult* r) {
    // SQLSTATE class 22 covers data exceptions, such as 22003 for a number out of range; 42804 is
    // a datatype mismatch. A result without a state, as after a lost connection, is not a bad
    // value.
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    return state && (std::strncmp(state, "22", 2) == 0 || std::strcmp(state, "42804") == 0);
}

// Holds one pool connection for the length of a scope. It must be tested before use, as it is
// empty after a timeout or when the connection it drew was dropped.
class PostgresRecordsBackend::Lease {
public:
    // Waits a bounded time for a connection; a dropped one goes to be made again and the lease is empty.
    explicit Lease(PostgresRecordsBackend& b) : b_(b) {
        std::unique_lock lock(b_.mutex_);
        if (!b_.free_.wait_for(lock, kLeaseWait, [&] { return !b_.idle_.empty(); })) return;
        c_ = std::move(b_.idle_.back());
        b_.idle_.pop_back();
        // PQstatus does not ask the server; it tells what the connection's last use showed.
        if (PQstatus(c_->conn) != CONNECTION_OK) {
            b_.repairs_.push_back(std::move(c_));
            b_.broken_.notify_one();
        }
    }
    ~Lease() {
        if (!c_) return;
        {
            std::lock_guard lock(b_.mutex_);
            // Goes back even if its last statement broke it; the next lease that draws it checks
            // the status.
            b_.idle_.push_back(std::move(c_));
        }
        b_.free_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    explicit operator bool() const { return c_ != nullptr; }
    Connection* operator->() { return c_.get(); }
    Connection& operator*() { return *c_; }

private:
    PostgresRecordsBackend& b_;
    std::unique_ptr<Connection> c_;
};

constexpr const char* kNoConnection = "PostgreSQL: no connection to the database now";

std::unique_ptr<PostgresRecordsBackend::Connection> PostgresRecordsBackend::connect(bool setUp) {
    auto c = std::make_unique<Connection>();
    // Every connect, a repair's too, gives up after kConnectSeconds unless the address says otherwise.
    const std::string timeout = std::to_string(kConnectSeconds);
    // dbname may hold a whole connection string, which the final 1 lets libpq expand. Later
    // entries override earlier ones, so a connect_timeout in conninfo_ wins over the default
    // placed before it.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), conninfo_.c_str(), nullptr};
    c->conn = PQconnectdbParams(keys, values, 1);
    // "already exists, skipping" and the like are not worth a line each.
    PQsetNoticeProcessor(
        c->conn, [](void*, const char*) {}, nullptr);
    // A failed connect still leaves a PGconn with the message in it; c frees it as the exception
    // leaves.
    if (PQstatus(c->conn) != CONNECTION_OK) throw BackendError("cannot connect to PostgreSQL: " + c->error());
    // The constructor asks for this on its first connection alone; the later ones find the tables
    // made.
    if (setUp) {
        c->exec(kSchemaLock);
        try {
            for (const char* sql : kSchema) c->exec(sql);
            for (const auto& sql : RecordsSchema::serviceTables(RecordsSchema::Dialect::Postgres))
                c->exec(sql.c_str());
            fingerprintAll(*c);
        } catch (...) {
            c->exec(kSchemaUnlock);
            throw;
        }
        c->exec(kSchemaUnlock);
    }
    return c;
}

void PostgresRecordsBackend::repairLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        broken_.wait(lock, [&] { return stopping_ || !repairs_.empty(); });
        if (stopping_) return;
        auto c = std::move(repairs_.front());
        repairs_.pop_front();
        // PQreset can block for the whole connect timeout, so it runs unlocked. Meanwhile the
        // connection is in neither list and no lease can draw it.
        lock.unlock();
        PQreset(c->conn);
        // The new session knows none of the old statements; a name kept here would make
        // PQexecPrepared fail.
        c->prepared.clear();
        const bool ok = PQstatus(c->conn) == CONNECTION_OK;
        lock.lock();
        if (ok) {
            idle_.push_back(std::move(c));
            free_.notify_one();
        } else {
            // The server is still away: try again in a moment.
            repairs_.push_back(std::move(c));
            // The connection went to the back of the list, so others get their turn. The predicate
            // looks at stopping_ alone, so a newly dropped connection does not cut the pause
            // short.
            broken_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_; });
        }
    }
}

// Adds missing fingerprints: the LEFT JOIN with f.record IS NULL picks the records without one.
// Those lacking a time or a pos are passed over.
void PostgresRecordsBackend::fingerprintAll(Connection& c) {
    Result missing(
        PQexecParams(c.conn,
                     "SELECT r.id, r.collection, r.\"time\", r.pos FROM records r LEFT JOIN fingerprints f"
                     " ON f.record = r.id WHERE f.record IS NULL AND r.\"time\" IS NOT NULL"
                     " AND r.pos IS NOT NULL",
                     0, nullptr, nullptr, nullptr, nullptr, 1));
    if (!missing.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(missing.r));
    for (int row = 0; row < PQntuples(missing.r); ++row) {
        const char* pos = PQgetvalue(missing.r, row, 3);
        const platform::RecordBytes path(pos, pos + PQgetlength(missing.r, row, 3));
        RecordsSchema::Sql sql;
        sql.text =
            "INSERT INTO fingerprints (record, collection, \"time\", print) VALUES ($1, $2, $3, $4)"
            " ON CONFLICT DO NOTHING";
        sql.params = {readInt8(PQgetvalue(missing.r, row, 0)),
                      std::string(PQgetvalue(missing.r, row, 1),
                                  static_cast<std::size_t>(PQgetlength(missing.r, row, 1))),
                      readInt8(PQgetvalue(missing.r, row, 2)), game::RunCheck::fingerprint(path)};
        Result r(c.run(sql));
        if (!r.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(r.r));
    }
}

PostgresRecordsBackend::PostgresRecordsBackend(const std::string& conninfo, std::size_t connections)
    : conninfo_(conninfo) {
    // A size of 0 still gives one connection. connect throws when the server is away, and the
    // thread is started last, so a failed constructor leaves no thread running.
    for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) idle_.push_back(connect(i == 0));
    health_ = connect(false);
    repairer_ = std::thread([this] { repairLoop(); });
}

PostgresRecordsBackend::~PostgresRecordsBackend() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    broken_.notify_all();
    // Waits for a PQreset under way to finish, because the thread still uses the members destroyed
    // after this.
    repairer_.join();
}

platform::RecordQueryResult PostgresRecordsBackend::query(const platform::RecordQuery& query) {
    platform::RecordQueryResult result;
    const RecordsSchema::Sql sql = RecordsSchema::select(query, RecordsSchema::Dialect::Postgres);
    // A query the schema refuses is answered before a connection is taken.
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    Lease c(*this);
    if (!c) {
        result.error = kNoConnection;
        return result;
    }
    Result r(c->run(sql));
    if (!r.ok()) {
        result.error = std::string("PostgreSQL: ") + PQresultErrorMessage(r.r);
        return result;
    }
    const int rows = PQntuples(r.r), cols = PQnfields(r.r);
    for (int row = 0; row < rows; ++row) {
        platform::RecordDocument doc;
        doc.id = std::to_string(readInt8(PQgetvalue(r.r, row, 0)));
        // Columns after id are the fields in their fixed order; NULL is a field the document lacks.
        for (int col = 1; col < cols && col <= static_cast<int>(RecordsSchema::kFields.size()); ++col) {
            if (PQgetisnull(r.r, row, col)) continue;
            const char* v = PQgetvalue(r.r, row, col);
            const int len = PQgetlength(r.r, row, col);
            // Column 0 is the id, so column 1 belongs to kFields[0]. The select has to list its
            // columns in the order of kFields.
            const std::string name = RecordsSchema::kFields[static_cast<std::size_t>(col - 1)];
            switch (PQftype(r.r, col)) {
                case kInt8:
                    doc.fields.push_back({name, readInt8(v)});
                    break;
                case kBytea:
                    doc.fields.push_back({name, platform::RecordBytes(v, v + len)});
                    break;
                case kFloat8: {
                    // readInt8 puts the bytes in order and memcpy carries the IEEE bits into the
                    // double unchanged.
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
    if (!c) {
        result.error = kNoConnection;
        return result;
    }
    // Autocommit with synchronous_commit on: acknowledged means on disk.
    Result r(c->run(sql));
    // An ok status is not enough: the id is read from the returned row, so there must be exactly
    // one.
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
    Lease c(*this);
    if (!c) throw BackendError(kNoConnection);
    c->exec("BEGIN");
    try {
        for (std::size_t i = 0; i < runs.size();) {
            const auto& first = runs[i].fields;
            // Names must match in the same order, since the later rows give only values, by
            // position.
            const auto sameFields = [&](const platform::ShippedRun& r) {
                if (r.fields.size() != first.size()) return false;
                for (std::size_t k = 0; k < first.size(); ++k)
                    if (r.fields[k].name != first[k].name) return false;
                return true;
            };
            // The batch is i up to, not including, end: 1000 runs with the same fields go out as
            // 400, 400 and 200. Full batches with the same fields share their text, and so one
            // prepared statement.
            std::size_t end = i + 1;
            while (end < runs.size() && end - i < kRows && sameFields(runs[end])) ++end;
            // The first run's statement checks its field names; the others share its columns.
            RecordsSchema::Sql sql =
                RecordsSchema::insert(runs[i].collection, first, shipped, RecordsSchema::Dialect::Postgres);
            if (!sql.ok()) throw BackendError(sql.error);
            // More rows are appended to the VALUES list, so the clause at its end has to go first.
            // The ids are not needed here.
            sql.text.erase(sql.text.rfind(" RETURNING id"));
            for (std::size_t r = i + 1; r < end; ++r) {
                std::string row = "(";
                // A value is pushed first and then numbered by the new size: if the first row took
                // $1 to $3, the second becomes ($4, $5, $6). Each row binds its own collection, so
                // a batch may mix them.
                sql.params.emplace_back(runs[r].collection);
                row += "$" + std::to_string(sql.params.size());
                for (const auto& f : runs[r].fields) {
                    sql.params.push_back(f.value);
                    row += ", $" + std::to_string(sql.params.size());
                }
                // With shipped set, each added row ends in a literal 1 for that column.
                sql.text += ", " + row + (shipped ? ", 1)" : ")");
            }
            Result res(c->run(sql));
            if (!res.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(res.r));
            i = end;
        }
        // Done before COMMIT, so the runs and their fingerprints appear together or not at all.
        fingerprintAll(*c);
        c->exec("COMMIT");
    } catch (...) {
        // The connection returns to the pool, so the open transaction has to end first. The
        // outcome is ignored and the caller gets the first error.
        Result r(PQexec(c->conn, "ROLLBACK"));
        throw;
    }
}

std::size_t PostgresRecordsBackend::count(bool shippedOnly) {
    Lease c(*this);
    if (!c) throw BackendError(kNoConnection);
    Result r(PQexec(c->conn, shippedOnly ? "SELECT COUNT(*) FROM records WHERE shipped = 1"
                                         : "SELECT COUNT(*) FROM records"));
    if (!r.ok()) throw BackendError(std::string("PostgreSQL: ") + PQresultErrorMessage(r.r));
    // PQexec returns text, unlike run, so the count is parsed from digits and not read with
    // readInt8.
    return static_cast<std::size_t>(std::stoull(PQgetvalue(r.r, 0, 0)));
}

bool PostgresRecordsBackend::healthy() {
    // Its own connection: a health check never queues behind the requests for the pool's. A write that
    // commits, so a database that cannot write (a full disk, read-only) is not healthy.
    std::lock_guard lock(healthMutex_);
    // health_ is not in the pool, so the repair thread does not see it and it is reset here. It
    // has no prepared statements to clear.
    if (PQstatus(health_->conn) != CONNECTION_OK) PQreset(health_->conn);
    // Each check rewrites the row with id 1, so checks do not make the table grow.
    Result r(PQexec(health_->conn,
                    "INSERT INTO service_health (id, at) VALUES (1, extract(epoch from now())::bigint)"
                    " ON CONFLICT (id) DO UPDATE SET at = excluded.at"));
    return r.ok();
}

// One transaction: look up the key, compare with nearby fingerprints, insert the record, its print
// and its key, then commit. Every return after BEGIN has gone through a ROLLBACK or a COMMIT, so
// the pool does not get a connection with a transaction open.
UploadResult PostgresRecordsBackend::upload(const std::string& collection,
                                            const std::vector<platform::RecordField>& fields,
                                            const Upload& upload) {
    UploadResult result;
    RecordsSchema::Sql insert =
        RecordsSchema::insert(collection, fields, false, RecordsSchema::Dialect::Postgres);
    if (!insert.ok()) {
        result.error = insert.error;
        return result;
    }
    Lease c(*this);
    if (!c) {
        result.error = kNoConnection;
        return result;
    }
    // After an error PostgreSQL refuses further statements until the transaction ends. Message and
    // state come from r, which the ROLLBACK does not change.
    const auto fail = [&](const Result& r) {
        result.error = std::string("PostgreSQL: ") + PQresultErrorMessage(r.r);
        result.badValue = badValue(r.r);
        Result rollback(PQexec(c->conn, "ROLLBACK"));
        return result;
    };
    const auto sql = [](std::string text, std::vector<RecordValue> params) {
        RecordsSchema::Sql s;
        s.text = std::move(text);
        s.params = std::move(params);
        return s;
    };
    {
        Result begin(PQexec(c->conn, "BEGIN"));
        if (!begin.ok()) return fail(begin);
    }
    // Uploads one at a time across every process on the database: a key or a path is checked and stored
    // before the next is looked at.
    if (Result lock(PQexec(c->conn, "SELECT pg_advisory_xact_lock(7262)")); !lock.ok()) return fail(lock);
    // An upload with an empty key is not checked for repeats, and no key is stored for it below.
    if (!upload.key.empty()) {
        Result seen(c->run(sql("SELECT record FROM upload_keys WHERE key = $1", {upload.key})));
        if (!seen.ok()) return fail(seen);
        if (PQntuples(seen.r) == 1) {
            // A retry, say after a lost answer, gets the id of the record its key already stands
            // for, and nothing is inserted.
            result.id = std::to_string(readInt8(PQgetvalue(seen.r, 0, 0)));
            result.repeated = true;
            Result rollback(PQexec(c->conn, "ROLLBACK"));
            return result;
        }
    }
    if (upload.refuseCopies) {
        // For a time of 60000 this looks at 57000 to 63000, both included. The nearest come first,
        // so when more than 64 fit, LIMIT drops the farthest.
        Result near(
            c->run(sql("SELECT print FROM fingerprints WHERE collection = $1 AND \"time\" BETWEEN $2 AND $3"
                       " ORDER BY abs(\"time\" - $4) LIMIT 64",
                       {collection, upload.time - 3000, upload.time + 3000, upload.time})));
        if (!near.ok()) return fail(near);
        for (int row = 0; row < PQntuples(near.r) && !result.copy; ++row) {
            const char* p = PQgetvalue(near.r, row, 0);
            result.copy = game::RunCheck::sameRun(platform::RecordBytes(p, p + PQgetlength(near.r, row, 0)),
                                                  upload.print);
        }
        if (result.copy) {
            Result rollback(PQexec(c->conn, "ROLLBACK"));
            return result;
        }
    }
    Result added(c->run(insert));
    if (!added.ok() || PQntuples(added.r) != 1) return fail(added);
    const std::int64_t id = readInt8(PQgetvalue(added.r, 0, 0));
    // Unlike fingerprintAll, no ON CONFLICT: the record is new, so a clash counts as an error and
    // undoes the upload.
    Result print(
        c->run(sql("INSERT INTO fingerprints (record, collection, \"time\", print) VALUES ($1, $2, $3, $4)",
                   {id, collection, upload.time, upload.print})));
    if (!print.ok()) return fail(print);
    if (!upload.key.empty()) {
        Result key(c->run(sql(
            "INSERT INTO upload_keys (key, record, at) VALUES ($1, $2, extract(epoch from now())::bigint)",
            {upload.key, id})));
        if (!key.ok()) return fail(key);
        // Old keys are removed by uploads that carry a key. The braces make the value an int64_t,
        // so run binds it as int8.
        Result old(c->run(sql("DELETE FROM upload_keys WHERE at < extract(epoch from now())::bigint - $1",
                              {std::int64_t{RecordsSchema::kKeySeconds}})));
        if (!old.ok()) return fail(old);
    }
    // synchronous_commit on: acknowledged means on disk.
    Result commit(PQexec(c->conn, "COMMIT"));
    if (!commit.ok()) return fail(commit);
    // Set only after the commit, so a failed upload gives out no id.
    result.id = std::to_string(id);
    return result;
}

}  // namespace server
