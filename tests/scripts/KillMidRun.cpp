// Kills the real game with SIGKILL in the middle of a solo run and checks that the coins it had
// collected are in the store: a coin balance is written the moment it changes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/SqliteSettingsStore.h"

namespace {

// The value of "coins" inside the dump's "state" object, or -1.
int stateCoins(const std::string& line) {
    auto state = line.find("\"state\":{");
    if (state == std::string::npos) return -1;
    auto key = line.find("\"coins\":", state);
    if (key == std::string::npos) return -1;
    return std::stoi(line.substr(key + 8));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: kill_mid_run ZORVEX SCRIPT DATA_DIR\n";
        return 2;
    }
    const std::filesystem::path dataDir = argv[3];
    std::filesystem::remove_all(dataDir);
    int out[2];
    if (pipe(out) != 0) return 2;
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(argv[1], argv[1], "--headless", "--data-dir", argv[3], "--clock", "2026-12-23T10:00:00Z",
              "--seed", "9", "--script", argv[2], static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char buf[1 << 16];
    int seen = -1;
    std::string line;
    while (in && std::fgets(buf, sizeof buf, in)) {
        line += buf;
        if (line.empty() || line.back() != '\n') continue;
        int c = stateCoins(line);
        line.clear();
        if (c > 0) {
            seen = c;
            break;
        }
    }
    // In the middle of the run, after coins have come in.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (in) std::fclose(in);
    if (seen <= 0) {
        std::cerr << "the run collected no coins before its end; nothing to check\n";
        return 1;
    }
    platform::SqliteSettingsStore store(dataDir, [](const std::string&) {});
    const int stored = store.getInt("coins");
    std::cout << "coins seen " << seen << ", stored after the kill " << stored << "\n";
    // Every coin is stored as it comes; more may have come between the dump and the kill.
    return stored >= seen ? 0 : 1;
}
