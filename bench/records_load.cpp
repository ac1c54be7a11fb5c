// Load driver for the records service: N clients on loopback, each with its own connection, querying as
// the race does and uploading genuine runs (four queries to one upload) for a bounded time; then the
// throughput, p50/p99 latency of each kind, errors (non-2xx or no answer), and whether every
// acknowledged upload is stored. The service runs in this process on SQLite in a temporary folder, or on
// the PostgreSQL given with --db. Not part of the test suite.
//   records_load [--clients 16] [--seconds 60] [--db postgresql://...]
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/RecordsBench.h"
#include "game/core/StationTable.h"
#include "platform/RecordsJson.h"
#include "server/records/RecordsServer.h"
#include "tests/platform/TempDir.h"

namespace {

// Each client thread fills a Tally of its own and adds it to the shared total once, at its end, so
// no lock is taken between calls while latencies are being measured. Failed calls leave their time
// in the vectors too.
struct Tally {
    std::vector<double> queryUs, uploadUs;
    std::size_t errors = 0, acked = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int clients = 16;
    double seconds = 60;
    std::string db;
    // Flags are read in pairs with their value, so a last flag without one is ignored: `--clients`
    // alone leaves 16. A value that is no number reads as 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--clients")
            clients = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seconds")
            seconds = std::max(1.0, std::min(600.0, std::atof(argv[i + 1])));
        else if (a == "--db")
            db = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: records_load [--clients N] [--seconds S] [--db postgresql://...]\n");
            return 2;
        }
    }
    // Declared before the service so that it is destroyed after it: the folder has to outlast the
    // database open inside it.
    TempDir dir;
    if (db.empty()) db = "sqlite:" + (dir.path() / "records.db").string();

    const auto runs = platform::ShippedRuns::read(game::StationTable::dataDir() / "records" / "shipped.txt");
    server::RecordsServer::Options o;
    o.queryRate = 0;  // every client comes from 127.0.0.1
    o.uploadRate = 0;
    o.uploadBudget = 0;
    o.refuseCopies = false;  // the clients resend the shipped runs
    // At least one thread for each client, and the same number goes to the backend when it is
    // opened.
    o.threads = std::max(8, clients);
    // Atomic because the log callback may run on several threads at once. The old value is
    // compared, so exactly the first ten lines are printed.
    std::atomic<std::size_t> logged{0};
    o.log = [&](const std::string& line) {
        if (logged++ < 10) std::fprintf(stderr, "service: %s\n", line.c_str());
    };
    server::RecordsServer service(server::RecordsBackend::open(db, static_cast<std::size_t>(o.threads)), o);
    const int port = service.start();
    // Counted before the shipped runs go in, because a database given with --db may already hold
    // documents; the sum after the run takes both off again.
    const std::size_t before = service.backend().count();
    // Something to find from the start.
    service.backend().addMany(runs, true);

    std::mutex mutex;
    Tally total;
    // One deadline for all clients, checked only between calls: a call begun just before it still
    // finishes and is counted.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Tally t;
            // Seeded by client number, so the clients differ from each other but each draws the
            // same sequence on every start.
            std::mt19937_64 rng(static_cast<std::uint64_t>(c) + 1);
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            for (std::size_t i = 0; std::chrono::steady_clock::now() < end; ++i) {
                // Calls 0 to 3 of each five are queries and call 4 is the upload, which gives the
                // four to one.
                if (i % 5 == 4) {
                    const auto& run = runs[rng() % runs.size()];
                    // Encoded before the clock starts, so the client's JSON work stays out of the
                    // latency.
                    const std::string body = platform::RecordsJson::encodeFields(run.fields);
                    int status = 0;
                    t.uploadUs.push_back(bench::timedUs([&] {
                        auto r = http.Post("/v1/collections/" + run.collection + "/documents", body,
                                           "application/json");
                        // An empty result means that no answer came; it becomes status 0, which
                        // fails the comparison below and counts as an error.
                        status = r ? r->status : 0;
                    }));
                    // Only 201 counts as acknowledged. Any other status, even another 2xx, is an
                    // error here, since the final comparison needs one new document for each
                    // acknowledgement.
                    if (status == 201)
                        ++t.acked;
                    else
                        ++t.errors;
                } else {
                    const auto q = bench::raceQuery(rng);
                    const std::string body = platform::RecordsJson::encodeQuery(q);
                    int status = 0;
                    t.queryUs.push_back(bench::timedUs([&] {
                        auto r = http.Post("/v1/collections/" + q.collection() + "/query", body,
                                           "application/json");
                        status = r ? r->status : 0;
                    }));
                    if (status != 200) ++t.errors;
                }
            }
            std::lock_guard lock(mutex);
            total.queryUs.insert(total.queryUs.end(), t.queryUs.begin(), t.queryUs.end());
            total.uploadUs.insert(total.uploadUs.end(), t.uploadUs.begin(), t.uploadUs.end());
            total.errors += t.errors;
            total.acked += t.acked;
        });
    for (auto& t : threads) t.join();

    // With 100 documents before, 40 shipped runs and 640 at the end, 500 uploads were stored. This
    // is read after every client has joined, so no upload is still under way.
    const std::size_t stored = service.backend().count() - before - runs.size();
    // Failed calls are included, and the rate divides by the requested seconds, not by the time
    // the threads really took.
    const double calls = static_cast<double>(total.queryUs.size() + total.uploadUs.size());
    std::printf("records_load: %s, %d clients, %.0f s\n", service.backend().kind(), clients, seconds);
    std::printf("  throughput  %.0f calls/s (%zu queries, %zu uploads)\n", calls / seconds,
                total.queryUs.size(), total.uploadUs.size());
    std::printf("  query       p50 %.0f us  p99 %.0f us\n", bench::percentile(total.queryUs, 0.5),
                bench::percentile(total.queryUs, 0.99));
    std::printf("  upload      p50 %.0f us  p99 %.0f us\n", bench::percentile(total.uploadUs, 0.5),
                bench::percentile(total.uploadUs, 0.99));
    std::printf("  errors      %zu\n", total.errors);
    std::printf("  acknowledged %zu, stored %zu: %s\n", total.acked, stored,
                total.acked == stored ? "equal" : "DIFFERENT");
    service.stop();
    // Success needs both no errors and equal counts, so a script can rely on the exit code alone.
    return total.errors == 0 && total.acked == stored ? 0 : 1;
}
