// What the records benchmarks and the load driver share: documents spread like a live service's (eleven
// routes, two years, every day, completed and uncompleted scores), the race's query as the game asks it,
// a 150 s run that passes the run check, and percentiles of timed calls.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/RecordsSchema.h"
#include "platform/ShippedRuns.h"

namespace bench {

// `count` documents with paths of `elements` elements (12 bytes each, in pos and in angle).
inline std::vector<platform::ShippedRun> documents(std::size_t count, std::mt19937_64& rng,
                                                   std::size_t elements) {
    std::vector<platform::ShippedRun> out;
    out.reserve(count);
    std::uniform_int_distribution<int> route(0, 10), day(1, 366), year(2025, 2026), time(20000, 149999),
        cities(0, 16), kind(0, 9);
    const platform::RecordBytes blob(elements * 12, 7);
    for (std::size_t i = 0; i < count; ++i) {
        const bool done = kind(rng) < 6;
        const std::int64_t t = time(rng), c = cities(rng);
        const std::int64_t score = done ? t : 150000 - 1000 * c;
        out.push_back({platform::RecordsSchema::kCollections[static_cast<std::size_t>(route(rng))],
                       {{"name", std::string("Pilot")},
                        {"tipe", std::int64_t{0}},
                        {"dead", std::int64_t{done ? 2 : 1}},
                        {"time", t},
                        {"day", std::int64_t{day(rng)}},
                        {"year", std::int64_t{year(rng)}},
                        {"point", c},
                        {"score", score},
                        {"pos", blob},
                        {"angle", blob}}});
    }
    return out;
}

// The race's query: a target like a player's, and half the time the recent days first.
inline platform::RecordQuery raceQuery(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> route(0, 10), target(20000, 150000), day(1, 366), coin(0, 1);
    platform::RecordQuery q(platform::RecordsSchema::kCollections[static_cast<std::size_t>(route(rng))]);
    if (coin(rng)) {
        const int d = day(rng);
        std::vector<std::int64_t> days;
        for (int k = 0; k < std::min(d, 5); ++k) days.push_back(d - k);
        q.whereEqualTo("year", 2026).whereIn("day", days);
    }
    q.orderBy("score").startAt(target(rng)).limit(3);
    return q;
}

// Microseconds of the call at this share (0.5 the median, 0.99 the p99) of the timed calls.
inline double percentile(std::vector<double> us, double share) {
    if (us.empty()) return 0;
    std::sort(us.begin(), us.end());
    const auto i = static_cast<std::size_t>(share * static_cast<double>(us.size() - 1));
    return us[i];
}

template <class F>
double timedUs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
