// The records service's SQLite store: the records schema in one file, in WAL with every commit synced,
// read and written through a small pool of connections with their statements kept prepared.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/SqliteDatabase.h"
#include "server/records/RecordsBackend.h"

namespace server {

class SqliteRecordsBackend : public RecordsBackend {
public:
    // Opens or creates the file; throws BackendError naming it.
    SqliteRecordsBackend(const std::filesystem::path& file, std::size_t connections);
    ~SqliteRecordsBackend() override;

    const char* kind() const override { return "sqlite"; }
    platform::RecordQueryResult query(const platform::RecordQuery& query) override;
    platform::RecordAddResult add(const std::string& collection,
                                  const std::vector<platform::RecordField>& fields) override;
    UploadResult upload(const std::string& collection, const std::vector<platform::RecordField>& fields,
                        const Upload& upload) override;
    void addMany(const std::vector<platform::ShippedRun>& runs, bool shipped) override;
    std::size_t count(bool shippedOnly) override;
    bool healthy() override;

private:
    struct Connection {
        std::unique_ptr<platform::SqliteDatabase> db;
        std::map<std::string, platform::SqliteDatabase::Statement> statements;
        platform::SqliteDatabase::Statement& statement(const std::string& sql);
    };
    // A connection of the pool for the caller alone until the lease goes.
    class Lease;
    // Fingerprints for the runs that have none (a store from before they were kept, seeded runs).
    void fingerprintAll(Connection& c);

    std::filesystem::path file_;
    // SQLite takes one writer at a time: writers queue here rather than spin on the file's lock.
    std::mutex writeMutex_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace server
