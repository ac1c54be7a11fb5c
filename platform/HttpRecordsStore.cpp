/*
 * Talks to a records service over HTTP without blocking the threads that ask: get() and add()
 * queue a job, one worker thread runs the jobs in order, and the results wait until deliver() runs
 * the callbacks on its caller's thread. An upload the service cannot take right now goes into a
 * SQLite table, and is sent again before newer uploads and at regular intervals. A second thread,
 * the watcher, cuts any call that outlasts its deadline. The HTTP client is used by one calling
 * thread at a time, first the constructor's and then the worker's, while jobs, answers, the
 * pending table and the deadline each have a mutex of their own.
 */
#include "platform/HttpRecordsStore.h"

#include <httplib.h>

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>

#include "platform/DataDirectory.h"
#include "platform/RecordsJson.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteRecordsStore.h"

namespace platform {

namespace {

// The growing id gives the order of resending. An existing table is left as it is by this
// statement, so the constructor checks for the key column separately.
constexpr const char* kCreatePending =
    "CREATE TABLE IF NOT EXISTS pending_uploads ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, body TEXT NOT NULL, key TEXT)";

// A key no other upload has: 128 random bits.
std::string uploadKey() {
    // One device per thread, since add() makes the key on its caller's thread and there may be
    // several.
    static thread_local std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    // Four draws of 32 bits give eight hex digits each, 32 characters in all, lowest digit first:
    // 0x1234abcd becomes "dcba4321".
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t v = random();
        for (int b = 0; b < 8; ++b) key += kHex[(v >> (4 * b)) & 15];
    }
    return key;
}

// Whether a document is a run at all: known kinds of its fields, a name of bounded size, paths of whole
// and equal element counts no longer than the recorder's, made of finite numbers.
bool wellFormed(const RecordDocument& d) {
    // An element is 12 bytes, three floats, so a path holds at most 2400 elements or 28800 bytes.
    constexpr std::size_t kMaxName = 128, kMaxPath = 2400 * 12;
    const RecordBytes* pos = nullptr;
    const RecordBytes* angle = nullptr;
    for (const RecordField& f : d.fields) {
        if (const auto* text = std::get_if<std::string>(&f.value)) {
            if (text->size() > kMaxName) return false;
        } else if (const auto* bytes = std::get_if<RecordBytes>(&f.value)) {
            if (bytes->size() > kMaxPath || bytes->size() % 12 != 0) return false;
            // The size is a multiple of 12 here, so reading 4 bytes at a time cannot pass the end.
            // Copying avoids reading a float from a byte buffer that may not be aligned for it.
            for (std::size_t i = 0; i < bytes->size(); i += 4) {
                float v;
                std::memcpy(&v, bytes->data() + i, 4);
                if (!std::isfinite(v)) return false;
            }
            if (f.name == "pos") pos = bytes;
            if (f.name == "angle") angle = bytes;
        } else if (const auto* n = std::get_if<std::int64_t>(&f.value)) {
            if (*n < INT32_MIN || *n > INT32_MAX) return false;
        }
    }
    // Both paths must be present and describe the same number of elements; two empty ones count as
    // equal.
    return pos && angle && pos->size() == angle->size();
}

// Splits the timeout into whole seconds and the rest in microseconds: 2500 ms becomes 2 s and
// 500000 us. These limits apply to connecting, reading and writing separately, so a slow trickle
// of data could outlast them; the deadline set in call() bounds the whole.
std::unique_ptr<httplib::Client> makeClient(const std::string& url, std::chrono::milliseconds timeout) {
    auto c = std::make_unique<httplib::Client>(url);
    const auto sec = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(timeout - sec);
    c->set_connection_timeout(sec.count(), usec.count());
    c->set_read_timeout(sec.count(), usec.count());
    c->set_write_timeout(sec.count(), usec.count());
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    return c;
}

}  // namespace

namespace {

// Status 0 is call()'s mark for no usable answer, and then the reason is in error, not in the
// body.
std::string callError(int status, const std::string& body, const std::string& error) {
    if (status == 0) return "no answer from the records service (" + error + ")";
    const WireError e = RecordsJson::decodeError(body.substr(0, 300));
    return "the records service answered " + std::to_string(status) + ": " + e.error +
           (e.field.empty() ? "" : " (" + e.field + ")");
}

}  // namespace

