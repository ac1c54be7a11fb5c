// The records service and the game's client of it under attack, on loopback, bounded in count and time:
//   records_attack service --server PATH   a `zorvex-server` started on SQLite in a temporary folder:
//       the answer's bytes with 2,700 ranges; honest health latency beside 64 idle and 8 dripping
//       connections; forged runs stored; uploads stored a second from 40 addresses
//   records_attack client                  the game's client in this process against a fake service:
//       the time a race start waits for a dripping service, and the memory a 300 MB answer takes
// Not part of the test suite.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/core/StationTable.h"
#include "platform/HttpRecordsStore.h"
#include "platform/RecordsJson.h"
#include "platform/ShippedRuns.h"
#include "tests/platform/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::RecordBytes;
using platform::RecordField;
using Fields = std::vector<RecordField>;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

int connectFrom(int port, const std::string& from) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{}, to{};
    local.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The status of one request sent from `from`, read within `wait`; 0 for none.
int request(int port, const std::string& from, const std::string& text, std::chrono::milliseconds wait) {
    const int fd = connectFrom(port, from);
    if (fd < 0) return 0;
    send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string in;
    const auto deadline = Clock::now() + wait;
    char buf[4096];
    while (in.find("\r\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
}

std::string post(const std::string& path, const std::string& body) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class Server {
public:
    Server(const std::string& exe, std::vector<std::string> extra) : port_(freePort()) {
        std::vector<std::string> args = {exe,
                                         "records",
                                         "--db",
                                         "sqlite:" + (dir_.path() / "r.db").string(),
                                         "--port",
                                         std::to_string(port_),
                                         "--seed-shipped"};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char line[512];
        if (!std::fgets(line, sizeof line, in)) throw std::runtime_error("the service did not start");
        std::fclose(in);
    }
    ~Server() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }

private:
    TempDir dir_;
    int port_;
    pid_t pid_ = -1;
};

const std::vector<platform::ShippedRun>& shipped() {
    static const auto runs =
        platform::ShippedRuns::read(game::StationTable::dataDir() / "records" / "shipped.txt");
    return runs;
}

Fields with(Fields fields, const std::string& name, platform::RecordValue value) {
    for (auto& f : fields)
        if (f.name == name) {
            f.value = std::move(value);
            return fields;
        }
    fields.push_back({name, std::move(value)});
    return fields;
}

const platform::RecordValue& field(const Fields& fields, const std::string& name) {
    for (const auto& f : fields)
        if (f.name == name) return f.value;
    throw std::runtime_error("no field " + name);
}

Fields spedUp(const Fields& fields, std::size_t factor) {
    const auto& pos = std::get<RecordBytes>(field(fields, "pos"));
    const auto& angle = std::get<RecordBytes>(field(fields, "angle"));
    RecordBytes p, a;
    for (std::size_t k = 0; 12 * k < pos.size(); k += factor) {
        p.insert(p.end(), pos.begin() + static_cast<std::ptrdiff_t>(12 * k),
                 pos.begin() + static_cast<std::ptrdiff_t>(12 * k + 12));
        a.insert(a.end(), angle.begin() + static_cast<std::ptrdiff_t>(12 * k),
                 angle.begin() + static_cast<std::ptrdiff_t>(12 * k + 12));
    }
    const auto time = static_cast<std::int64_t>(p.size() / 12 - 1) * 100 + 50;
    const bool completed = std::get<std::int64_t>(field(fields, "dead")) == 2;
    Fields out = with(with(with(fields, "pos", p), "angle", a), "time", time);
    return completed ? with(out, "score", time) : out;
}

void service(const std::string& exe) {
    const bool newer = [&] {
        std::string cmd = exe + " records --help 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        std::string help;
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p)) help += buf;
        if (p) pclose(p);
        return help.find("--keep-copies") != std::string::npos;
    }();
    const std::string query = R"({"orderBy":"score","startAt":0,"limit":3})";
    {
        Server s(exe, {"--query-rate", "0"});
        httplib::Client c("127.0.0.1", s.port());
        c.set_read_timeout(60, 0);
        auto whole = c.Post("/v1/collections/ostrova/query", query, "application/json");
        std::string ranges = "bytes=0-";
        while (ranges.size() < 8100) ranges += ",0-";
        auto many = c.Post("/v1/collections/ostrova/query", {{"Range", ranges}}, query, "application/json");
        std::printf("answer bytes: %zu plain, %zu with 2,700 ranges\n", whole ? whole->body.size() : 0,
                    many ? many->body.size() : 0);
    }
    {
        Server s(exe, {"--query-rate", "0"});
        std::vector<int> idle;
        for (int i = 0; i < 64; ++i)
            idle.push_back(connectFrom(s.port(), "127.0.0." + std::to_string(2 + i % 8)));
        std::atomic<bool> stop{false};
        std::vector<std::thread> drips;
        for (int i = 0; i < 8; ++i)
            drips.emplace_back([&] {
                const int fd = connectFrom(s.port(), "127.0.0.10");
                const std::string head = "POST /v1/collections/ostrova/query HTTP/1.1\r\nHost: x\r\nX-Drip: ";
                send(fd, head.data(), head.size(), MSG_NOSIGNAL);
                for (int k = 0; k < 3000 && !stop; ++k) {
                    send(fd, "a", 1, MSG_NOSIGNAL);
                    pollfd p{fd, POLLIN, 0};
                    poll(&p, 1, 100);
                }
                close(fd);
            });
        std::vector<double> ms;
        int lost = 0;
        for (int i = 0; i < 3; ++i) {
            const auto t = Clock::now();
            const int status = request(s.port(), "127.0.0.1",
                                       "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                                       std::chrono::seconds(30));
            if (status == 200)
                ms.push_back(msSince(t));
            else
                ++lost;
        }
        stop = true;
        for (auto& d : drips) d.join();
        for (int fd : idle) close(fd);
        std::sort(ms.begin(), ms.end());
        std::printf(
            "honest health beside 64 idle + 8 dripping: median %.1f ms, worst %.1f ms, %d of 3 unanswered in "
            "30 s\n",
            ms.empty() ? 0.0 : ms[ms.size() / 2], ms.empty() ? 0.0 : ms.back(), lost);
    }
    {
        Server s(exe, {});
        std::size_t sent = 0, stored = 0;
        int addr = 0;
        const auto upload = [&](const std::string& collection, const Fields& f) {
            ++sent;
            // A fresh address each, so the per-address limit is not what stops them.
            const std::string from = "127.0.2." + std::to_string(1 + addr++ % 250);
            stored += request(s.port(), from,
                              post("/v1/collections/" + collection + "/documents",
                                   platform::RecordsJson::encodeFields(f)),
                              std::chrono::seconds(10)) == 201;
            if (addr % 20 == 0) {
                // Under any global budget (20 a second, bursts of 40).
                pollfd none{-1, 0, 0};
                poll(&none, 0, 1100);
            }
        };
        for (const auto& r : shipped()) {
            upload(r.collection,
                   with(with(with(r.fields, "name", std::string("Thief")), "day", std::int64_t{200}), "year",
                        std::int64_t{2027}));
            upload(r.collection, with(spedUp(r.fields, 2), "name", std::string("Quick")));
            upload(r.collection, with(spedUp(r.fields, 3), "name", std::string("Quicker")));
        }
        std::printf("forged runs stored: %zu of %zu (copies under another name and date, 2x and 3x)\n",
                    stored, sent);
    }
    {
        std::vector<std::string> extra = {};
        if (newer) extra = {"--keep-copies"};
        Server s(exe, extra);
        std::atomic<std::size_t> stored{0};
        std::vector<std::thread> clients;
        const auto until = Clock::now() + std::chrono::seconds(5);
        const auto t0 = Clock::now();
        for (int a = 0; a < 40; ++a)
            clients.emplace_back([&, a] {
                for (std::size_t i = static_cast<std::size_t>(a); Clock::now() < until; i += 40) {
                    const auto& r = shipped()[i % shipped().size()];
                    stored += request(s.port(), "127.0.1." + std::to_string(2 + a),
                                      post("/v1/collections/" + r.collection + "/documents",
                                           platform::RecordsJson::encodeFields(r.fields)),
                                      std::chrono::seconds(10)) == 201;
                }
            });
        for (auto& c : clients) c.join();
        std::printf("40 addresses for 5 s: %.1f uploads stored a second\n", stored / (msSince(t0) / 1000));
    }
}

