// The simulated network: reliable datagrams all arrive, in order, however bad the line; unreliable ones
// are lost, doubled and overtaken as told; the same seed gives the same traffic; a cut link is noticed
// at both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/SimulatedNetwork.h"

namespace platform {
namespace {

struct Log : SimulatedNetwork::Server {
    std::vector<std::string> lines;
    void connected(SimulatedNetwork::PeerId p) override { lines.push_back("up " + std::to_string(p)); }
    void disconnected(SimulatedNetwork::PeerId p) override { lines.push_back("down " + std::to_string(p)); }
    void received(SimulatedNetwork::PeerId, std::span<const std::uint8_t> b) override {
        lines.push_back((b[0] ? "R" : "U") + std::to_string(b[1]));
    }
};

// A client sending 100 reliable and 100 unreliable datagrams over a bad line; what the server saw.
std::vector<std::string> traffic(std::uint64_t seed) {
    SimulatedNetwork net({.latency = 0.05, .jitter = 0.05, .loss = 0.3, .duplicate = 0.2, .reorder = 0.2},
                         seed);
    Log server;
    net.listen("h:1", &server);
    auto t = net.transport();
    t->connect("h", 1);
    net.advance(1.0);
    for (std::uint8_t i = 0; i < 100; ++i) {
        t->send({1, i}, true);
        t->send({0, i}, false);
        net.advance(0.01);
    }
    net.advance(10.0);
    return server.lines;
}

TEST(SimulatedNetwork, ReliableArrivesInOrderUnreliableAsTheLineSaysTheSameSeedTheSameRun) {
    const auto lines = traffic(3);
    std::vector<int> reliable, unreliable;
    for (const auto& l : lines) {
        if (l[0] == 'R') reliable.push_back(std::stoi(l.substr(1)));
        if (l[0] == 'U') unreliable.push_back(std::stoi(l.substr(1)));
    }
    std::vector<int> all(100);
    for (int i = 0; i < 100; ++i) all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(reliable, all);
    // Some lost, some twice, some overtaken.
    std::vector<int> distinct = unreliable;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_LT(distinct.size(), 90u);
    EXPECT_GT(distinct.size(), 50u);
    EXPECT_GT(unreliable.size(), distinct.size());
    EXPECT_FALSE(std::is_sorted(unreliable.begin(), unreliable.end()));

    EXPECT_EQ(traffic(3), lines);
    EXPECT_NE(traffic(4), lines);
}

TEST(SimulatedNetwork, ACutLinkIsNoticedAtBothEndsAndNobodyAnswersWhereNoServerListens) {
    SimulatedNetwork net;
    Log server;
    net.listen("h:1", &server);
    auto t = net.transport();
    t->connect("h", 1);
    net.advance(0.1);
    std::vector<RoomTransport::Arrival> got;
    t->take(got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, RoomTransport::Arrival::Kind::Up);
    net.cut(net.peers().at(0), 0.5);
    t->send({1, 7}, true);  // into the void
    net.advance(1.0);
    got.clear();
    t->take(got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, RoomTransport::Arrival::Kind::Down);
    EXPECT_NEAR(got[0].time, 0.6, 1e-9);
    EXPECT_EQ(server.lines, (std::vector<std::string>{"up 1", "down 1"}));

    t->connect("elsewhere", 2);
    net.advance(1.0);
    got.clear();
    t->take(got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, RoomTransport::Arrival::Kind::Down);
}

}  // namespace
}  // namespace platform
