#include "platform/SqliteRecordsStore.h"

#include <utility>

#include "platform/DataDirectory.h"
#include "platform/RecordsSchema.h"

namespace platform {

SqliteRecordsStore::SqliteRecordsStore(const std::filesystem::path& dataDirectory, LogSink log)
    : path_(dataDirectory / kFileName), log_(logSinkOrStderr(std::move(log))) {
    DataDirectory::ensure(dataDirectory);
    open();
}

SqliteRecordsStore::SqliteRecordsStore(InMemoryTag, LogSink log)
    : path_(":memory:"), log_(logSinkOrStderr(std::move(log))) {
    open();
}

std::unique_ptr<SqliteRecordsStore> SqliteRecordsStore::inMemory(LogSink log) {
    return std::unique_ptr<SqliteRecordsStore>(new SqliteRecordsStore(InMemoryTag{}, std::move(log)));
}

void SqliteRecordsStore::open() {
    // Shared locking: the records are read and added statement by statement, nothing is cached.
    db_ = SqliteDatabase::openOrReplaceDamaged(path_, SqliteDatabase::Locking::Shared, &RecordsSchema::create,
                                               log_);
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
        result.id = std::to_string(db_->lastInsertRowId());
    } catch (const SqliteError& error) {
        result.error = path_.string() + ": " + error.what();
    }
    return result;
}

void SqliteRecordsStore::get(const RecordQuery& query, QueryDone done) {
    answers_.push_back([result = runQuery(query), done = std::move(done)]() mutable {
        if (done) done(std::move(result));
    });
}

void SqliteRecordsStore::add(const std::string& collection, std::vector<RecordField> fields, AddDone done) {
    answers_.push_back([result = runAdd(collection, fields), done = std::move(done)]() mutable {
        if (done) done(std::move(result));
    });
}

std::size_t SqliteRecordsStore::deliver() {
    // Only the answers queued before this call: one asked for by a continuation waits for the next.
    const std::size_t due = answers_.size();
    for (std::size_t i = 0; i < due; ++i) {
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer();
    }
    return due;
}

}  // namespace platform