HttpRecordsStore::HttpRecordsStore(Setup setup)
    : setup_(std::move(setup)), log_(logSinkOrStderr(setup_.log)) {
    scheme_host_ = setup_.url;
    while (!scheme_host_.empty() && scheme_host_.back() == '/') scheme_host_.pop_back();
    if (scheme_host_.rfind("http://", 0) != 0)
        throw std::runtime_error("the records service address \"" + setup_.url +
                                 "\" is not http://HOST:PORT");
    // This client is only a probe of the address and is dropped at once; call() makes the one that
    // is used.
    if (!httplib::Client(scheme_host_).is_valid())
        throw std::runtime_error("the records service address \"" + setup_.url + "\" cannot be used");

    // Without a data directory the pending uploads live in memory and last only as long as this
    // store.
    std::filesystem::path file = ":memory:";
    if (!setup_.dataDir.empty()) {
        DataDirectory::ensure(setup_.dataDir);
        file = setup_.dataDir / SqliteRecordsStore::kFileName;
    }
    try {
        pending_ = std::make_unique<SqliteDatabase>(file, SqliteDatabase::Locking::Shared);
        pending_->exec(kCreatePending);
        // A records.db from before uploads had keys: its kept ones go without.
        bool keyed = false;
        // Column 1 of each table_info row is the column's name.
        auto columns = pending_->prepare("PRAGMA table_info(pending_uploads)");
        while (columns.step()) keyed = keyed || columns.columnText(1) == "key";
        if (!keyed) pending_->exec("ALTER TABLE pending_uploads ADD COLUMN key TEXT");
    } catch (const SqliteError& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }

    // The watcher must run before the first health check, which relies on it to be cut at the
    // deadline. That check is made on the constructing thread, so construction can take about as
    // long as the timeout.
    watcher_ = std::thread([this] { watch(); });
    up_ = checkHealth();
    log_(std::string("records service ") + scheme_host_ + (up_ ? " is up" : " does not answer"));
    // From here on the client is the worker's alone.
    worker_ = std::thread([this] { run(); });
}

// The worker is joined first, while the watcher still runs: the jobs left in the queue make calls
// that may need cutting. Stopping the watcher first would leave those calls without their overall
// deadline.
HttpRecordsStore::~HttpRecordsStore() {
    {
        // Setting the flag under the mutex keeps the worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    {
        std::lock_guard lock(watchMutex_);
        watchStop_ = true;
    }
    watchWake_.notify_all();
    watcher_.join();
}

