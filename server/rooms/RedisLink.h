// One Redis connection on a thread of its own. Callers queue work and return at once; the thread sends
// every queued write in one pipeline, runs the queued jobs (each may pipeline several commands), and a
// job's answer goes back to the caller's thread through a queue that poll() empties. Scripts are loaded
// once per connection and run by their digest. A hung Redis holds only this thread, for at most the
// command timeout per pipeline.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct redisContext;

namespace server::rooms {

using RedisArgs = std::vector<std::string>;

// A reply as plain values, so it outlives the connection's buffers.
struct RedisReply {
    enum class Type { None, Nil, Integer, String, Array, Error } type = Type::None;
    long long integer = 0;
    std::string str;  // a string, a status or an error's text
    std::vector<RedisReply> elements;
    bool ok() const { return type != Type::None && type != Type::Error; }
};

struct RedisLinkConfig {
    std::string host;
    int port = 6379;
    int db = 0;
    int timeoutMs = 500;
    std::vector<std::string> scripts;             // loaded on every connection, run with evalsha(index, ...)
    std::function<void(const std::string&)> log;  // on the link's thread
    // Writes queued beyond this while Redis does not answer are dropped: the next renewal republishes.
    std::size_t maxQueuedWrites = 20000;
};

class RedisLink {
public:
    // The commands a job sends, pipelined, on the link's thread.
    class Session {
    public:
        // Sends all, then reads all; a reply of type None means the connection failed.
        std::vector<RedisReply> pipeline(const std::vector<RedisArgs>& commands);
        RedisReply evalsha(std::size_t script, const std::vector<std::string>& keys,
                           const std::vector<std::string>& args);
        RedisArgs evalshaArgs(std::size_t script, const std::vector<std::string>& keys,
                              const std::vector<std::string>& args) const;

    private:
        friend class RedisLink;
        explicit Session(RedisLink& link) : link_(link) {}
        RedisLink& link_;
    };

    explicit RedisLink(RedisLinkConfig config);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Connects on the caller's thread once, to tell a wrong address at start; then starts the thread.
    bool start();
    // Runs `last` (a goodbye) and stops the thread.
    void stop(std::function<void(Session&)> last = {});

    void write(RedisArgs command);
    void job(std::function<void(Session&)> fn);
    // From a job: `fn` runs on the caller's thread at its next poll().
    void answer(std::function<void()> fn);
    void poll();
    bool connected() const { return connected_.load(); }

private:
    bool connect();
    void drop();
    void run();

    RedisLinkConfig config_;
    redisContext* redis_ = nullptr;
    std::vector<std::string> digests_;
    std::atomic<bool> connected_{false};
    bool warned_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::vector<RedisArgs> writes_;
    std::deque<std::function<void(Session&)>> jobs_;
    std::function<void(Session&)> last_;
    std::thread thread_;

    std::mutex answersMutex_;
    std::vector<std::function<void()>> answers_;
    std::atomic<bool> haveAnswers_{false};
};

}  // namespace server::rooms
