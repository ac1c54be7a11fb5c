// zorvex-server records: the records service over HTTP/JSON, stored in SQLite or PostgreSQL.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/server/ServerCommands.h"
#include "game/core/StationTable.h"
#include "game/core/filter.h"
#include "platform/ShippedRuns.h"
#include "server/records/RecordsBackend.h"
#include "server/records/RecordsServer.h"

namespace app::server {

namespace {

// Printed to stdout for --help and to stderr after a bad argument. The defaults are plain text:
// those of --db and --port repeat values set in runRecords() and must change with them.
constexpr const char* kUsage =
    "usage: zorvex-server records [options]\n"
    "  --db sqlite:PATH | postgresql://...   where the runs are kept (default sqlite:records-server.db)\n"
    "  --listen HOST          address to serve on (default 127.0.0.1)\n"
    "  --port N               port (default 8470; 0 picks a free one)\n"
    "  --seed-shipped         load the runs that come with the game into a store that has none\n"
    "  --query-rate R         queries a second per client address, bursts of 2R (default 20; 0 no limit)\n"
    "  --upload-rate R        uploads a second per client address, bursts of 10 (default 1; 0 no limit)\n"
    "  --upload-budget R      uploads a second from all addresses together, bursts of 2R (default 20; 0 no "
    "limit)\n"
    "  --threads N            request threads (default 8)\n"
    "  --max-connections N    open connections in all (default 1024); --per-address N from one address (32)\n"
    "  --trusted-proxy ADDR   a proxy in front whose X-Forwarded-For names the client (repeatable)\n"
    "  --keep-copies          store a run whose path is stored already (load tests)\n";

// Reads a whole text as a number >= 0; a NaN fails that comparison too. "20/s" stops after 2 of 4
// characters and is refused. Unlike a plain check, it writes `out` even when it returns false, so
// callers use the number only after true.
bool number(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Runs the service until SIGINT or SIGTERM. Returns 0 after a normal stop or --help, 2 for a bad
// argument and 1 when setup or serving throws.
int runRecords(const std::vector<std::string>& args) {
    std::string db = "sqlite:records-server.db";
    bool seed = false;
    ::server::RecordsServer::Options options;
    options.port = 8470;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Stays bound to the option's own word when value() moves i on, so the error below names
        // the option and not its value.
        const std::string& a = args[i];
        // Takes the next word and steps i over it. At the end of the list it returns false, and
        // the chain below falls through to the bad-argument branch, as it does when a value fails
        // its test.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        double d = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--db" && value(v)) {
            db = v;
        } else if (a == "--listen" && value(v)) {
            options.host = v;
        } else if (a == "--port" && value(v) && number(v, d) && d <= 65535 && d == static_cast<int>(d)) {
            // The limit is tested before the cast, and the comparison with the cast value refuses
            // fractions: 8470.5 becomes 8470 and no longer matches.
            options.port = static_cast<int>(d);
        } else if (a == "--seed-shipped") {
            seed = true;
        } else if (a == "--query-rate" && value(v) && number(v, d)) {
            options.queryRate = d;
            // The burst follows the rate: --query-rate 5 allows 10 at once.
            options.queryBurst = 2 * d;
        } else if (a == "--upload-rate" && value(v) && number(v, d)) {
            // Only the rate changes here; the burst keeps its default, unlike for the other two
            // rates.
            options.uploadRate = d;
        } else if (a == "--upload-budget" && value(v) && number(v, d)) {
            options.uploadBudget = d;
            options.uploadBudgetBurst = 2 * d;
        } else if (a == "--threads" && value(v) && number(v, d) && d >= 1 && d <= 256) {
            // A fraction is cut, so 2.5 gives 2; the lower limit of 1 keeps the result from
            // becoming 0.
            options.threads = static_cast<int>(d);
        } else if (a == "--max-connections" && value(v) && number(v, d) && d >= 1 && d <= 100000) {
            options.maxConnections = static_cast<std::size_t>(d);
        } else if (a == "--per-address" && value(v) && number(v, d) && d >= 1 && d <= 100000) {
            options.maxPerAddress = static_cast<std::size_t>(d);
        } else if (a == "--trusted-proxy" && value(v) && !v.empty()) {
            // Each use adds one more address to the list.
            options.trustedProxies.push_back(v);
        } else if (a == "--keep-copies") {
            options.refuseCopies = false;
        } else {
            std::cerr << "zorvex-server records: bad argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }

    // The log goes to stderr, which leaves stdout to the line that tells where the service
    // listens.
    options.log = [](const std::string& line) { std::cerr << "records: " << line << "\n"; };
    try {
        // The filter's lists are a setup problem: load them before serving.
        game::filter::instance();
        // Opened before the server exists, so a store that cannot be opened ends the command
        // through the catch below before anything is served.
        auto backend = ::server::RecordsBackend::open(db, static_cast<std::size_t>(options.threads));
        if (seed) {
            // Loads only into a store without shipped runs, so --seed-shipped can stay on the
            // command line across restarts without adding them twice.
            if (backend->count(true) == 0) {
                const auto file = game::StationTable::dataDir() / "records" / "shipped.txt";
                const auto runs = platform::ShippedRuns::read(file);
                backend->addMany(runs, true);
                std::cerr << "records: " << runs.size() << " shipped runs loaded\n";
            } else {
                std::cerr << "records: the store has its shipped runs already\n";
            }
        }
        // SIGINT and SIGTERM are taken by this thread alone, with sigwait: every thread started from here
        // on inherits them blocked, and the service is stopped outside any signal handler.
        sigset_t stopSignals;
        // A sigset_t has no defined content until it is emptied, so this must come before the
        // adds.
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        // sigwait needs its signals blocked. From here on, one that arrives early stays pending
        // until sigwait below takes it, rather than ending the process.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        ::server::RecordsServer server(std::move(backend), options);
        // Returns the port in use, which differs from options.port when 0 asked for a free one.
        const int port = server.start();
        // The kind is asked of the server because `backend` was moved into it. std::endl flushes,
        // so a program reading through a pipe sees the line before this thread goes to sleep.
        std::cout << "records: serving " << server.backend().kind() << " on " << options.host << ":" << port
                  << std::endl;
        int signal = 0;
        // This thread does nothing more until a stop signal comes; which of the two it was makes
        // no difference.
        sigwait(&stopSignals, &signal);
        std::cerr << "records: stopping\n";
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "zorvex-server records: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app::server
