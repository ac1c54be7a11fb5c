// The race's records store behind the records service, in the browser: the race's queries and adds as
// the page's fetch() calls (the service answers CORS), which never block the frame; answers are handed
// out by deliver() in call order. As on the desktop, an upload the service does not take for a reason
// that may pass is kept in records.db and sent again later, oldest first.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/LogSink.h"
#include "platform/RecordsStore.h"

namespace platform {

class SqliteDatabase;

class FetchRecordsStore final : public RecordsStore {
public:
    struct Setup {
        std::string url;                  // "http://host:port" or "https://..."
        std::filesystem::path dataDir{};  // where records.db keeps unsent uploads; empty: in memory
        LogSink log{};
        std::chrono::milliseconds timeout{3000};
        std::chrono::milliseconds retryEvery{5000};
    };

    // Throws std::runtime_error on an address it cannot use or a records.db it cannot open. The health is
    // asked at once; until it answers the service counts as down.
    explicit FetchRecordsStore(Setup setup);
    ~FetchRecordsStore() override;
    FetchRecordsStore(const FetchRecordsStore&) = delete;
    FetchRecordsStore& operator=(const FetchRecordsStore&) = delete;

    bool onDevice() const override { return false; }
    std::optional<bool> serviceUp() const override { return up_; }
    void get(const RecordQuery& query, QueryDone done) override;
    void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) override;
    std::size_t deliver() override;

    static constexpr const char* kKeptError = "the upload is kept on this device and sent again later";

    // The page's answer to call `id`: the HTTP status (0: no answer) and the body.
    static void answered(int id, int status, std::string body);

private:
    using Reply = std::function<void(int status, const std::string& body)>;
    void call(const std::string& method, const std::string& path, const std::string& body, Reply reply);
    // One slot per get or add, filled when its answer is in; deliver() runs the filled ones from the front.
    std::uint64_t reserve();
    void fill(std::uint64_t slot, std::function<void()> answer);
    void keep(const std::string& collection, const std::string& body);
    void resendOldest();
    void checkHealth();

    Setup setup_;
    std::string base_;
    LogSink log_;
    std::unique_ptr<SqliteDatabase> pending_;
    bool up_ = false;
    bool resending_ = false;
    std::chrono::steady_clock::time_point nextTry_;
    std::uint64_t nextSlot_ = 0;
    std::map<std::uint64_t, std::function<void()>> slots_;  // empty function: not answered yet
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
