/*
 * Runs record queries and additions against SQLite at once but holds back their answers until
 * deliver() is called. get() and add() queue a closure with the finished result and the caller's
 * continuation; deliver() runs the closures in the order of the requests. RecordsSchema supplies
 * the SQL and the parameters to bind, and a request it rejects or the database fails is answered
 * with an error text instead of an exception. Opening can also fill a newly created table with
 * shipped runs.
 */
#include "platform/SqliteRecordsStore.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/DataDirectory.h"
#include "platform/RecordsSchema.h"
#include "platform/ShippedRuns.h"

namespace platform {

SqliteRecordsStore::SqliteRecordsStore(const std::filesystem::path& dataDirectory, LogSink log,
                                       std::filesystem::path shippedRuns)
    : path_(dataDirectory / kFileName),
      log_(logSinkOrStderr(std::move(log))),
      shippedRuns_(std::move(shippedRuns)) {
    DataDirectory::ensure(dataDirectory);
    open();
}

// ":memory:" is SQLite's name for a database that lives only as long as its connection. There is
// no directory to ensure, and the table is new each time, so the shipped runs are loaded each time
// as well.
SqliteRecordsStore::SqliteRecordsStore(InMemoryTag, LogSink log, std::filesystem::path shippedRuns)
    : path_(":memory:"), log_(logSinkOrStderr(std::move(log))), shippedRuns_(std::move(shippedRuns)) {
    open();
}

std::unique_ptr<SqliteRecordsStore> SqliteRecordsStore::inMemory(LogSink log,
                                                                 std::filesystem::path shippedRuns) {
    return std::unique_ptr<SqliteRecordsStore>(
        new SqliteRecordsStore(InMemoryTag{}, std::move(log), std::move(shippedRuns)));
}

void SqliteRecordsStore::open() {
    // The shipped runs go only into a table this store creates (a new file, or one started in place of a
    // damaged file): a store that already has its table has them already, or has the player's runs.
    bool created = false;
    // Can run twice, first on a damaged file and then on its replacement. `created` is set anew by
    // each run, so the file that stays in use decides. The probe has to come before create(),
    // after which the table would be found.
    const auto setUp = [&created](SqliteDatabase& db) {
        auto probe = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'records'");
        created = !probe.step();
        RecordsSchema::create(db);
    };
    // Shared locking: the records are read and added statement by statement, nothing is cached.
    db_ = SqliteDatabase::openOrReplaceDamaged(path_, SqliteDatabase::Locking::Shared, setUp, log_);
    if (created && !shippedRuns_.empty()) loadShipped();
}

void SqliteRecordsStore::loadShipped() {
    std::vector<ShippedRun> runs;
    try {
        // Read in full before the transaction begins, so an unreadable file leaves the database
        // untouched and no write lock is held meanwhile.
        runs = ShippedRuns::read(shippedRuns_);
    } catch (const std::runtime_error& error) {
        log_(std::string("the shipped race runs are not loaded: ") + error.what());
        return;
    }
    try {
        // All or none, in one commit.
        SqliteDatabase::Transaction tx(*db_);
        for (const ShippedRun& run : runs) {
            const RecordsSchema::Sql sql = RecordsSchema::insert(run.collection, run.fields, true);
            // Thrown inside the transaction, so one bad run undoes the ones before it: if the
            // fifth is rejected, the first four are rolled back. SqliteError is a runtime_error
            // too, so the catch below takes both.
            if (!sql.ok()) throw std::runtime_error(sql.error);
            auto insert = db_->prepare(sql.text);
            RecordsSchema::bind(insert, sql.params);
            insert.run();
        }
        tx.commit();
    } catch (const std::runtime_error& error) {
        log_(shippedRuns_.string() + ": the shipped race runs are not loaded: " + error.what());
    }
}

RecordQueryResult SqliteRecordsStore::runQuery(const RecordQuery& query) {
    RecordQueryResult result;
    const RecordsSchema::Sql sql = RecordsSchema::select(query);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    try {
        auto rows = db_->prepare(sql.text);
        RecordsSchema::bind(rows, sql.params);
        while (rows.step()) result.documents.push_back(RecordsSchema::readRow(rows));
    } catch (const SqliteError& error) {
        // An error can come after some rows were read; three documents followed by a failure give
        // an error and an empty list, not a partial answer.
        result.documents.clear();
        result.error = path_.string() + ": " + error.what();
    }
    return result;
}

RecordAddResult SqliteRecordsStore::runAdd(const std::string& collection,
                                           const std::vector<RecordField>& fields) {
    RecordAddResult result;
    const RecordsSchema::Sql sql = RecordsSchema::insert(collection, fields);
    if (!sql.ok()) {
        result.error = sql.error;
        return result;
    }
    try {
        auto insert = db_->prepare(sql.text);
        RecordsSchema::bind(insert, sql.params);
        insert.run();  // autocommit: the document is stored whole or not at all
        // The new row's id as decimal text, such as "12" for row 12. It belongs to the
        // connection's latest insert, so it is read before any other can run.
        result.id = std::to_string(db_->lastInsertRowId());
    } catch (const SqliteError& error) {
        result.error = path_.string() + ": " + error.what();
    }
    return result;
}

// The query runs here, while the closure is being built, not in deliver(). An add() made after
// this call is therefore missing from the result, even when both answers are delivered together.
void SqliteRecordsStore::get(const RecordQuery& query, QueryDone done) {
    answers_.push_back([result = runQuery(query), done = std::move(done)]() mutable {
        if (done) done(std::move(result));
    });
}

// The document is already stored, or the error known, when this returns; only the news of it waits
// for deliver().
void SqliteRecordsStore::add(const std::string& collection, std::vector<RecordField> fields, AddDone done) {
    answers_.push_back([result = runAdd(collection, fields), done = std::move(done)]() mutable {
        // An empty continuation is allowed: its answer is still queued and counted, but calls
        // nothing.
        if (done) done(std::move(result));
    });
}

std::size_t SqliteRecordsStore::deliver() {
    // Only the answers queued before this call: one asked for by a continuation waits for the next.
    const std::size_t due = answers_.size();
    for (std::size_t i = 0; i < due; ++i) {
        // Taken off the queue before it runs, because the continuation may call get() or add() and
        // append to the same queue. With two answers due and the first one asking again, this call
        // returns 2 and leaves one queued.
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer();
    }
    return due;
}

}  // namespace platform
