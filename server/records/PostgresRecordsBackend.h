// The records service's PostgreSQL store: the records schema as typed columns, every value bound as a
// parameter (libpq, binary format), statements prepared once per connection, a small connection pool.
// Several service processes may share one database: they create the table under an advisory lock.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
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
    void addMany(const std::vector<platform::ShippedRun>& runs, bool shipped) override;
    std::size_t count(bool shippedOnly) override;
    bool healthy() override;

    struct Connection;

private:
    class Lease;

    std::string conninfo_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace server
