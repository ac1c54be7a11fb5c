// The records service's PostgreSQL store: the records schema as typed columns, every value bound as a
// parameter (libpq, binary format, typed), statements prepared once per connection, a small connection
// pool. A connection the server dropped is made again on a thread of its own, never by a request; the
// health check has its own connection. Several service processes may share one database: they create the
// tables under an advisory lock and store uploads under another.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/records/RecordsBackend.h"

namespace server {

class PostgresRecordsBackend final : public RecordsBackend {
public:
    // Connects `connections` times; throws BackendError with the server's message.
    PostgresRecordsBackend(const std::string& conninfo, std::size_t connections);
    ~PostgresRecordsBackend() override;

    const char* kind() const override { return "postgresql"; }
    platform::RecordQueryResult query(const platform::RecordQuery& query) override;
    platform::RecordAddResult add(const std::string& collection,
                                  const std::vector<platform::RecordField>& fields) override;
    UploadResult upload(const std::string& collection, const std::vector<platform::RecordField>& fields,
                        const Upload& upload) override;
    void addMany(const std::vector<platform::ShippedRun>& runs, bool shipped) override;
    std::size_t count(bool shippedOnly) override;
    bool healthy() override;

    struct Connection;

    // How long a connect may take, and how long a request waits for a connection of the pool.
    static constexpr int kConnectSeconds = 5;
    static constexpr std::chrono::seconds kLeaseWait{3};

private:
    class Lease;
    std::unique_ptr<Connection> connect(bool setUp);
    void repairLoop();
    void fingerprintAll(Connection& c);

    std::string conninfo_;
    std::mutex mutex_;
    std::condition_variable free_, broken_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::deque<std::unique_ptr<Connection>> repairs_;
    bool stopping_ = false;
    std::thread repairer_;
    std::mutex healthMutex_;
    std::unique_ptr<Connection> health_;
};

}  // namespace server
