/*
 * Serves the records database over HTTP as JSON or CBOR. The constructor registers the handlers on
 * an httplib server and hands it to an HttpFront, which start() binds and runs. A query or upload
 * passes its rate limits first, then key and body decoding, then the run check for uploads, and
 * reaches the backend last, so refused calls cost little. Handlers run on worker threads and share
 * the backend, the limiters and the counters that stats() reads. Database errors go to the log,
 * while clients get a general text.
 */
#include "server/records/RecordsServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/RecordsJson.h"
#include "platform/RecordsSchema.h"
#include "server/records/HttpFront.h"

namespace server {

namespace {

using platform::RecordsJson;
using platform::WireError;

// Fills the response but does not end the request: handlers write `return reply(...)` to stop
// there. The non-empty body also makes the error handler in routes() leave the answer as it is.
void reply(httplib::Response& res, int status, const WireError& e) {
    res.status = status;
    res.set_content(RecordsJson::encodeError(e), "application/json");
}

// Text from a client as it goes into a log line: one line whatever it holds, and not too long.
std::string logged(const std::string& text) {
    // The limit is tested before each character, so an escape may run past it: 119 characters and
    // a four-character escape make 123, and the dots bring the longest result to 126.
    constexpr std::size_t kMax = 120;
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < kMax; ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        // A newline (0x0A) becomes the four characters \x0a. The backslash is doubled so that a
        // client's literal "\x0a" stays distinct from an escaped newline.
        if (ch == '\\' || ch < 0x20 || ch >= 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += ch == '\\' ? std::string("\\\\") : std::string{'\\', 'x', kHex[ch >> 4], kHex[ch & 15]};
        } else {
            out += static_cast<char>(ch);
        }
    }
    if (out.size() >= kMax) out += "...";
    return out;
}

// An upload's key: what a client can make unique, short enough to keep.
bool goodKey(const std::string& key) {
    // An empty key is refused here, though an upload without the header is fine: the caller asks
    // only when the header is present.
    if (key.empty() || key.size() > 64) return false;
    for (char ch : key)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_') return false;
    return true;
}

// The URL patterns accept any 1 to 40 lowercase letters; this narrows them to the collections of
// the schema.
bool route(const std::string& collection) {
    const auto& names = platform::RecordsSchema::kCollections;
    return std::find(names.begin(), names.end(), collection) != names.end();
}

}  // namespace

// The initialisers after options_ read the member, because the parameter has been moved from by
// then. Members are initialised in the order the class declares them, so options_ has to stay
// declared ahead of log_ and the limiters.
RecordsServer::RecordsServer(std::unique_ptr<RecordsBackend> backend, Options options)
    : backend_(std::move(backend)),
      options_(std::move(options)),
      log_(platform::logSinkOrStderr(options_.log)),
      http_(std::make_unique<HttpRoutes>()),
      queryLimit_(options_.queryRate, options_.queryBurst),
      uploadLimit_(options_.uploadRate, options_.uploadBurst),
      uploadBudget_(options_.uploadBudget, options_.uploadBudgetBurst) {
    http_->set_payload_max_length(kMaxBody);
    HttpFront::Limits limits;
    limits.threads = options_.threads;
    limits.maxConnections = options_.maxConnections;
    limits.maxPerAddress = options_.maxPerAddress;
    limits.queue = options_.queue;
    limits.maxBody = kMaxBody;
    limits.requestDeadline = options_.requestDeadline;
    limits.idleTimeout = options_.idleTimeout;
    // Connections of many clients arrive from one proxy address, so the proxies are passed as
    // exempt from the limits per address.
    limits.unlimited.insert(options_.trustedProxies.begin(), options_.trustedProxies.end());
    front_ = std::make_unique<HttpFront>(*http_, limits);
    routes();
}

// The handlers capture `this` and use the backend, limiters and counters, so the front is stopped
// before the members are destroyed.
RecordsServer::~RecordsServer() {
    stop();
}

