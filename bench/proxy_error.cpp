// How far another player's satellite is shown from where its owner flew it 100 ms before, for each relay
// tick of the room core and a few lines between the players. Real room clients and the real core on
// a simulated network, in simulated time: five players in a room each fly a curve at the satellite's
// cruising speed and the first shows the other four each 2 ms step; the error is the distance between a
// shown pose and its owner's pose of 100 ms (the interpolation delay) before. Not part of the tests; a minute
// of game time per case, a second or two of wall time in all.
//
//   proxy_error [--ticks MS[,MS...]] [--seconds S]   (defaults: 0,25,40,50 ms, 60 s)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/online/SimulatedRoomHub.h"

namespace {

constexpr double kStep = 0.002;
constexpr int kPlayers = 5;

// A player's flight: a circle at 12 units a second with a weave across it, each player on its own part.
platform::NetPose flight(double t, int player) {
    const double a = 1.2 * t + player;
    const double r = 10 + 2 * std::sin(3 * t);
    return {{static_cast<float>(r * std::cos(a)), 0.0F, static_cast<float>(r * std::sin(a))}, {0, 0, 0, 1}};
}

double distance(const platform::NetPose& p, const platform::NetPose& q) {
    double s = 0;
    for (int i = 0; i < 3; ++i) s += (p.position[i] - q.position[i]) * (p.position[i] - q.position[i]);
    return std::sqrt(s);
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
    bool ok = false;
};

Figures fly(double tick, platform::NetworkConditions line, double seconds) {
    game::test::SimulatedRoomHub hub(line, 7, tick);
    std::vector<platform::RoomClient*> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(&hub.client());
    auto step = [&] {
        for (auto* p : players) p->deliver();
        hub.advance(kStep);
    };
    auto until = [&](auto done) {
        for (int i = 0; i < 5000 && !done(); ++i) step();
        return done();
    };
    // The first makes the room, the others join it one by one, so their sends fall at different phases
    // of the relay tick as in a room of players who came at different times.
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < kPlayers; ++i) {
        auto& p = *players[static_cast<std::size_t>(i)];
        p.setNickname("P" + std::to_string(i));
        p.connectUsingSettings();
        if (!until([&] { return p.isConnected(); })) return {};
        if (i == 0)
            p.createRoom({});
        else
            p.joinRandomRoom();
        if (!until([&] { return p.inRoom(); })) return {};
        for (int k = 0; k < 3 + 4 * i; ++k) step();
        ids.push_back(p.instantiate("Player", flight(hub.now(), i), 0, {}));
    }
    std::vector<double> errors;
    // Three seconds for the shared clock to settle and the first poses to arrive, then the measured span:
    // the first player's view of the four others.
    const double start = hub.now() + 3;
    const double end = start + seconds;
    while (hub.now() < end) {
        for (int i = 0; i < kPlayers; ++i)
            players[static_cast<std::size_t>(i)]->setPose(ids[static_cast<std::size_t>(i)],
                                                          flight(hub.now(), i));
        step();
        if (hub.now() < start) continue;
        for (int i = 1; i < kPlayers; ++i)
            if (auto shown = players[0]->pose(ids[static_cast<std::size_t>(i)]))
                errors.push_back(distance(*shown, flight(hub.now() - 0.1, i)));
    }
    if (errors.empty()) return {};
    return {percentile(errors, 0.5), percentile(errors, 0.99),
            *std::max_element(errors.begin(), errors.end()), true};
}

std::vector<double> parseList(const char* s) {
    std::vector<double> out;
    std::string text(s);
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        out.push_back(std::atof(text.substr(at, comma - at).c_str()));
        at = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<double> ticks{0, 25, 40, 50};
    double seconds = std::getenv("ZORVEX_BENCH_BRIEF") ? 5 : 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--ticks") ticks = parseList(argv[i + 1]);
        if (a == "--seconds") seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 600.0);
    }
    struct Line {
        const char* name;
        platform::NetworkConditions conditions;
    };
    const Line lines[] = {
        {"5+5 ms", {.latency = 0.005, .jitter = 0.005}},
        {"15+10 ms", {.latency = 0.015, .jitter = 0.01}},
        {"30+10 ms", {.latency = 0.03, .jitter = 0.01}},
        {"30+10 ms 3% loss", {.latency = 0.03, .jitter = 0.01, .loss = 0.03}},
        {"60+20 ms", {.latency = 0.06, .jitter = 0.02}},
    };
    std::printf("proxy error, units (satellite at 12 units/s), %.0f s of game time a case\n", seconds);
    std::printf("%-18s %8s %8s %8s %8s\n", "line (one way)", "tick ms", "p50", "p99", "max");
    int failed = 0;
    for (const Line& line : lines)
        for (double tick : ticks) {
            Figures f = fly(tick / 1000, line.conditions, seconds);
            if (!f.ok) {
                std::printf("%-18s %8.0f  no room\n", line.name, tick);
                ++failed;
                continue;
            }
            std::printf("%-18s %8.0f %8.3f %8.3f %8.3f\n", line.name, tick, f.p50, f.p99, f.max);
        }
    return failed ? 1 : 0;
}
