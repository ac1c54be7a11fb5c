// Cost of one nickname check against every listed word: a clean 16-character nickname (the lobby's
// case; the fast path and the plain per-word path), and a clean text of 10,000 characters, where every
// word's pattern runs to the end of the text.
#include <benchmark/benchmark.h>

#include <string>

#include "game/core/filter.h"

namespace {

const std::string kNickname = "Mike the Pilot 7";

std::string longText() {
    std::string s;
    while (s.size() < 10'000) s += kNickname + " ";
    s.resize(10'000);
    return s;
}

void checkClean(benchmark::State& state, bool (*check)(const std::string&), const std::string& text) {
    if (!check(text)) {
        state.SkipWithError("the text is not clean");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(check(text));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

void BM_CheckNickname(benchmark::State& state) {
    checkClean(state, game::filter::getRecenz, kNickname);
}
BENCHMARK(BM_CheckNickname)->Unit(benchmark::kMicrosecond);

void BM_CheckNicknamePerWord(benchmark::State& state) {
    checkClean(state, game::filter::getRecenzPerWord, kNickname);
}
BENCHMARK(BM_CheckNicknamePerWord)->Unit(benchmark::kMicrosecond);

void BM_CheckText10k(benchmark::State& state) {
    static const std::string text = longText();
    checkClean(state, game::filter::getRecenz, text);
}
BENCHMARK(BM_CheckText10k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