// The address that limits and log lines go by. X-Forwarded-For counts only when the peer is a
// trusted proxy, since any client can write that header. Example: proxy p sends "x, c, q" and q is
// trusted too; walking from the right skips q and returns c. The x to its left may be the client's
// own invention and is never reached.
std::string RecordsServer::client(const httplib::Request& req) const {
    const auto& proxies = options_.trustedProxies;
    const auto trusted = [&](const std::string& a) {
        return std::find(proxies.begin(), proxies.end(), a) != proxies.end();
    };
    if (!trusted(req.remote_addr)) return req.remote_addr;
    // Each proxy appends the address it took the request from: walk back over our own proxies.
    std::vector<std::string> hops;
    for (std::size_t i = 0, n = req.get_header_value_count("X-Forwarded-For"); i < n; ++i) {
        const std::string list = req.get_header_value("X-Forwarded-For", i);
        std::size_t at = 0;
        // `<=` lets the last hop through: with no comma left, `comma` is the list's size and `at`
        // then passes it, which ends the loop.
        while (at <= list.size()) {
            std::size_t comma = list.find(',', at);
            if (comma == std::string::npos) comma = list.size();
            std::string hop = list.substr(at, comma - at);
            // A hop of blanks only is safe to trim: the first erase gets npos and clears it, the
            // second gets npos + 1, which is 0, on an empty string. It is then skipped.
            hop.erase(0, hop.find_first_not_of(" \t"));
            hop.erase(hop.find_last_not_of(" \t") + 1);
            if (!hop.empty()) hops.push_back(hop);
            at = comma + 1;
        }
    }
    for (auto it = hops.rbegin(); it != hops.rend(); ++it)
        if (!trusted(*it)) return *it;
    // No header, or nothing but our own proxies in it: the call counts as the proxy's.
    return req.remote_addr;
}

void RecordsServer::routes() {
    // The game's page calls from its own origin: every answer allows any (nothing here rides on cookies),
    // and the preflight a browser sends before a JSON POST is answered.
    http_->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    http_->Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type, Accept");
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
    });
    // Anything the handlers did not answer (unknown path, a body over the limit) still gets a JSON error.
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib calls this for error statuses the handlers set themselves too; their bodies must
        // stay.
        if (!res.body.empty()) return;
        const WireError e = res.status == 413 ? WireError{"the body is larger than 64 KB", "body"}
                            : res.status == 404
                                ? WireError{"no such operation", "path"}
                                : WireError{"the request failed with " + std::to_string(res.status), ""};
        res.set_content(RecordsJson::encodeError(e), "application/json");
    });

    http_->Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        const bool ok = backend_->healthy();
        // The status alone tells a probe the outcome, without reading the body.
        res.status = ok ? 200 : 503;
        nlohmann::json j{{"status", ok ? "ok" : "database unavailable"}, {"backend", backend_->kind()}};
        res.set_content(j.dump(), "application/json");
    });

    http_->Get("/v1/stats", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(statsJson(), "application/json");
    });

    http_->Post(R"(/v1/collections/([a-z]{1,40})/query)", [this](const httplib::Request& req,
                                                                 httplib::Response& res) {
        int retry = 0;
        // Checked before the body is decoded or the database asked, so a refused call uses
        // neither.
        if (!queryLimit_.allow(client(req), retry)) {
            ++rateLimited_;
            res.set_header("Retry-After", std::to_string(retry));
            return reply(res, 429, {"too many queries; try again later", ""});
        }
        if (!route(req.matches[1])) return reply(res, 404, {"no such route", "collection"});
        platform::RecordQuery query("");
        WireError e;
        if (!RecordsJson::decodeQuery(req.matches[1], req.body, query, e)) {
            ++badRequests_;
            return reply(res, 400, e);
        }
        // The backend's message goes to the log only. `queries_` counts answered queries, so it
        // rises after this check.
        auto result = backend_->query(query);
        if (!result.ok()) {
            log_("query failed: " + result.error);
            return reply(res, 503, {"the records database did not answer", ""});
        }
        ++queries_;
        // The game asks for CBOR: its paths then need no base64 and no text scan.
        if (req.get_header_value("Accept").find(RecordsJson::kCborType) != std::string::npos)
            res.set_content(RecordsJson::encodeDocuments(result.documents, RecordsJson::Format::Cbor),
                            RecordsJson::kCborType);
        else
            res.set_content(RecordsJson::encodeDocuments(result.documents), "application/json");
    });

    http_->Post(R"(/v1/collections/([a-z]{1,40})/documents)", [this](const httplib::Request& req,
                                                                     httplib::Response& res) {
        const std::string from = client(req);
        int retry = 0;
        // The budget is one bucket for all clients, under the empty address. The order matters: an
        // address over its own limit fails first and never reaches the shared budget, so its
        // refused calls cannot use it up.
        if (!uploadLimit_.allow(from, retry) || !uploadBudget_.allow("", retry)) {
            ++rateLimited_;
            res.set_header("Retry-After", std::to_string(retry));
            return reply(res, 429, {"too many uploads; try again later", ""});
        }
        const std::string collection = req.matches[1];
        const std::string key = req.get_header_value("Idempotency-Key");
        // A missing header and an empty one both read as "". The first means an upload without a
        // key, the second is refused.
        if (req.has_header("Idempotency-Key") && !goodKey(key)) {
            ++badRequests_;
            return reply(res, 400, {"a key of 1 to 64 letters, digits, '-' or '_'", "Idempotency-Key"});
        }
        std::vector<platform::RecordField> fields;
        WireError e;
        if (!RecordsJson::decodeFields(req.body, fields, e, kMaxBlob)) {
            ++badRequests_;
            log_("refused upload from " + from + " to " + collection + ": " + logged(e.error) +
                 (e.field.empty() ? "" : " (" + logged(e.field) + ")"));
            // The status hangs on the exact text "too large" from the decoder; rewording it there
            // would turn the 413 into a 400.
            return reply(res, e.error == "too large" ? 413 : 400, e);
        }
        // No route() call is needed here: an unknown collection comes back as the verdict
        // UnknownRoute and is answered with 404 below.
        game::RunCheck::Verdict v = game::RunCheck::check(collection, fields, options_.nameOk);
        UploadResult added;
        if (v.ok()) {
            Upload upload;
            upload.key = key;
            upload.refuseCopies = options_.refuseCopies;
            for (const auto& f : fields) {
                // std::get throws when the field holds another type, so these reads come only
                // after the check has passed.
                if (f.name == "time") upload.time = std::get<std::int64_t>(f.value);
                if (f.name == "pos")
                    upload.print = game::RunCheck::fingerprint(std::get<platform::RecordBytes>(f.value));
            }
            added = backend_->upload(collection, fields, upload);
            // Only the database can find a copy. Turning it into a verdict sends it through the
            // same counter, log line and 422 answer as the other refusals.
            if (added.copy) v = {game::RunCheck::Reason::Copy, "pos", "the path of a run stored already"};
        }
        if (!v.ok()) {
            ++refused_[static_cast<std::size_t>(v.reason)];
            const char* reason = game::RunCheck::reasonName(v.reason);
            log_("refused run from " + from + " to " + collection + ": " + reason + " (" + logged(v.field) +
                 "): " + logged(v.detail));
            const int status = v.reason == game::RunCheck::Reason::UnknownRoute  ? 404
                               : v.reason == game::RunCheck::Reason::PathTooLong ? 413
                                                                                 : 422;
            res.status = status;
            nlohmann::json j{
                {"error", std::string(reason) + ": " + v.detail}, {"field", v.field}, {"reason", reason}};
            // The detail and field may carry client bytes that are not valid UTF-8, on which a
            // plain dump() throws; `replace` substitutes them instead.
            res.set_content(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                            "application/json");
            return;
        }
        if (!added.error.empty()) {
            log_("an upload was not stored: " + logged(added.error));
            // 400 tells the client that the same request will fail again, 503 that a later try may
            // succeed.
            if (added.badValue) {
                ++badRequests_;
                return reply(res, 400, {"a value the records database does not take", ""});
            }
            return reply(res, 503, {"the records database did not store the run", ""});
        }
        // With one key sent twice, the first answer is 201 and the second 200 with the same id,
        // and `accepted_` rises by one.
        if (added.repeated) {
            // A resend of what is stored already: the same answer, nothing new.
            res.status = 200;
        } else {
            ++accepted_;
            res.status = 201;
        }
        res.set_content(RecordsJson::encodeId(added.id), "application/json");
    });
}

