/*
 * Turns each query and upload into a job for one worker thread, which makes the HTTP calls one
 * after another. get() and add() queue a job through post(); the worker runs it in run() and
 * passes the result to answer(), and the callback waits there until deliver() runs it on the
 * caller's thread. When no job waits, the worker checks the service's health at intervals and
 * sends kept uploads again. mutex_ guards the jobs and flags, answersMutex_ the answers,
 * pendingMutex_ the database; up_ is atomic because the worker writes it while others read it.
 */
#include "platform/HttpRecordsStore.h"

#include <httplib.h>

#include <stdexcept>
#include <utility>

#include "platform/DataDirectory.h"
#include "platform/RecordsJson.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteRecordsStore.h"

namespace platform {

namespace {

// AUTOINCREMENT never gives an id out twice, so ordering by id is the order in which uploads were
// kept.
constexpr const char* kCreatePending =
    "CREATE TABLE IF NOT EXISTS pending_uploads ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, body TEXT NOT NULL)";

std::unique_ptr<httplib::Client> client(const std::string& url, std::chrono::milliseconds timeout) {
    auto c = std::make_unique<httplib::Client>(url);
    const auto sec = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    // httplib takes whole seconds plus the rest in microseconds: 1500 ms becomes 1 s and 500000
    // us.
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(timeout - sec);
    c->set_connection_timeout(sec.count(), usec.count());
    c->set_read_timeout(sec.count(), usec.count());
    c->set_write_timeout(sec.count(), usec.count());
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    return c;
}

std::string callError(const httplib::Result& r) {
    if (!r) return "no answer from the records service (" + httplib::to_string(r.error()) + ")";
    const WireError e = RecordsJson::decodeError(r->body);
    return "the records service answered " + std::to_string(r->status) + ": " + e.error +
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
    if (!httplib::Client(scheme_host_).is_valid())
        throw std::runtime_error("the records service address \"" + setup_.url + "\" cannot be used");

    // SQLite's name for a database in memory: kept uploads then last only as long as this object.
    std::filesystem::path file = ":memory:";
    if (!setup_.dataDir.empty()) {
        DataDirectory::ensure(setup_.dataDir);
        file = setup_.dataDir / SqliteRecordsStore::kFileName;
    }
    try {
        pending_ = std::make_unique<SqliteDatabase>(file, SqliteDatabase::Locking::Shared);
        pending_->exec(kCreatePending);
    } catch (const SqliteError& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }

    up_ = checkHealth();
    log_(std::string("records service ") + scheme_host_ + (up_ ? " is up" : " does not answer"));
    // From here on the client is the worker's alone.
    worker_ = std::thread([this] { run(); });
}

HttpRecordsStore::~HttpRecordsStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Callbacks not yet handed out by deliver() are destroyed without being run.
    worker_.join();
}

bool HttpRecordsStore::checkHealth() {
    if (!client_) client_ = client(scheme_host_, setup_.timeout);
    auto r = client_->Get("/v1/health");
    return r && r->status == 200;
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

void HttpRecordsStore::retryNow() {
    {
        std::lock_guard lock(mutex_);
        retry_ = true;
    }
    wake_.notify_one();
}

void HttpRecordsStore::run() {
    // Already due, so the first idle pass checks the health and sends uploads kept by an earlier
    // run at once.
    auto nextTry = std::chrono::steady_clock::now();
    for (;;) {
        Job job;
        bool retry = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, nextTry, [&] { return stopping_ || retry_ || !jobs_.empty(); });
            // Calls made before closing still go out (an upload among them is kept if it cannot).
            if (stopping_ && jobs_.empty()) break;
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            } else {
                // No job means the wait ended on nextTry or retryNow(), and both lead to the same
                // check.
                retry = true;
                retry_ = false;
            }
        }
        // Jobs go before the check: a retryNow() made while some wait keeps retry_ set until the
        // queue is empty.
        if (job) {
            job();
            continue;
        }
        if (retry || std::chrono::steady_clock::now() >= nextTry) {
            up_ = checkHealth();
            if (up_) resend();
            // Counted from the end of the resend, so a slow one does not start the next at once.
            nextTry = std::chrono::steady_clock::now() + setup_.retryEvery;
        }
    }
    client_.reset();
}

