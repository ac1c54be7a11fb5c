// The race's records store on this device: the records schema in "records.db" in the data directory, or in
// memory for tests. Each call runs its statement at once and queues the answer; deliver() hands the queued
// answers out in call order, so the race sees them between physics steps as it would a server's.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LogSink.h"
#include "platform/RecordsStore.h"
#include "platform/SqliteDatabase.h"

namespace platform {

class SqliteRecordsStore final : public RecordsStore {
public:
    static constexpr const char* kFileName = "records.db";

    // Opens or creates <dataDirectory>/records.db (and the directory). A damaged file is moved aside and
    // a new one started (logged); anything else that stops it from opening throws std::runtime_error
    // naming the path. A store that starts a new table loads the runs of `shippedRuns` (a ShippedRuns
    // file) into it, marked as shipped; an unreadable file is logged and the store starts empty.
    explicit SqliteRecordsStore(const std::filesystem::path& dataDirectory, LogSink log = {},
                                std::filesystem::path shippedRuns = {});
    // A store that lives in memory only: empty, or with the shipped runs.
    static std::unique_ptr<SqliteRecordsStore> inMemory(LogSink log = {},
                                                        std::filesystem::path shippedRuns = {});

    bool onDevice() const override { return true; }
    void get(const RecordQuery& query, QueryDone done) override;
    void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) override;
    std::size_t deliver() override;

    // The file, or ":memory:".
    const std::filesystem::path& path() const { return path_; }

private:
    struct InMemoryTag {};
    SqliteRecordsStore(InMemoryTag, LogSink log, std::filesystem::path shippedRuns);
    void open();
    void loadShipped();

    RecordQueryResult runQuery(const RecordQuery& query);
    RecordAddResult runAdd(const std::string& collection, const std::vector<RecordField>& fields);

    std::filesystem::path path_;
    LogSink log_;
    std::filesystem::path shippedRuns_;
    std::unique_ptr<SqliteDatabase> db_;
    std::deque<std::function<void()>> answers_;
};

}  // namespace platform
