// The engine's log is written from worker threads as well as the main one: no line may be lost or torn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace {

TEST(Log, LinesFromSeveralThreadsAllArriveWhole) {
    engine::Log log;
    log.setEcho(false);
    constexpr int kThreads = 4, kLines = 100;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i)
                log.warning("t" + std::to_string(t) + " line " + std::to_string(i));
        });
    // The main thread reads the last lines meanwhile, as the in-game console does.
    for (int i = 0; i < kLines; ++i) EXPECT_LE(log.recent().size(), std::size_t{kThreads * kLines});
    for (auto& w : writers) w.join();

    const auto lines = log.recent();
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLines});
    const std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size());
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("warning: t", 0) == 0; }));
}

}  // namespace
