// A redis-server of the test's own: a free loopback port, a temporary folder, nothing saved; stopped
// with the object.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The constructor does all the starting: it makes the folder, picks a port, spawns the server and
// polls until a connection succeeds, so a constructed object is ready to use. A failed start comes
// out as an exception. url() gives clients the address, and the destructor goes through stop(),
// which ends the process before deleting its folder. environ hands this process's environment to
// the child.
extern char** environ;

class RedisServer {
public:
    static constexpr const char* kBinary = "/usr/bin/redis-server";

    RedisServer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-redis-XXXXXX").string();
        // mkdtemp fills in the X's in place, so the finished path is read back from the same
        // buffer.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        port_ = freePort();
        // "--daemonize no" keeps the server in the spawned process, so pid_ is the one stop() has
        // to signal.
        std::vector<std::string> args{kBinary,  "--port",       std::to_string(port_),
                                      "--bind", "127.0.0.1",    "--save",
                                      "",       "--appendonly", "no",
                                      "--dir",  dir_.string(),  "--daemonize",
                                      "no"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        int spawned = posix_spawn(&pid_, kBinary, &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) throw std::runtime_error("cannot start redis-server");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (redisContext* c = redisConnect("127.0.0.1", port_)) {
                bool up = !c->err;
                redisFree(c);
                if (up) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A constructor that throws gets no destructor call, so the child and the folder are
        // cleared away here.
        stop();
        throw std::runtime_error("redis-server did not start");
    }
    ~RedisServer() { stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    static bool available() { return access(kBinary, X_OK) == 0; }
    // The server stops answering without closing a connection (SIGSTOP), then goes on (SIGCONT).
    void pause() {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    void resume() {
        if (pid_ > 0) kill(pid_, SIGCONT);
    }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    static int freePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        close(fd);
        return ntohs(a.sin_port);
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGCONT);
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};