int HttpRecordsStore::send(const std::string& collection, const std::string& body, std::string& id,
                           std::string& error) {
    auto r = client_->Post("/v1/collections/" + collection + "/documents", body, "application/json");
    // A refusal still shows the service is there: 404 leaves up_ true, 503 or no answer makes it
    // false.
    up_ = static_cast<bool>(r) && r->status < 500;
    if (r && (r->status == 200 || r->status == 201)) {
        // An id that cannot be read comes back empty, and the upload still counts as stored.
        id = RecordsJson::decodeId(r->body);
        return 0;
    }
    error = callError(r);
    // A refusal stands (the run is bad, or too big); no answer, a busy or failing service may pass.
    if (r && r->status >= 400 && r->status < 500 && r->status != 429 && r->status != 408) return 1;
    // Reached with no answer, 408, 429, 5xx and any other status outside 4xx that is not 200 or
    // 201.
    return 2;
}

void HttpRecordsStore::keep(const std::string& collection, const std::string& body) {
    std::lock_guard lock(pendingMutex_);
    try {
        auto insert = pending_->prepare("INSERT INTO pending_uploads (collection, body) VALUES (?1, ?2)");
        insert.bind(1, std::string_view{collection}).bind(2, std::string_view{body});
        insert.run();
    } catch (const SqliteError& e) {
        log_(std::string("an upload could not be kept for later and is lost: ") + e.what());
    }
}

bool HttpRecordsStore::resend() {
    for (;;) {
        std::int64_t rowId = 0;
        std::string collection, body;
        {
            // The lock and the statement end with this block, so pendingCount() does not wait
            // while send() is on the network.
            std::lock_guard lock(pendingMutex_);
            auto row =
                pending_->prepare("SELECT id, collection, body FROM pending_uploads ORDER BY id LIMIT 1");
            if (!row.step()) return true;
            rowId = row.columnInt64(0);
            collection = row.columnText(1);
            body = row.columnText(2);
        }
        std::string id, error;
        const int outcome = send(collection, body, id, error);
        // The row stays first in line and those behind it are not tried, which keeps the order.
        if (outcome == 2) return false;
        if (outcome == 0)
            log_("a kept upload is stored as " + id);
        else
            log_("a kept upload was refused and is dropped: " + error);
        // The row goes only after the answer: a program that ends in between sends the upload
        // again later rather than losing it.
        std::lock_guard lock(pendingMutex_);
        auto del = pending_->prepare("DELETE FROM pending_uploads WHERE id = ?1");
        del.bind(1, rowId);
        del.run();
    }
}

std::size_t HttpRecordsStore::pendingCount() const {
    std::lock_guard lock(pendingMutex_);
    auto row = pending_->prepare("SELECT COUNT(*) FROM pending_uploads");
    // COUNT(*) gives one row even for an empty table, so the result of step() needs no test.
    row.step();
    return static_cast<std::size_t>(row.columnInt64(0));
}

void HttpRecordsStore::get(const RecordQuery& query, QueryDone done) {
    post([this, query, done = std::move(done)]() mutable {
        RecordQueryResult result;
        const httplib::Headers accept{{"Accept", RecordsJson::kCborType}};
        auto r = client_->Post("/v1/collections/" + query.collection() + "/query", accept,
                               RecordsJson::encodeQuery(query), "application/json");
        up_ = static_cast<bool>(r) && r->status < 500;
        WireError e;
        // Only an exact match is read as CBOR; an answer without the header, or with parameters
        // after the type, is read as JSON.
        const auto format = r && r->get_header_value("Content-Type") == RecordsJson::kCborType
                                ? RecordsJson::Format::Cbor
                                : RecordsJson::Format::Json;
        if (!r || r->status != 200)
            result.error = callError(r);
        else if (!RecordsJson::decodeDocuments(r->body, result.documents, e, format))
            result.error = "a records answer that cannot be read: " + e.error;
        answer([result = std::move(result), done = std::move(done)]() mutable {
            if (done) done(std::move(result));
        });
    });
}

void HttpRecordsStore::add(const std::string& collection, std::vector<RecordField> fields, AddDone done) {
    // The fields are encoded here, on the calling thread, so the job holds only finished text.
    post([this, collection, body = RecordsJson::encodeFields(fields), done = std::move(done)]() mutable {
        RecordAddResult result;
        // Kept uploads go first, so runs reach the service in the order they were flown.
        const bool clear = resend();
        std::string error;
        // With older uploads still waiting, this one is not sent at all but kept behind them, and
        // error stays empty.
        const int outcome = clear ? send(collection, body, result.id, error) : 2;
        if (outcome == 2) {
            keep(collection, body);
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

std::size_t HttpRecordsStore::deliver() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(answersMutex_);
        // The queue is emptied in one swap and the lock released before the callbacks run: one
        // that calls get() or add() does not hold up the worker, and answers coming in meanwhile
        // wait for the next deliver().
        due.swap(answers_);
    }
    for (auto& a : due) a();
    return due.size();
}

}  // namespace platform
