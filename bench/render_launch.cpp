// Starts the real game as a player does and measures the whole process: how long from the start to
// the first menu frame on the screen, peak memory, and CPU per frame of a solo minute (the software
// renderer's raster threads included). Builds are compared side by side, their runs interleaved so
// the machine's noise falls on each alike:
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1
//       build/bench/bench/render_launch start --runs 15 OLD_BUILD/app/zorvex
// Modes: `start` (zorvex --frames 1: first frame after N ms, exit, peak RSS, CPU), `solo` (the
// script scene SAmpleScene, bot on, wait S in the window: peak RSS and CPU per frame, the start-up
// taken off by a second run of one second) and `headless` (the same minute with --headless).
// This build's zorvex is always the first; further executables follow it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/FrontEnd.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    double firstFrameMs = -1;  // -1: no frame was presented
    double exitMs = 0;
    double peakMb = 0;
    double cpuMs = 0;
};

double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// One run of `exe args...` with the first-frame probe preloaded; its output goes to `log`.
Run launch(const std::string& exe, const std::vector<std::string>& args, const fs::path& log) {
    Run r;
    int probe[2];
    if (pipe(probe) != 0) return r;
    fcntl(probe[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "ZORVEX_PROBE_FD=", 16) != 0)
            env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + ZORVEX_PROBE);
    env.push_back("ZORVEX_PROBE_FD=" + std::to_string(probe[1]));
    std::vector<char*> envp, argv;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& s : all) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    const double t0 = monotonicMs();
    const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(probe[1]);
    if (rc != 0) {
        close(probe[0]);
        std::fprintf(stderr, "render_launch: cannot start %s: %s\n", exe.c_str(), std::strerror(rc));
        return r;
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.exitMs = monotonicMs() - t0;
    char buf[64] = {};
    const ssize_t n = read(probe[0], buf, sizeof buf - 1);
    close(probe[0]);
    if (n > 0) r.firstFrameMs = static_cast<double>(std::atoll(buf)) / 1e6 - t0;
    r.peakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
    r.cpuMs = ms(ru.ru_utime) + ms(ru.ru_stime);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!r.ok) std::fprintf(stderr, "render_launch: %s failed, see %s\n", exe.c_str(), log.c_str());
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

template <class F>
std::vector<double> column(const std::vector<Run>& runs, F f) {
    std::vector<double> out;
    for (const Run& r : runs)
        if (r.ok) out.push_back(f(r));
    return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: render_launch start|solo|headless [--runs N] [--seconds S] [OTHER_ZORVEX ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    if (mode != "start" && mode != "solo" && mode != "headless") return usage();
    int runs = mode == "start" ? 15 : 3;
    int seconds = 60;
    std::vector<std::string> exes{ZORVEX_EXE};
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--runs" || a == "--seconds") && i + 1 < argc)
            (a == "--runs" ? runs : seconds) = std::max(1, std::atoi(argv[++i]));
        else if (a.rfind("--", 0) == 0)
            return usage();
        else
            exes.push_back(a);
    }
    // The display stays connected while the game starts and stops again and again: a virtual X server
    // resets itself whenever its last client leaves, and a game started in that moment finds none.
    if (std::string why; mode != "headless" && !render::FrontEnd::holdDisplay(why)) {
        std::fprintf(stderr, "render_launch: %s; run under xvfb-run\n", why.c_str());
        return 2;
    }
    char tmpl[] = "/tmp/zorvex-launch-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path dir = tmpl;
    auto script = [&](int secs) {
        fs::path p = dir / ("solo" + std::to_string(secs) + ".txt");
        std::ofstream(p) << "scene SAmpleScene\nbot on\nwait " << secs << "\n";
        return p.string();
    };
    const std::string longScript = script(seconds), shortScript = script(1);

    // Per executable: the measured runs and, for the solo minute, the one-second runs to subtract.
    std::vector<std::vector<Run>> main(exes.size()), base(exes.size());
    int serial = 0;
    for (int k = 0; k < runs; ++k)
        for (std::size_t x = 0; x < exes.size(); ++x) {
            auto args = [&](const std::string& s) {
                // A fresh data directory each time: every start is a first start.
                std::vector<std::string> a{"--data-dir", (dir / ("data" + std::to_string(serial++))).string(),
                                           "--seed",     "7",
                                           "--clock",    "2026-12-23T10:00:00Z"};
                if (mode == "start") {
                    a.insert(a.end(), {"--frames", "1"});
                } else {
                    if (mode == "headless") a.push_back("--headless");
                    a.insert(a.end(), {"--script", s});
                }
                return a;
            };
            const fs::path log = dir / ("run" + std::to_string(serial) + ".log");
            main[x].push_back(launch(exes[x], args(longScript), log));
            if (mode != "start") base[x].push_back(launch(exes[x], args(shortScript), log.string() + ".1s"));
        }

    const double frames = 60.0 * (seconds - 1);
    std::printf("%s, %d run%s each, medians\n", mode.c_str(), runs, runs == 1 ? "" : "s");
    for (std::size_t x = 0; x < exes.size(); ++x) {
        const auto& m = main[x];
        const double peak = median(column(m, [](const Run& r) { return r.peakMb; }));
        const double cpu = median(column(m, [](const Run& r) { return r.cpuMs; }));
        const double exit = median(column(m, [](const Run& r) { return r.exitMs; }));
        std::printf("%s\n", exes[x].c_str());
        if (mode == "start") {
            const auto first = column(m, [](const Run& r) { return r.firstFrameMs; });
            const auto [lo, hi] = std::minmax_element(first.begin(), first.end());
            std::printf(
                "  first frame after %.1f ms (min %.1f, max %.1f); exit after %.1f ms; peak RSS %.1f MB; "
                "CPU %.1f ms\n",
                median(first), first.empty() ? 0 : *lo, first.empty() ? 0 : *hi, exit, peak, cpu);
        } else {
            const double cpu1 = median(column(base[x], [](const Run& r) { return r.cpuMs; }));
            std::printf(
                "  %d s solo: peak RSS %.1f MB; CPU %.0f ms in all, %.2f ms per frame over %.0f frames "
                "(start-up taken off); wall %.1f s\n",
                seconds, peak, cpu, (cpu - cpu1) / frames, frames, exit / 1e3);
        }
    }
    bool failed = false;
    for (const auto& list : {main, base})
        for (const auto& runsOf : list)
            for (const Run& r : runsOf) failed = failed || !r.ok;
    // The logs stay for a look when a run failed.
    std::error_code ec;
    if (!failed) fs::remove_all(dir, ec);
    return failed ? 1 : 0;
}
