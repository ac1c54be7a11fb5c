// The records client wired to the engine's log as the game wires it: its worker thread writes lines
// (an upload kept for later) while the main thread logs its own frames and reads the last lines.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "engine/Log.h"
#include "platform/HttpRecordsStore.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

TEST(RecordsClientLog, TheWorkersLinesReachTheEngineLogWhileTheMainThreadWritesIt) {
    TempDir dir;
    engine::Log log;
    log.setEcho(false);
    // Counted by a sink: the last lines keep only so many, and the frames' lines crowd them out.
    std::atomic<int> kept{0};
    log.addSink([&kept](engine::Log::Level, const std::string& line) {
        if (line.find(platform::HttpRecordsStore::kKeptError) != std::string::npos) ++kept;
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(TestPostgres::freePort());
    platform::HttpRecordsStore store({url, dir.path(), [&log](const std::string& line) { log.warning(line); },
                                      std::chrono::milliseconds(2000), std::chrono::milliseconds(50)});
    const auto& run = shippedRuns().front();
    constexpr int kUploads = 20;
    int answered = 0;
    for (int i = 0; i < kUploads; ++i)
        store.add(run.collection, run.fields, [&](platform::RecordAddResult r) {
            EXPECT_EQ(r.error, platform::HttpRecordsStore::kKeptError);
            ++answered;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int frame = 0; answered < kUploads && std::chrono::steady_clock::now() < deadline; ++frame) {
        log.info("frame " + std::to_string(frame));
        EXPECT_FALSE(log.recent().empty());
        if (store.deliver() == 0) std::this_thread::yield();
    }
    ASSERT_EQ(answered, kUploads);
    EXPECT_EQ(kept.load(), kUploads);
}

}  // namespace
}  // namespace server::test
