// The race's records store behind the records service (zorvex-server records): the race's queries and
// adds as HTTP/JSON calls made on a worker thread, so the frame never waits on the network; answers are
// handed out by deliver() on the main thread, in call order. An upload the service does not take for a
// reason that may pass (no connection, the service busy or failing) is kept in the data directory's
// records.db and sent again later, oldest first, with the key it was first sent with (so a resend after a
// lost acknowledgement is stored once); an upload the service refuses outright is not kept. Every call
// has one deadline for the whole of it and an answer a size bound; documents in an answer that could not
// be runs are dropped.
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
        std::chrono::milliseconds timeout{3000};     // per call, from its start to the answer's last byte
        std::chrono::milliseconds retryEvery{5000};  // health check and resend of kept uploads
        // Whether a document of an answer is a run to race against (the game's run check); documents the
        // store itself finds malformed are dropped before it is asked. Empty: only those.
        std::function<bool(const std::string& collection, const std::vector<RecordField>& fields)>
            acceptRun{};
    };

    // The largest answer read: three runs of the longest path fit several times over.
    static constexpr std::size_t kMaxAnswer = 512 * 1024;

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
    void keep(const std::string& collection, const std::string& body, const std::string& key);
    // An upload's outcome: 0 stored (id set), 1 refused for good, 2 worth another try.
    int send(const std::string& collection, const std::string& body, const std::string& key, std::string& id,
             std::string& error);
    // One call within the deadline, its answer bounded.
    struct Answer {
        int status = 0;  // 0: none came (`error` says why)
        std::string body, contentType, error;
    };
    Answer call(const char* method, const std::string& path, const std::string& body,
                const std::vector<std::pair<std::string, std::string>>& headers = {});
    void watch();
    // The documents of an answer that can be runs.
    std::vector<RecordDocument> runsOnly(const std::string& collection,
                                         std::vector<RecordDocument> documents);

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

    // The call in flight's deadline, watched by a thread of its own that cuts the connection when it
    // passes (a read that trickles in never times out by itself).
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool watchStop_ = false;
    std::thread watcher_;
    std::thread worker_;
};

}  // namespace platform
