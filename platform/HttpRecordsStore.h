// The race's records store behind the records service (zorvex-server records): the race's queries and
// adds as HTTP/JSON calls made on a worker thread, so the frame never waits on the network; answers are
// handed out by deliver() on the main thread, in call order. An upload the service does not take for a
// reason that may pass (no connection, the service busy or failing) is kept in the data directory's
// records.db and sent again later, oldest first; an upload the service refuses outright is not kept.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/LogSink.h"
#include "platform/RecordsStore.h"

namespace httplib {
class Client;
}

namespace platform {

class SqliteDatabase;

class HttpRecordsStore final : public RecordsStore {
public:
    struct Setup {
        std::string url;                  // "http://host:port"
        std::filesystem::path dataDir{};  // where records.db keeps unsent uploads; empty: in memory
        LogSink log{};
        std::chrono::milliseconds timeout{3000};     // per call
        std::chrono::milliseconds retryEvery{5000};  // health check and resend of kept uploads
    };

    // Opens the kept uploads and asks the service's health once (bounded by the timeout), so the game
    // knows at start-up whether the service is there. Throws std::runtime_error on a URL it cannot use
    // or a records.db it cannot open.
    explicit HttpRecordsStore(Setup setup);
    // Finishes the calls already made (each bounded by the timeout), then stops the worker.
    ~HttpRecordsStore() override;
    HttpRecordsStore(const HttpRecordsStore&) = delete;
    HttpRecordsStore& operator=(const HttpRecordsStore&) = delete;

    bool onDevice() const override { return false; }
    std::optional<bool> serviceUp() const override { return up_.load(); }
    void get(const RecordQuery& query, QueryDone done) override;
    void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) override;
    std::size_t deliver() override;

    // Uploads kept for a later try.
    std::size_t pendingCount() const;
    // Wakes the worker to check the health and resend now (tests; the game waits for retryEvery).
    void retryNow();

    // What an add reports when the upload was kept for later.
    static constexpr const char* kKeptError = "the upload is kept on this device and sent again later";

private:
    using Job = std::function<void()>;
    void run();
    void post(Job job);
    void answer(std::function<void()> a);
    bool checkHealth();
    // Sends kept uploads until one fails; true when none is left.
    bool resend();
    void keep(const std::string& collection, const std::string& body);
    // An upload's outcome: 0 stored (id set), 1 refused for good, 2 worth another try.
    int send(const std::string& collection, const std::string& body, std::string& id, std::string& error);

    Setup setup_;
    std::string scheme_host_;
    LogSink log_;
    std::unique_ptr<httplib::Client> client_;
    std::unique_ptr<SqliteDatabase> pending_;
    mutable std::mutex pendingMutex_;

    std::atomic<bool> up_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    bool retry_ = false;
    std::mutex answersMutex_;
    std::deque<std::function<void()>> answers_;
    std::thread worker_;
};

}  // namespace platform