// Sleeps while no call is under way, then until the deadline of the current one. Each wake goes
// back to the loop's tests, so a spurious wake or a changed deadline does no harm.
void HttpRecordsStore::watch() {
    std::unique_lock lock(watchMutex_);
    while (!watchStop_) {
        if (!deadline_) {
            watchWake_.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < *deadline_) {
            watchWake_.wait_until(lock, *deadline_);
            continue;
        }
        // Past the deadline: cut the connection, and again while the call has not noticed.
        if (client_) client_->stop();
        // One stop() may come before the call has a connection to close, so it is repeated every
        // 20 ms until call() clears the deadline. Waiting releases the mutex, which call() needs
        // for that.
        watchWake_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

// Makes one request and waits for it. A status of 0 in the result means failure, with the reason
// in error and an empty body; any other status is the service's own, error codes included.
HttpRecordsStore::Answer HttpRecordsStore::call(
    const char* method, const std::string& path, const std::string& body,
    const std::vector<std::pair<std::string, std::string>>& headers) {
    // The client is created and dropped only while no deadline is set. The watcher touches it only
    // past a deadline, so the two never meet on a changing pointer.
    if (!client_) client_ = makeClient(scheme_host_, setup_.timeout);
    httplib::Request req;
    req.method = method;
    req.path = path;
    for (const auto& [k, v] : headers) req.headers.emplace(k, v);
    if (req.method == "POST") {
        req.headers.emplace("Content-Type", "application/json");
        req.body = body;
    }
    Answer out;
    bool tooLarge = false;
    // Counts the body as it arrives, so an oversized answer is never held in full; returning false
    // makes the library abandon the transfer.
    req.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
        if (out.body.size() + n > kMaxAnswer) {
            tooLarge = true;
            return false;
        }
        out.body.append(data, n);
        return true;
    };
    {
        std::lock_guard lock(watchMutex_);
        deadline_ = std::chrono::steady_clock::now() + setup_.timeout;
    }
    watchWake_.notify_all();
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool sent = client_->send(req, res, error);
    bool late = false;
    {
        std::lock_guard lock(watchMutex_);
        // Even a completed answer is discarded if the deadline has passed, as the watcher may have
        // been cutting the connection meanwhile.
        late = std::chrono::steady_clock::now() >= *deadline_;
        deadline_.reset();
    }
    if (tooLarge) {
        out.error = "the answer is larger than " + std::to_string(kMaxAnswer / 1024) + " KB";
        out.body.clear();
    } else if (!sent || late) {
        out.error = late ? "no answer within " + std::to_string(setup_.timeout.count()) + " ms"
                         : httplib::to_string(error);
        out.body.clear();
    } else {
        out.status = res.status;
        out.contentType = res.get_header_value("Content-Type");
    }
    // A call cut short leaves the connection in no state to reuse.
    if (out.status == 0) client_.reset();
    return out;
}

bool HttpRecordsStore::checkHealth() {
    return call("GET", "/v1/health", "").status == 200;
}

// Keeps the order of the documents. wellFormed() is tested first, so acceptRun sees only fields of
// bounded size with finite path numbers; without an acceptRun that test alone decides.
std::vector<RecordDocument> HttpRecordsStore::runsOnly(const std::string& collection,
                                                       std::vector<RecordDocument> documents) {
    std::vector<RecordDocument> out;
    for (auto& d : documents) {
        if (wellFormed(d) && (!setup_.acceptRun || setup_.acceptRun(collection, d.fields)))
            out.push_back(std::move(d));
        else
            log_("a records answer's document " + d.id.substr(0, 40) + " is not a run and is left out");
    }
    return out;
}

void HttpRecordsStore::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpRecordsStore::answer(std::function<void()> a) {
    std::lock_guard lock(answersMutex_);
    answers_.push_back(std::move(a));
}

// The request is a flag, so several made before the worker gets to it become one attempt. Queued
// jobs go first.
void HttpRecordsStore::retryNow() {
    {
        std::lock_guard lock(mutex_);
        retry_ = true;
    }
    wake_.notify_one();
}

void HttpRecordsStore::run() {
    // Due at once, so uploads kept by an earlier session are tried right after the start.
    auto nextTry = std::chrono::steady_clock::now();
    for (;;) {
        Job job;
        bool retry = false;
        {
            std::unique_lock lock(mutex_);
            // Returns on a stop, a retry request, a job, or when nextTry is reached with none of
            // these.
            wake_.wait_until(lock, nextTry, [&] { return stopping_ || retry_ || !jobs_.empty(); });
            // Calls made before closing still go out (an upload among them is kept if it cannot).
            if (stopping_ && jobs_.empty()) break;
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            } else {
                // With no job to do, either retryNow() or the timer ended the wait, and both lead
                // to a health check and a resend.
                retry = true;
                retry_ = false;
            }
        }
        if (job) {
            job();
            continue;
        }
        if (retry || std::chrono::steady_clock::now() >= nextTry) {
            up_ = checkHealth();
            if (up_) resend();
            // Counted from the end of the attempt, so a slow one does not bring the next closer.
            nextTry = std::chrono::steady_clock::now() + setup_.retryEvery;
        }
    }
    client_.reset();
}

// Returns 0 when the upload is stored, with its id set; 1 when it is refused for good; 2 when it
// is worth trying later. A 413 gives 1, while 429, 503 or no answer gives 2.
int HttpRecordsStore::send(const std::string& collection, const std::string& body, const std::string& key,
                           std::string& id, std::string& error) {
    std::vector<std::pair<std::string, std::string>> headers;
    // Uploads kept before keys existed have an empty one and go without the header.
    if (!key.empty()) headers.emplace_back("Idempotency-Key", key);
    const Answer r = call("POST", "/v1/collections/" + collection + "/documents", body, headers);
    // A refusal such as 404 still shows that the service is up; a 5xx status does not.
    up_ = r.status != 0 && r.status < 500;
    // 200: a resend of an upload stored before (its acknowledgement was lost).
    if (r.status == 200 || r.status == 201) {
        id = RecordsJson::decodeId(r.body);
        return 0;
    }
    error = callError(r.status, r.body, r.error);
    // A refusal stands (the run is bad, or too big); no answer, a busy or failing service may pass.
    if (r.status >= 400 && r.status < 500 && r.status != 429 && r.status != 408) return 1;
    return 2;
}

