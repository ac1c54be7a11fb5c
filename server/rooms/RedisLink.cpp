/*
 * Carries Redis commands from callers to one thread that owns the hiredis connection. write() and
 * job() fill two queues under mutex_ and wake run(), which swaps both out, reconnects if it has
 * to, pipelines the writes and then hands each job a Session. Results travel back through answer()
 * and are run by whichever thread calls poll(). start() makes its connection before the thread
 * exists and stop() joins the thread before the destructor frees it, so redis_ and digests_ need
 * no lock.
 */
#include "server/rooms/RedisLink.h"

#include <hiredis/hiredis.h>

#include <chrono>

namespace server::rooms {

namespace {

// Recurses into arrays, so a nested script result is copied whole and the hiredis reply can be
// freed straight after. A null reply stays None, while a type not listed becomes Nil, which ok()
// counts as an answer.
RedisReply copy(const redisReply* r) {
    RedisReply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_NIL:
            out.type = RedisReply::Type::Nil;
            break;
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::String;
            // The length is passed along because a Redis string may contain zero bytes.
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::Error;
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            for (std::size_t i = 0; i < r->elements; ++i) out.elements.push_back(copy(r->element[i]));
            break;
        default:
            out.type = RedisReply::Type::Nil;
            break;
    }
    return out;
}

}  // namespace

RedisLink::RedisLink(RedisLinkConfig config) : config_(std::move(config)) {}

RedisLink::~RedisLink() {
    stop();
    drop();
}

// The thread starts even if this first connect fails: false means a link that tries again when
// work arrives.
bool RedisLink::start() {
    const bool up = connect();
    thread_ = std::thread([this] { run(); });
    return up;
}

// The first call wins; a later one returns before its `last` is stored. A job already running
// finishes, but work still queued is left, since run() quits its loop on seeing stop_.
void RedisLink::stop(std::function<void(Session&)> last) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        stop_ = true;
        last_ = std::move(last);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RedisLink::write(RedisArgs command) {
    {
        std::lock_guard lock(mutex_);
        if (writes_.size() >= config_.maxQueuedWrites) return;
        writes_.push_back(std::move(command));
    }
    wake_.notify_one();
}

void RedisLink::job(std::function<void(Session&)> fn) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(fn));
    }
    wake_.notify_one();
}

void RedisLink::answer(std::function<void()> fn) {
    std::lock_guard lock(answersMutex_);
    answers_.push_back(std::move(fn));
    haveAnswers_ = true;
}

void RedisLink::poll() {
    // Keeps an idle poll off the mutex. An answer missed by this relaxed read is found by the next
    // poll.
    if (!haveAnswers_.load(std::memory_order_relaxed)) return;
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(answersMutex_);
        ready.swap(answers_);
        haveAnswers_ = false;
    }
    // Run outside the lock, so a callback may use the link again and the link's thread can queue
    // answers meanwhile.
    for (auto& fn : ready) fn();
}

bool RedisLink::connect() {
    drop();
    // Splits milliseconds into seconds and microseconds: 1500 gives 1 s and 500000 us.
    timeval tv{config_.timeoutMs / 1000, (config_.timeoutMs % 1000) * 1000};
    redis_ = redisConnectWithTimeout(config_.host.c_str(), config_.port, tv);
    if (!redis_ || redis_->err) {
        drop();
        return false;
    }
    redisSetTimeout(redis_, tv);
    Session s(*this);
    std::vector<RedisArgs> setup;
    if (config_.db != 0) setup.push_back({"SELECT", std::to_string(config_.db)});
    for (const auto& script : config_.scripts) setup.push_back({"SCRIPT", "LOAD", script});
    auto replies = s.pipeline(setup);
    digests_.clear();
    // With a database chosen, reply 0 belongs to SELECT, so digests start at reply 1 and
    // digests_[i] still matches config_.scripts[i].
    for (std::size_t i = config_.db != 0 ? 1 : 0; i < replies.size(); ++i) {
        if (replies[i].type != RedisReply::Type::String) {
            drop();
            return false;
        }
        digests_.push_back(replies[i].str);
    }
    // With no scripts the loop checks nothing, so a connection lost during SELECT shows up only
    // here.
    if (!redis_) return false;
    connected_ = true;
    return true;
}