// A service of one thread whose health answers at once and whose queries get `answer`.
class Fake {
public:
    explicit Fake(std::function<void(int)> answer) : answer_(std::move(answer)) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 16);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int fd = accept(listen_, nullptr, nullptr);
                if (fd < 0) return;
                std::string in;
                char buf[4096];
                for (;;) {
                    const auto end = in.find("\r\n\r\n");
                    if (end != std::string::npos) {
                        const auto cl = in.find("Content-Length: ");
                        const std::size_t body = cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
                        if (in.size() >= end + 4 + body) {
                            const bool health = in.rfind("GET /v1/health", 0) == 0;
                            in.erase(0, end + 4 + body);
                            if (health) {
                                const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
                                send(fd, ok.data(), ok.size(), MSG_NOSIGNAL);
                                continue;
                            }
                            answer_(fd);
                            break;
                        }
                    }
                    const ssize_t n = recv(fd, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    in.append(buf, static_cast<std::size_t>(n));
                }
                close(fd);
            }
        });
    }
    ~Fake() {
        shutdown(listen_, SHUT_RDWR);
        thread_.join();
        close(listen_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::function<void(int)> answer_;
    int listen_, port_;
    std::thread thread_;
};

double askMs(platform::HttpRecordsStore& store, std::string& error) {
    std::optional<platform::RecordQueryResult> got;
    const auto t = Clock::now();
    store.get(platform::RecordQuery("ostrova").orderBy("score").limit(3),
              [&](platform::RecordQueryResult r) { got = std::move(r); });
    while (!got && msSince(t) < 200000)
        if (store.deliver() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    error = got ? got->error : "no answer";
    return msSince(t);
}

void client() {
    {
        Fake drip([](int fd) {
            send(fd, "HTTP/1.1 200 OK\r\n", 17, MSG_NOSIGNAL);
            // A byte every 100 ms for two minutes at most, until the client hangs up.
            for (int i = 0; i < 1200; ++i) {
                if (send(fd, "X", 1, MSG_NOSIGNAL) != 1) return;
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 100) > 0) return;
            }
        });
        platform::HttpRecordsStore store({drip.url(), {}, [](const std::string&) {}});
        std::string error;
        const double ms = askMs(store, error);
        std::printf("race start against a dripping service (3 s timeout): %.0f ms (%s)\n", ms, error.c_str());
    }
    {
        Fake huge([](int fd) {
            const std::size_t total = 300u << 20;
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(total) + "\r\n\r\n";
            send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            const std::string chunk(1 << 16, ' ');
            for (std::size_t sent = 0; sent < total; sent += chunk.size())
                if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) return;
        });
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        platform::HttpRecordsStore store(
            {huge.url(), {}, [](const std::string&) {}, std::chrono::milliseconds(60000)});
        std::string error;
        askMs(store, error);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        std::printf("peak RSS against a 300 MB answer: %ld MB before the call, %ld MB after (%s)\n",
                    before.ru_maxrss / 1024, after.ru_maxrss / 1024, error.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "service" && argc == 4 && std::string(argv[2]) == "--server") {
        service(argv[3]);
        return 0;
    }
    if (mode == "client") {
        client();
        return 0;
    }
    std::fprintf(stderr, "usage: records_attack service --server PATH | records_attack client\n");
    return 2;
}