void HttpRecordsStore::keep(const std::string& collection, const std::string& body, const std::string& key) {
    std::lock_guard lock(pendingMutex_);
    try {
        auto insert =
            pending_->prepare("INSERT INTO pending_uploads (collection, body, key) VALUES (?1, ?2, ?3)");
        insert.bind(1, std::string_view{collection})
            .bind(2, std::string_view{body})
            .bind(3, std::string_view{key});
        insert.run();
    } catch (const SqliteError& e) {
        log_(std::string("an upload could not be kept for later and is lost: ") + e.what());
    }
}

// Sends the kept uploads oldest first. Returns true once none are left and false at the first that
// must wait, leaving it and those after it in place.
bool HttpRecordsStore::resend() {
    for (;;) {
        std::int64_t rowId = 0;
        std::string collection, body, key;
        {
            // The lock covers only the read, so pendingCount() need not wait for the network.
            std::lock_guard lock(pendingMutex_);
            auto row = pending_->prepare(
                "SELECT id, collection, body, ifnull(key, '') FROM pending_uploads ORDER BY id LIMIT 1");
            if (!row.step()) return true;
            rowId = row.columnInt64(0);
            collection = row.columnText(1);
            body = row.columnText(2);
            key = row.columnText(3);
        }
        std::string id, error;
        const int outcome = send(collection, body, key, id, error);
        if (outcome == 2) return false;
        if (outcome == 0)
            log_("a kept upload is stored as " + id);
        else
            log_("a kept upload was refused and is dropped: " + error);
        // The row goes only after the service has stored or refused the upload. If the program
        // ends in between, it is sent again under the same key. A refused one is deleted too, or
        // it would hold up those behind it.
        std::lock_guard lock(pendingMutex_);
        auto del = pending_->prepare("DELETE FROM pending_uploads WHERE id = ?1");
        del.bind(1, rowId);
        del.run();
    }
}

std::size_t HttpRecordsStore::pendingCount() const {
    std::lock_guard lock(pendingMutex_);
    auto row = pending_->prepare("SELECT COUNT(*) FROM pending_uploads");
    // A COUNT query yields one row even for an empty table.
    row.step();
    return static_cast<std::size_t>(row.columnInt64(0));
}

void HttpRecordsStore::get(const RecordQuery& query, QueryDone done) {
    post([this, query, done = std::move(done)]() mutable {
        RecordQueryResult result;
        // Asks for CBOR, but the answer's own content type decides how it is read: anything other
        // than the exact CBOR type is taken as JSON.
        const Answer r = call("POST", "/v1/collections/" + query.collection() + "/query",
                              RecordsJson::encodeQuery(query), {{"Accept", RecordsJson::kCborType}});
        up_ = r.status != 0 && r.status < 500;
        WireError e;
        const auto format =
            r.contentType == RecordsJson::kCborType ? RecordsJson::Format::Cbor : RecordsJson::Format::Json;
        if (r.status != 200)
            result.error = callError(r.status, r.body, r.error);
        else if (!RecordsJson::decodeDocuments(r.body, result.documents, e, format))
            result.error = "a records answer that cannot be read: " + e.error;
        else
            result.documents = runsOnly(query.collection(), std::move(result.documents));
        answer([result = std::move(result), done = std::move(done)]() mutable {
            if (done) done(std::move(result));
        });
    });
}

void HttpRecordsStore::add(const std::string& collection, std::vector<RecordField> fields, AddDone done) {
    // The key goes with the upload for good: a resend, now or after a restart, is the same upload.
    post([this, collection, body = RecordsJson::encodeFields(fields), key = uploadKey(),
          done = std::move(done)]() mutable {
        RecordAddResult result;
        // Kept uploads go first, so runs reach the service in the order they were flown.
        const bool clear = resend();
        std::string error;
        // If older uploads are still waiting, this one is not sent at all but counts as outcome 2
        // and joins the end of the table, which preserves the order.
        const int outcome = clear ? send(collection, body, key, result.id, error) : 2;
        if (outcome == 2) {
            keep(collection, body, key);
            result.error = kKeptError;
            log_(std::string(kKeptError) + (error.empty() ? "" : ": " + error));
        } else if (outcome == 1) {
            result.error = error;
        }
        answer([result = std::move(result), done = std::move(done)]() mutable {
            if (done) done(std::move(result));
        });
    });
}

// Callbacks run here, on the caller's thread, and the number of answers handled is returned. The
// queue is swapped out first so that they run without the lock: a callback may call get() or
// add(), and answers arriving meanwhile wait for the next call.
std::size_t HttpRecordsStore::deliver() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(answersMutex_);
        due.swap(answers_);
    }
    for (auto& a : due) a();
    return due.size();
}

}  // namespace platform
