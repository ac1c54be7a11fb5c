#include "server/records/RecordsServer.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/RecordsJson.h"

namespace server {

namespace {

using platform::RecordsJson;
using platform::WireError;

void reply(httplib::Response& res, int status, const WireError& e) {
    res.status = status;
    res.set_content(RecordsJson::encodeError(e), "application/json");
}

}  // namespace

RecordsServer::RecordsServer(std::unique_ptr<RecordsBackend> backend, Options options)
    : backend_(std::move(backend)),
      options_(std::move(options)),
      log_(platform::logSinkOrStderr(options_.log)),
      http_(std::make_unique<httplib::Server>()),
      queryLimit_(options_.queryRate, options_.queryBurst),
      uploadLimit_(options_.uploadRate, options_.uploadBurst) {
    http_->set_payload_max_length(kMaxBody);
    http_->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes: without this each answer waits for a delayed ACK.
    http_->set_tcp_nodelay(true);
    const int threads = options_.threads < 1 ? 1 : options_.threads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    routes();
}

RecordsServer::~RecordsServer() {
    stop();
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
        if (!res.body.empty()) return;
        const WireError e = res.status == 413 ? WireError{"the body is larger than 64 KB", "body"}
                            : res.status == 404
                                ? WireError{"no such operation", "path"}
                                : WireError{"the request failed with " + std::to_string(res.status), ""};
        res.set_content(RecordsJson::encodeError(e), "application/json");
    });

    http_->Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        const bool ok = backend_->healthy();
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
        if (!queryLimit_.allow(req.remote_addr, retry)) {
            ++rateLimited_;
            res.set_header("Retry-After", std::to_string(retry));
            return reply(res, 429, {"too many queries; try again later", ""});
        }
        platform::RecordQuery query("");
        WireError e;
        if (!RecordsJson::decodeQuery(req.matches[1], req.body, query, e)) {
            ++badRequests_;
            return reply(res, 400, e);
        }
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
        int retry = 0;
        if (!uploadLimit_.allow(req.remote_addr, retry)) {
            ++rateLimited_;
            res.set_header("Retry-After", std::to_string(retry));
            return reply(res, 429, {"too many uploads; try again later", ""});
        }
        const std::string collection = req.matches[1];
        std::vector<platform::RecordField> fields;
        WireError e;
        if (!RecordsJson::decodeFields(req.body, fields, e, kMaxBlob)) {
            ++badRequests_;
            log_("refused upload from " + req.remote_addr + " to " + collection + ": " + e.error +
                 (e.field.empty() ? "" : " (" + e.field + ")"));
            return reply(res, e.error == "too large" ? 413 : 400, e);
        }
        const game::RunCheck::Verdict v = game::RunCheck::check(collection, fields, options_.nameOk);
        if (!v.ok()) {
            ++refused_[static_cast<std::size_t>(v.reason)];
            const char* reason = game::RunCheck::reasonName(v.reason);
            log_("refused run from " + req.remote_addr + " to " + collection + ": " + reason + " (" +
                 v.field + "): " + v.detail);
            const int status = v.reason == game::RunCheck::Reason::UnknownRoute  ? 404
                               : v.reason == game::RunCheck::Reason::PathTooLong ? 413
                                                                                 : 422;
            res.status = status;
            nlohmann::json j{
                {"error", std::string(reason) + ": " + v.detail}, {"field", v.field}, {"reason", reason}};
            res.set_content(j.dump(), "application/json");
            return;
        }
        auto added = backend_->add(collection, fields);
        if (!added.ok()) {
            log_("an upload was not stored: " + added.error);
            return reply(res, 503, {"the records database did not store the run", ""});
        }
        ++accepted_;
        res.status = 201;
        res.set_content(RecordsJson::encodeId(added.id), "application/json");
    });
}

int RecordsServer::start() {
    port_ = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                               : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0)
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Serving once the listener runs: a caller may connect the moment this returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            throw std::runtime_error("the records service did not start listening on port " +
                                     std::to_string(port_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port_;
}

void RecordsServer::stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

RecordsServer::Stats RecordsServer::stats() const {
    Stats s;
    s.accepted = accepted_;
    s.queries = queries_;
    s.rateLimited = rateLimited_;
    s.badRequests = badRequests_;
    for (std::size_t i = 0; i < s.refused.size(); ++i) s.refused[i] = refused_[i];
    return s;
}

std::string RecordsServer::statsJson() const {
    const Stats s = stats();
    nlohmann::json refused = nlohmann::json::object();
    for (int i = 1; i < game::RunCheck::kReasonCount; ++i)
        refused[game::RunCheck::reasonName(static_cast<game::RunCheck::Reason>(i))] =
            s.refused[static_cast<std::size_t>(i)];
    nlohmann::json j{{"accepted", s.accepted},
                     {"queries", s.queries},
                     {"rateLimited", s.rateLimited},
                     {"badRequests", s.badRequests},
                     {"refused", refused}};
    return j.dump();
}

}  // namespace server
