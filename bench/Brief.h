// A brief run of the benchmarks, to check that each still runs (CI's Release stage): with
// ZORVEX_BENCH_BRIEF set in the environment, a case with a fixed iteration count runs a few only.
// The figures of such a run mean nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace bench {

inline bool brief() {
    static const bool on = std::getenv("ZORVEX_BENCH_BRIEF") != nullptr;
    return on;
}

// `n`, or at most a handful in a brief run.
inline benchmark::IterationCount iterations(benchmark::IterationCount n) {
    return brief() ? std::min<benchmark::IterationCount>(n, 3) : n;
}

}  // namespace bench
