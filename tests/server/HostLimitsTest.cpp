// The host's own limits: peers per address, a budget of bytes beside the one of messages, a look inside
// (withCore) that always runs before it returns, even while the host stops, and its batched reads.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "RawPeer.h"
#include "server/rooms/RoomHost.h"

namespace {

using roomtest::RawPeer;
using server::rooms::RoomHost;
using server::rooms::RoomHostConfig;

std::unique_ptr<RoomHost> started(RoomHostConfig c) {
    auto host = std::make_unique<RoomHost>(std::move(c));
    host->start();
    return host;
}

TEST(HostLimits, OneAddressHoldsAtMostItsShareOfPeers) {
    RoomHostConfig c;
    c.maxPeersPerAddress = 3;
    auto host = started(c);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 5; ++i) peers.push_back(std::make_unique<RawPeer>(host->port()));
    // Every one said hello; the first three are answered, the others were cut off.
    int welcomed = 0, gone = 0;
    for (auto& p : peers) {
        p->send(protocol::Hello{"1", "p", 0});
        if (p->await<protocol::Welcome>(3)) ++welcomed;
        if (p->gone()) ++gone;
    }
    EXPECT_EQ(welcomed, 3);
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(host->refusedPeers(), 2U);
}

TEST(HostLimits, APeerSendingLargeMessagesRunsOutOfBytesBeforeMessages) {
    RoomHostConfig c;
    std::vector<std::string> lines;
    std::mutex linesMutex;
    c.log = [&](const std::string& l) {
        std::lock_guard lock(linesMutex);
        lines.push_back(l);
    };
    auto host = started(c);
    RawPeer sender(host->port()), member(host->port());
    sender.send(protocol::Hello{"1", "big\nsender", 0});
    sender.send(protocol::CreateRoom{true, true, 5, {}});
    ASSERT_TRUE(sender.await<protocol::RoomState>());
    member.send(protocol::Hello{"1", "member", 0});
    member.send(protocol::JoinRandom{});
    ASSERT_TRUE(member.await<protocol::RoomState>());
    // 100 events of 4 KB at once: well inside the message budget, 400 KB against a 64 KB burst.
    protocol::RaiseEvent e{40, protocol::Receivers::Others, true, {}};
    for (int i = 0; i < 7; ++i) e.payload.emplace_back(std::string(500, 'x'));
    for (int i = 0; i < 100; ++i) sender.send(e);
    sender.send(protocol::RaiseEvent{41, protocol::Receivers::Others, true, {}});
    int got = 0;
    bool last = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!last && !sender.gone() && std::chrono::steady_clock::now() < until) {
        sender.drain();  // the sender's acknowledgements keep its reliable window moving
        if (auto ev = member.await<protocol::Event>(0.01)) {
            last = ev->code == 41;
            got += last ? 0 : 1;
        }
    }
    EXPECT_LT(got, 50);
    EXPECT_GT(host->droppedMessages(), 50U);
    host->stop();
    std::lock_guard lock(linesMutex);
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos) << l;
}

TEST(HostLimits, ALookInsideRunsBeforeItReturnsWhileTheHostStops) {
    for (int i = 0; i < 40; ++i) {
        auto host = started({});
        bool ran = false;
        std::thread stopper([&] { host->stop(); });
        host->withCore([&](server::rooms::RoomCore&) { ran = true; });
        EXPECT_TRUE(ran) << "round " << i;
        stopper.join();
        if (!ran) break;
    }
}

}  // namespace

namespace {

// A bare UDP datagram to the host's port, as anyone on the network may send.
void sendDatagram(std::uint16_t port, std::size_t size) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<char> bytes(size, '\x5a');
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(fd);
}

// Datagrams that wait in the socket when a pass begins are read with a few system calls, and every one
// of them still goes through ENet to the core: forty pings sent while the host is busy, forty pongs; a
// datagram larger than any ENet sends and one of garbage among them are dropped without the others.
TEST(HostBatches, DatagramsWaitingInTheSocketAreReadTogetherAndEachIsServed) {
    auto host = started({});
    RawPeer peer(host->port());
    ASSERT_TRUE(peer.connected());
    peer.send(protocol::Hello{"1", "p", 0});
    ASSERT_TRUE(peer.await<protocol::Welcome>());
    server::rooms::DatagramBatch::Counters before, after;
    host->withCore([&](server::rooms::RoomCore&) {
        before = host->datagramCounters();
        for (int i = 0; i < 40; ++i) {
            if (i == 10) sendDatagram(host->port(), 9000);
            if (i == 20) sendDatagram(host->port(), 12);
            peer.send(protocol::Ping{static_cast<double>(i)}, false);
        }
    });
    host->withCore([&](server::rooms::RoomCore&) { after = host->datagramCounters(); });
    EXPECT_GE(after.datagramsIn - before.datagramsIn, 40U);
    EXPECT_LE(after.receiveCalls - before.receiveCalls, 4U);
    std::vector<bool> answered(40, false);
    for (int i = 0; i < 40; ++i) {
        auto pong = peer.await<protocol::Pong>();
        ASSERT_TRUE(pong) << "pong " << i;
        const auto k = static_cast<std::size_t>(pong->clientTime);
        ASSERT_LT(k, answered.size());
        answered[k] = true;
    }
    EXPECT_EQ(std::count(answered.begin(), answered.end(), true), 40);
}

}  // namespace
