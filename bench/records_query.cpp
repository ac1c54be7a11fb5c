// The records service's speed at 1,000,000 documents: the race's opponent query on SQLite in this process,
// on PostgreSQL (a cluster of its own on loopback) and end to end over HTTP on loopback (the service and a
// keep-alive client in this process), and the run check of the longest shipped run. Each reports the median
// and p99 of single calls as counters (p50_us, p99_us). The million documents carry 20-element paths (240
// bytes a blob) so that they fit a bench machine; the HTTP case also queries 300 runs with full 1500-element
// paths, the size real answers have. Set ZORVEX_BENCH_DOCS for fewer documents.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bench/Brief.h"
#include "bench/RecordsBench.h"
#include "game/core/StationTable.h"
#include "game/race/RunCheck.h"
#include "platform/RecordsJson.h"
#include "platform/ShippedRuns.h"
#include "server/records/PostgresRecordsBackend.h"
#include "server/records/RecordsServer.h"
#include "server/records/SqliteRecordsBackend.h"
#include "tests/records/ServerRig.h"

namespace {

std::size_t docCount() {
    const char* n = std::getenv("ZORVEX_BENCH_DOCS");
    return n ? std::strtoull(n, nullptr, 10) : 1000000;
}

// Fills a backend with the documents in transactions of 50,000; the full-size runs score 160000 and up,
// where no other document is.
void fill(server::RecordsBackend& b, std::size_t count) {
    std::mt19937_64 rng(42);
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min<std::size_t>(50000, count - done);
        b.addMany(bench::documents(n, rng, 20), false);
        done += n;
    }
    auto big = bench::documents(300, rng, 1500);
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i].collection = "ostrova";
        big[i].fields[7].value = std::int64_t{160000 + static_cast<std::int64_t>(i)};
    }
    b.addMany(big, false);
    std::fprintf(stderr, "%s: %zu documents in %.1f s\n", b.kind(), count + big.size(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

struct Stores {
    TempDir dir;
    std::unique_ptr<server::test::TestPostgres> pg;
    std::unique_ptr<server::RecordsBackend> sqlite, postgres;
    std::unique_ptr<server::RecordsServer> http;
    int port = 0;
    static Stores& get() {
        static Stores s;
        return s;
    }
    server::RecordsBackend& sqliteStore() {
        if (!sqlite) {
            sqlite = std::make_unique<server::SqliteRecordsBackend>(dir.path() / "records.db", 8);
            fill(*sqlite, docCount());
        }
        return *sqlite;
    }
    server::RecordsBackend* postgresStore() {
        if (!postgres && server::test::TestPostgres::available()) {
            pg = std::make_unique<server::test::TestPostgres>();
            postgres = std::make_unique<server::PostgresRecordsBackend>(pg->url(), 8);
            fill(*postgres, docCount());
        }
        return postgres.get();
    }
    int httpPort() {
        if (!http) {
            // A second backend on the same file: the service owns its own.
            sqliteStore();
            server::RecordsServer::Options o;
            o.queryRate = 0;
            o.uploadRate = 0;
            o.log = [](const std::string&) {};
            http = std::make_unique<server::RecordsServer>(
                std::make_unique<server::SqliteRecordsBackend>(dir.path() / "records.db", 8), o);
            port = http->start();
        }
        return port;
    }
};

void report(benchmark::State& state, const std::vector<double>& us) {
    state.counters["p50_us"] = bench::percentile(us, 0.5);
    state.counters["p99_us"] = bench::percentile(us, 0.99);
}

void BM_QuerySqlite(benchmark::State& state) {
    auto& store = Stores::get().sqliteStore();
    std::mt19937_64 rng(7);
    std::vector<double> us;
    for (auto _ : state) {
        const auto q = bench::raceQuery(rng);
        us.push_back(bench::timedUs([&] { benchmark::DoNotOptimize(store.query(q)); }));
    }
    report(state, us);
}
BENCHMARK(BM_QuerySqlite)->Iterations(bench::iterations(20000))->UseRealTime();

void BM_QueryPostgresql(benchmark::State& state) {
    auto* store = Stores::get().postgresStore();
    if (!store) {
        state.SkipWithError("PostgreSQL 15 is not installed");
        return;
    }
    std::mt19937_64 rng(7);
    std::vector<double> us;
    for (auto _ : state) {
        const auto q = bench::raceQuery(rng);
        us.push_back(bench::timedUs([&] { benchmark::DoNotOptimize(store->query(q)); }));
    }
    report(state, us);
}
BENCHMARK(BM_QueryPostgresql)->Iterations(bench::iterations(20000))->UseRealTime();

// Over HTTP: the body the game sends, the answer parsed as the game parses it. First argument 1: the 300
// runs with full-size paths (three of them in every answer); second argument 1: the answer in CBOR, as
// the game asks for it, 0 in JSON with base64 blobs.
void BM_QueryHttp(benchmark::State& state) {
    httplib::Client client("127.0.0.1", Stores::get().httpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> big(160000, 160290);
    std::vector<double> us;
    std::size_t bytes = 0;
    const bool cbor = state.range(1) != 0;
    const auto format = cbor ? platform::RecordsJson::Format::Cbor : platform::RecordsJson::Format::Json;
    httplib::Headers accept;
    if (cbor) accept.emplace("Accept", platform::RecordsJson::kCborType);
    for (auto _ : state) {
        auto q = bench::raceQuery(rng);
        if (state.range(0)) q = platform::RecordQuery("ostrova").orderBy("score").startAt(big(rng)).limit(3);
        us.push_back(bench::timedUs([&] {
            auto r = client.Post("/v1/collections/" + q.collection() + "/query", accept,
                                 platform::RecordsJson::encodeQuery(q), "application/json");
            std::vector<platform::RecordDocument> docs;
            platform::WireError e;
            if (!r || r->status != 200 || !platform::RecordsJson::decodeDocuments(r->body, docs, e, format))
                state.SkipWithError("a query failed");
            else
                bytes += r->body.size();
        }));
    }
    report(state, us);
    state.counters["answer_bytes"] = static_cast<double>(bytes) / static_cast<double>(us.size());
}
BENCHMARK(BM_QueryHttp)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(bench::iterations(10000))
    ->UseRealTime();

// The run check of the longest shipped run (a real flight: its speeds, headings and cities), the name
// through the game's filter.
void BM_RunCheckLongestShipped(benchmark::State& state) {
    const auto runs = platform::ShippedRuns::read(game::StationTable::dataDir() / "records" / "shipped.txt");
    const auto timeOf = [](const platform::ShippedRun& r) {
        for (const auto& f : r.fields)
            if (const auto* t = std::get_if<std::int64_t>(&f.value); t && f.name == "time") return *t;
        return std::int64_t{0};
    };
    const auto longest = std::max_element(
        runs.begin(), runs.end(), [&](const auto& a, const auto& b) { return timeOf(a) < timeOf(b); });
    if (longest == runs.end() || !game::RunCheck::check(longest->collection, longest->fields).ok()) {
        state.SkipWithError("the longest shipped run does not pass");
        return;
    }
    state.counters["run_s"] = static_cast<double>(timeOf(*longest)) / 1000.0;
    std::vector<double> us;
    for (auto _ : state)
        us.push_back(bench::timedUs(
            [&] { benchmark::DoNotOptimize(game::RunCheck::check(longest->collection, longest->fields)); }));
    report(state, us);
}
BENCHMARK(BM_RunCheckLongestShipped)->Iterations(bench::iterations(5000))->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
