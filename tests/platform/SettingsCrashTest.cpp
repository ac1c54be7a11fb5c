// The promise the settings store makes: once setInt has returned, the value is on the disk. A child
// process raises "coins" as fast as it can and reports each returned set down a pipe; it is killed with
// SIGKILL at random moments, and each time the file must open cleanly and hold the last reported value
// or the one that was being written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

#include "LogCapture.h"
#include "TempDir.h"
#include "platform/SqliteSettingsStore.h"

namespace {

using platform::SqliteSettingsStore;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 40;

[[noreturn]] void runChild(const std::filesystem::path& dir, int ackFd) {
    try {
        SqliteSettingsStore store(dir, [](const std::string&) {});
        for (std::int32_t coins = store.getInt("coins") + 1;; ++coins) {
            store.setInt("coins", coins);
            if (write(ackFd, &coins, sizeof coins) != static_cast<ssize_t>(sizeof coins)) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

// Reads acknowledgements until `deadline`, until the first one when `untilFirst`, or until the child's
// end closes when `deadline` is null. Returns false once the child's end is closed.
bool readAcks(int fd, std::optional<Clock::time_point> deadline, std::optional<std::int32_t>& lastAck,
              bool untilFirst = false) {
    for (;;) {
        if (untilFirst && lastAck) return true;
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return true;
            timeoutMs = static_cast<int>(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready == 0) return true;
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        std::int32_t buffer[1024];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        // Writes of 4 bytes to a pipe are atomic, so reads come in whole values.
        const auto count = static_cast<std::size_t>(n) / sizeof(std::int32_t);
        if (count > 0) lastAck = buffer[count - 1];
    }
}

TEST(SettingsCrashTest, AcknowledgedWritesSurviveSigkill) {
    TempDir dir;
    std::mt19937 random(0x5e771);
    std::uniform_int_distribution<int> delayMs(1, 30);
    std::uniform_int_distribution<int> earlyDelayUs(0, 3000);

    std::int32_t known = 0;  // what the file held after the previous round
    int roundsWithAcks = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runChild(dir.path(), fds[1]);
        }
        close(fds[1]);

        std::optional<std::int32_t> lastAck;
        if (round % 4 == 3) {
            // Now and then kill it while it is still opening (and recovering) the file.
            readAcks(fds[0], Clock::now() + std::chrono::microseconds(earlyDelayUs(random)), lastAck);
        } else {
            // Otherwise in the middle of the writes: wait for the first one, then a random while.
            if (readAcks(fds[0], Clock::now() + std::chrono::seconds(10), lastAck, true)) {
                readAcks(fds[0], Clock::now() + std::chrono::milliseconds(delayMs(random)), lastAck);
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        readAcks(fds[0], std::nullopt, lastAck);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped on its own, status " << status;

        LogCapture log;
        SqliteSettingsStore store(dir.path(), log.sink());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        const std::int32_t coins = store.getInt("coins");
        const std::int32_t acked = lastAck.value_or(known);
        EXPECT_TRUE(coins == acked || coins == acked + 1)
            << "acknowledged " << acked << ", file holds " << coins;
        if (lastAck) ++roundsWithAcks;
        known = coins;
    }
    // The kills must have landed among the writes, not only before them.
    EXPECT_GE(roundsWithAcks, kRounds / 2);
    EXPECT_GT(known, kRounds);
}

}  // namespace
