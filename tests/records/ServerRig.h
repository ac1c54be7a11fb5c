// What the records service tests share: the shipped runs (genuine runs flown by the autopilot), a
// service on loopback over a backend, a PostgreSQL of the test's own in a temporary folder, and plain
// HTTP calls.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/core/StationTable.h"
#include "platform/RecordsJson.h"
#include "platform/ShippedRuns.h"
#include "server/records/RecordsServer.h"
#include "tests/platform/TempDir.h"

namespace server::test {

inline const std::vector<platform::ShippedRun>& shippedRuns() {
    static const auto runs =
        platform::ShippedRuns::read(game::StationTable::dataDir() / "records" / "shipped.txt");
    return runs;
}

// Replaces (or adds) a field of a document.
inline std::vector<platform::RecordField> with(std::vector<platform::RecordField> fields,
                                               const std::string& name, platform::RecordValue value) {
    for (auto& f : fields)
        if (f.name == name) {
            f.value = std::move(value);
            return fields;
        }
    fields.push_back({name, std::move(value)});
    return fields;
}

inline const platform::RecordValue& field(const std::vector<platform::RecordField>& fields,
                                          const std::string& name) {
    for (const auto& f : fields)
        if (f.name == name) return f.value;
    throw std::runtime_error("no field " + name);
}

// A service in this process on a free loopback port, without rate limits unless asked.
struct LocalServer {
    explicit LocalServer(std::unique_ptr<RecordsBackend> backend, RecordsServer::Options options = quiet())
        : server(std::move(backend), std::move(options)), port(server.start()), http("127.0.0.1", port) {}
    static RecordsServer::Options quiet() {
        RecordsServer::Options o;
        o.queryRate = 0;
        o.uploadRate = 0;
        o.uploadBudget = 0;
        o.log = [](const std::string&) {};
        return o;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

    RecordsServer server;
    int port;
    httplib::Client http;
};

// A PostgreSQL cluster of the test's own: initdb and pg_ctl into a temporary folder, on a free loopback
// port, its socket in the folder; stopped at the end. As root both run as the postgres user.
class TestPostgres {
public:
    static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

    static bool available() { return std::filesystem::exists(std::filesystem::path(kBin) / "initdb"); }

    TestPostgres() {
        port_ = freePort();
        const auto data = dir_.path() / "data";
        root_ = geteuid() == 0;
        if (root_) run("chown -R postgres " + dir_.path().string());
        run(as() + std::string(kBin) + "/initdb -A trust -U zorvex -D " + data.string() + " >" +
            (dir_.path() / "initdb.log").string() + " 2>&1");
        const std::string start = as() + std::string(kBin) + "/pg_ctl -D " + data.string() + " -l " +
                                  (dir_.path() / "pg.log").string() + " -w -o \"-p " + std::to_string(port_) +
                                  " -k " + dir_.path().string() +
                                  " -c listen_addresses=127.0.0.1\" start >/dev/null";
        if (std::system(start.c_str()) != 0) {
            std::ifstream log(dir_.path() / "pg.log");
            throw std::runtime_error("PostgreSQL did not start: " +
                                     std::string(std::istreambuf_iterator<char>(log), {}));
        }
        started_ = true;
    }
    // Stops the cluster now (its port is free afterwards).
    void stop() {
        if (!started_) return;
        run(as() + std::string(kBin) + "/pg_ctl -D " + (dir_.path() / "data").string() +
            " -m immediate -w stop >/dev/null 2>&1");
        started_ = false;
    }
    int port() const { return port_; }
    ~TestPostgres() {
        if (started_)
            std::system((as() + std::string(kBin) + "/pg_ctl -D " + (dir_.path() / "data").string() +
                         " -m immediate -w stop >/dev/null 2>&1")
                            .c_str());
    }
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    std::string url(const std::string& db = "postgres") const {
        return "postgresql://zorvex@127.0.0.1:" + std::to_string(port_) + "/" + db;
    }
    // A fresh database in the cluster, for a test that needs an empty store.
    std::string freshDatabase() {
        const std::string name = "records" + std::to_string(++databases_);
        run(as() + std::string(kBin) + "/psql -q -h 127.0.0.1 -p " + std::to_string(port_) +
            " -U zorvex -d postgres -c 'CREATE DATABASE " + name + "' >/dev/null");
        return url(name);
    }

    static int freePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            close(fd);
            throw std::runtime_error("no free port");
        }
        close(fd);
        return ntohs(a.sin_port);
    }

private:
    std::string as() const { return root_ ? "runuser -u postgres -- " : ""; }
    static void run(const std::string& command) {
        if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    }

    TempDir dir_;
    int port_ = 0;
    bool root_ = false;
    bool started_ = false;
    int databases_ = 0;
};

#ifdef ZORVEX_SERVER_EXE
// A real `zorvex-server records` process on a free loopback port, without rate limits and taking the
// same runs again; killed at the end.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& db, std::vector<std::string> extra = {}) {
        // The free port is found by binding and letting go, so another test may take it before the
        // service binds it (which it does without sharing): then another port.
        for (int attempt = 0; attempt < 5; ++attempt)
            if (launch(db, extra)) return;
        throw std::runtime_error("zorvex-server records did not start on " + db);
    }
    ~ServerProcess() {
        kill();
        if (out_) std::fclose(out_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void kill(int signal = SIGKILL) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Sends `signal` and waits up to `within` for the exit: the exit code, or -1 when it had to be killed.
    int stop(int signal, std::chrono::seconds within) {
        ::kill(pid_, signal);
        const auto deadline = std::chrono::steady_clock::now() + within;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    // Starts the service on a new free port; true once it says it is serving.
    bool launch(const std::string& db, const std::vector<std::string>& extra) {
        port_ = TestPostgres::freePort();
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> args = {
            ZORVEX_SERVER_EXE, "records", "--db",          db,  "--port",          std::to_string(port_),
            "--query-rate",    "0",       "--upload-rate", "0", "--upload-budget", "0",
            "--keep-copies"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        // Serving once it says so.
        FILE* in = fdopen(out[0], "r");
        char line[512];
        if (!in || !std::fgets(line, sizeof line, in) ||
            std::string(line).find("serving") == std::string::npos) {
            if (in) std::fclose(in);
            kill();
            return false;
        }
        out_ = in;
        return true;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    FILE* out_ = nullptr;
};

#endif

#define ZORVEX_NEED_POSTGRES()                      \
    if (!::server::test::TestPostgres::available()) \
    GTEST_SKIP() << "PostgreSQL 15 is not installed (" << ::server::test::TestPostgres::kBin << ")"

}  // namespace server::test