void RedisLink::drop() {
    if (redis_) redisFree(redis_);
    redis_ = nullptr;
    connected_ = false;
}

// Returns one reply per command, in order, whatever happens. If the second of three commands times
// out, the first keeps its reply and the other two stay None.
std::vector<RedisReply> RedisLink::Session::pipeline(const std::vector<RedisArgs>& commands) {
    std::vector<RedisReply> out(commands.size());
    redisContext* c = link_.redis_;
    if (!c || commands.empty()) return out;
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const auto& args : commands) {
        argv.clear();
        lens.clear();
        for (const auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        // This only copies the command into hiredis's output buffer, so argv and lens can be
        // reused; the first redisGetReply below sends the lot.
        redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data());
    }
    for (auto& reply : out) {
        void* r = nullptr;
        if (redisGetReply(c, &r) != REDIS_OK || !r) {
            // Timed out or broken: this connection is done; the thread connects again later.
            link_.drop();
            return out;
        }
        reply = copy(static_cast<redisReply*>(r));
        freeReplyObject(r);
    }
    return out;
}

RedisArgs RedisLink::Session::evalshaArgs(std::size_t script, const std::vector<std::string>& keys,
                                          const std::vector<std::string>& args) const {
    // EVALSHA needs the key count to tell keys from arguments: two keys and one argument give
    // digest, 2, key, key, argument.
    RedisArgs cmd{"EVALSHA", script < link_.digests_.size() ? link_.digests_[script] : std::string(),
                  std::to_string(keys.size())};
    cmd.insert(cmd.end(), keys.begin(), keys.end());
    cmd.insert(cmd.end(), args.begin(), args.end());
    return cmd;
}

RedisReply RedisLink::Session::evalsha(std::size_t script, const std::vector<std::string>& keys,
                                       const std::vector<std::string>& args) {
    auto reply = pipeline({evalshaArgs(script, keys, args)}).front();
    if (reply.type == RedisReply::Type::Error && reply.str.rfind("NOSCRIPT", 0) == 0) {
        // The server forgot its scripts (a restart, SCRIPT FLUSH): load them again and retry once.
        if (!link_.connect()) return {};
        reply = pipeline({evalshaArgs(script, keys, args)}).front();
    }
    return reply;
}

void RedisLink::run() {
    using Clock = std::chrono::steady_clock;
    auto nextTry = Clock::now();
    for (;;) {
        std::vector<RedisArgs> writes;
        std::deque<std::function<void(Session&)>> jobs;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !writes_.empty() || !jobs_.empty(); });
            if (stop_) break;
            writes.swap(writes_);
            jobs.swap(jobs_);
        }
        // While Redis is down, attempts are at least timeoutMs apart, counted from the end of the
        // failed one, so a burst of work does not wait for a connect on each pass.
        if (!redis_ && Clock::now() >= nextTry) {
            if (connect()) {
                if (warned_ && config_.log) config_.log("Redis answers again");
                warned_ = false;
            } else {
                nextTry = Clock::now() + std::chrono::milliseconds(config_.timeoutMs);
            }
        }
        Session s(*this);
        // Writes go before the jobs, so a job sees what was queued along with it.
        if (redis_ && !writes.empty()) s.pipeline(writes);
        // Jobs run either way: without a connection each gets empty replies and answers "nothing".
        for (auto& j : jobs) j(s);
        // Checked after the jobs because a pipeline that failed in this pass also leaves redis_
        // null. warned_ keeps it to one line until run() reconnects.
        if (!redis_ && !warned_) {
            if (config_.log) config_.log("Redis is unreachable; serving this node's rooms alone");
            warned_ = true;
        }
    }
    // The goodbye uses a connection that is already open; none is made for it, so stopping does
    // not wait on an absent Redis.
    if (last_ && redis_) {
        Session s(*this);
        last_(s);
    }
}

}  // namespace server::rooms
