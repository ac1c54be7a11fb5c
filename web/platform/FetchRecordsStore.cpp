/*
 * Sends record queries and uploads to an HTTP service through the page's fetch() and hands the
 * answers back in call order. Each get or add reserves a numbered slot. The page answers later
 * through zorvex_fetch_answered, which finds the waiting reply by call id, and that reply fills
 * the slot. Callbacks to the game run only from deliver(), which must be called regularly because
 * it also starts the periodic health check. Uploads that met a passing failure wait in an SQLite
 * table, and a good health check sends them again one at a time.
 */
#include "web/platform/FetchRecordsStore.h"

#include <emscripten.h>

#include <stdexcept>
#include <utility>

#include "platform/DataDirectory.h"
#include "platform/RecordsJson.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteRecordsStore.h"

namespace platform {

namespace {

constexpr const char* kCreatePending =
    "CREATE TABLE IF NOT EXISTS pending_uploads ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, body TEXT NOT NULL)";

// The calls in flight, by the id the page answers with.
std::map<int, std::function<void(int, const std::string&)>>& inFlight() {
    // Shared by all stores and not owned by one, so an entry can outlive the store that made it;
    // the flag captured in call() covers that case.
    static std::map<int, std::function<void(int, const std::string&)>> calls;
    return calls;
}
int nextCall = 0;

// clang-format off
EM_JS(void, pageFetch, (int id, const char* method, const char* url, const char* body, int timeoutMs), {
    const init = {method: UTF8ToString(method), headers: {}};
    const text = UTF8ToString(body);
    if (init.method === 'POST') {
        // Only a POST gets a body: fetch() rejects a GET that has one, even an empty string, and
        // the health check is a GET.
        init.headers['Content-Type'] = 'application/json';
        init.body = text;
    }
    const controller = typeof AbortController === 'undefined' ? null : new AbortController();
    if (controller) {
        init.signal = controller.signal;
        // The abort also covers reading the body. It rejects the promise, so a timeout arrives as
        // status 0 like a network failure; after a finished answer it changes nothing.
        setTimeout(() => controller.abort(), timeoutMs);
    }
    const done = (status, answer) => {
        const n = lengthBytesUTF8(answer) + 1;
        const p = _malloc(n);
        stringToUTF8(answer, p, n);
        _zorvex_fetch_answered(id, status, p);
        _free(p);
    };
    fetch(UTF8ToString(url), init)
        .then((r) => r.text().then((t) => done(r.status, t)))
        .catch((e) => done(0, String(e)));
});
// clang-format on

// What the page found when it asked the service's health before the game started (the desktop's store
// asks in its constructor; a page cannot wait there).
// clang-format off
EM_JS(int, pageRecordsUp, (const char* base), {
    const h = Module.recordsHealth;
    return h && h.url === UTF8ToString(base) && h.ok ? 1 : 0;
});
// clang-format on

std::string callError(int status, const std::string& body) {
    // With status 0 the body is not the service's JSON but the text of the page's exception, so it
    // is quoted and not decoded.
    if (status == 0) return "no answer from the records service (" + body + ")";
    const WireError e = RecordsJson::decodeError(body);
    return "the records service answered " + std::to_string(status) + ": " + e.error +
           (e.field.empty() ? "" : " (" + e.field + ")");
}

// A refusal stands (the run is bad, or too big); no answer, a busy or failing service may pass.
bool worthRetry(int status) {
    return status == 0 || status >= 500 || status == 429 || status == 408;
}

}  // namespace

void FetchRecordsStore::answered(int id, int status, std::string body) {
    auto it = inFlight().find(id);
    if (it == inFlight().end()) return;
    // The reply is moved out and its entry erased before it runs, because a reply may start
    // another call and so change this map. A second answer for the same id finds nothing and is
    // ignored.
    auto reply = std::move(it->second);
    inFlight().erase(it);
    reply(status, body);
}

// The log sink is read from setup_, since the parameter has already been moved from; setup_ must
// stay declared before log_.
FetchRecordsStore::FetchRecordsStore(Setup setup)
    : setup_(std::move(setup)), log_(logSinkOrStderr(setup_.log)) {
    base_ = setup_.url;
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
    const bool http = base_.rfind("http://", 0) == 0 || base_.rfind("https://", 0) == 0;
    if (!http || base_.find_first_of(" \t\r\n\"'<>\\") != std::string::npos)
        throw std::runtime_error("the records service address \"" + setup_.url +
                                 "\" is not http://HOST:PORT");
    // Without a data directory the queue lives in memory, and unsent uploads end with the store.
    std::filesystem::path file = ":memory:";
    if (!setup_.dataDir.empty()) {
        DataDirectory::ensure(setup_.dataDir);
        file = setup_.dataDir / SqliteRecordsStore::kFileName;
    }
    try {
        // The page is the file's only user.
        pending_ = std::make_unique<SqliteDatabase>(file, SqliteDatabase::Locking::Exclusive);
        pending_->exec(kCreatePending);
    } catch (const SqliteError& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    nextTry_ = std::chrono::steady_clock::now() + setup_.retryEvery;
    up_ = pageRecordsUp(base_.c_str()) != 0;
    log_(std::string("records service ") + base_ + (up_ ? " is up" : " does not answer"));
    // Uploads left in the file by an earlier session start going out here, without waiting for the
    // first health check.
    if (up_) resendOldest();
}

FetchRecordsStore::~FetchRecordsStore() {
    *alive_ = false;
}

void FetchRecordsStore::call(const std::string& method, const std::string& path, const std::string& body,
                             Reply reply) {
    const int id = ++nextCall;
    // The reply shares ownership of the flag, so it can still be read after the store is gone; the
    // destructor sets it to false and late answers are then dropped.
    inFlight()[id] = [alive = alive_, reply = std::move(reply)](int status, const std::string& text) {
        if (*alive) reply(status, text);
    };
    const std::string url = base_ + path;
    pageFetch(id, method.c_str(), url.c_str(), body.c_str(), static_cast<int>(setup_.timeout.count()));
}

void FetchRecordsStore::checkHealth() {
    call("GET", "/v1/health", "", [this](int status, const std::string&) {
        const bool was = up_;
        // Stricter than get() and add(), which count any answer below 500 as up: here a 404 means
        // down.
        up_ = status == 200;
        if (up_ != was) log_(std::string("records service ") + base_ + (up_ ? " is up" : " does not answer"));
        if (up_) resendOldest();
    });
}

std::uint64_t FetchRecordsStore::reserve() {
    const std::uint64_t slot = nextSlot_++;
    // An empty function marks the slot as unanswered and holds back later slots in deliver().
    slots_[slot] = nullptr;
    return slot;
}

void FetchRecordsStore::fill(std::uint64_t slot, std::function<void()> answer) {
    slots_[slot] = std::move(answer);
}

void FetchRecordsStore::get(const RecordQuery& query, QueryDone done) {
    const std::uint64_t slot = reserve();
    call("POST", "/v1/collections/" + query.collection() + "/query", RecordsJson::encodeQuery(query),
         [this, slot, done = std::move(done)](int status, const std::string& body) mutable {
             RecordQueryResult result;
             up_ = status != 0 && status < 500;
             WireError e;
             if (status != 200)
                 result.error = callError(status, body);
             else if (!RecordsJson::decodeDocuments(body, result.documents, e))
                 result.error = "a records answer that cannot be read: " + e.error;
             fill(slot, [result = std::move(result), done = std::move(done)]() mutable {
                 if (done) done(std::move(result));
             });
         });
}

void FetchRecordsStore::keep(const std::string& collection, const std::string& body) {
    try {
        auto insert = pending_->prepare("INSERT INTO pending_uploads (collection, body) VALUES (?1, ?2)");
        insert.bind(1, std::string_view{collection}).bind(2, std::string_view{body});
        insert.run();
    } catch (const SqliteError& e) {
        log_(std::string("an upload could not be kept for later and is lost: ") + e.what());
    }
}

void FetchRecordsStore::add(const std::string& collection, std::vector<RecordField> fields, AddDone done) {
    const std::uint64_t slot = reserve();
    const std::string body = RecordsJson::encodeFields(fields);
    auto finish = [this, slot, done = std::move(done)](RecordAddResult result) mutable {
        fill(slot, [result = std::move(result), done = std::move(done)]() mutable {
            if (done) done(std::move(result));
        });
    };
    // Kept uploads go first, so runs reach the service in the order they were flown.
    auto waiting = pending_->prepare("SELECT COUNT(*) FROM pending_uploads");
    waiting.step();
    // A new upload joins the queue even when the service is up, as long as older ones wait. Its
    // slot is filled at once, but the callback still waits for deliver().
    if (waiting.columnInt64(0) > 0 || resending_) {
        keep(collection, body);
        log_(kKeptError);
        finish(RecordAddResult{{}, kKeptError});
        return;
    }
    call("POST", "/v1/collections/" + collection + "/documents", body,
         [this, collection, body, finish = std::move(finish)](int status, const std::string& text) mutable {
             up_ = status != 0 && status < 500;
             RecordAddResult result;
             if (status == 200 || status == 201) {
                 result.id = RecordsJson::decodeId(text);
             } else if (worthRetry(status)) {
                 keep(collection, body);
                 result.error = kKeptError;
                 log_(std::string(kKeptError) + ": " + callError(status, text));
             } else {
                 result.error = callError(status, text);
             }
             finish(std::move(result));
         });
}

void FetchRecordsStore::resendOldest() {
    if (resending_) return;
    auto row = pending_->prepare("SELECT id, collection, body FROM pending_uploads ORDER BY id LIMIT 1");
    if (!row.step()) return;
    const std::int64_t rowId = row.columnInt64(0);
    const std::string collection = row.columnText(1);
    // One kept upload is in flight at a time; the flag stops a health check from sending the same
    // row twice.
    resending_ = true;
    call("POST", "/v1/collections/" + collection + "/documents", row.columnText(2),
         [this, rowId](int status, const std::string& text) {
             resending_ = false;
             // The row stays in the table and the chain stops; the next good health check starts
             // it again with the same row.
             if (worthRetry(status)) return;
             if (status == 200 || status == 201)
                 log_("a kept upload is stored as " + RecordsJson::decodeId(text));
             else
                 log_("a kept upload was refused and is dropped: " + callError(status, text));
             // Reached for stored and refused uploads alike, so a refused one cannot block those
             // behind it. The row must go before resendOldest() looks for the oldest again.
             auto del = pending_->prepare("DELETE FROM pending_uploads WHERE id = ?1");
             del.bind(1, rowId);
             del.run();
             resendOldest();
         });
}

std::size_t FetchRecordsStore::deliver() {
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextTry_) {
        // Counted from now and not from the missed time, so a long pause leads to one check, not a
        // burst.
        nextTry_ = now + setup_.retryEvery;
        checkHealth();
    }
    std::size_t ran = 0;
    // Stops at the first unanswered slot: if slot 1 is answered before slot 0, nothing runs until
    // slot 0 is filled, then both run in order.
    while (!slots_.empty() && slots_.begin()->second) {
        auto answer = std::move(slots_.begin()->second);
        // Erased before the call, because the answer may itself call get() or add() and reserve
        // new slots.
        slots_.erase(slots_.begin());
        answer();
        ++ran;
    }
    return ran;
}

}  // namespace platform

// Called only from JavaScript, so KEEPALIVE keeps the linker from removing it. The page frees the
// body after this returns; answered() receives its own copy.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvex_fetch_answered(int id, int status, const char* body) {
    platform::FetchRecordsStore::answered(id, status, body ? body : "");
}