int RecordsServer::start() {
    // Listening once bound: a caller may connect the moment this returns.
    port_ = front_->bind(options_.host, options_.port);
    front_->start();
    return port_;
}

// Runs again from the destructor after an explicit stop, so the front's stop() has to bear a
// second call.
void RecordsServer::stop() {
    if (front_) front_->stop();
}

// The counters are copied one by one while workers may still be counting, so the figures can come
// from slightly different moments.
RecordsServer::Stats RecordsServer::stats() const {
    Stats s;
    s.accepted = accepted_;
    s.queries = queries_;
    s.rateLimited = rateLimited_;
    s.badRequests = badRequests_;
    for (std::size_t i = 0; i < s.refused.size(); ++i) s.refused[i] = refused_[i];
    const HttpFront::Counters c = front_->counters();
    s.refusedConnections = c.refusedConnections;
    s.overloaded = c.overloaded;
    s.timedOut = c.timedOut;
    s.waiting = c.waiting;
    return s;
}

std::string RecordsServer::statsJson() const {
    const Stats s = stats();
    nlohmann::json refused = nlohmann::json::object();
    // Starts at 1, leaving reason 0 out of the report. The keys come from reasonName(), so they
    // match the "reason" in refusal answers and the word in the log.
    for (int i = 1; i < game::RunCheck::kReasonCount; ++i)
        refused[game::RunCheck::reasonName(static_cast<game::RunCheck::Reason>(i))] =
            s.refused[static_cast<std::size_t>(i)];
    nlohmann::json j{{"accepted", s.accepted},
                     {"queries", s.queries},
                     {"rateLimited", s.rateLimited},
                     {"badRequests", s.badRequests},
                     {"refusedConnections", s.refusedConnections},
                     {"overloaded", s.overloaded},
                     {"timedOut", s.timedOut},
                     {"refused", refused}};
    return j.dump();
}

}  // namespace server
