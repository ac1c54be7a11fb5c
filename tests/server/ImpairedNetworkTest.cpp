// The room service through a relay that makes the network worse: a connection that drops and comes back
// to its seat (or comes back too late), and events, clock and poses on a lossy, slow, jittery line.
#include <gtest/gtest.h>

#include <cmath>

#include "RoomFixture.h"
#include "server/rooms/testing/ImpairmentRelay.h"

namespace {

using namespace roomtest;
using platform::NetPose;
using server::rooms::Impairment;
using server::rooms::ImpairmentRelay;

// Timeouts of a second, so a lost connection is noticed quickly.
class Impaired : public RoomFixture {
protected:
    Impaired() : RoomFixture(1000) {}
    int held() {
        int n = 0;
        host_->withCore([&n](server::rooms::RoomCore& c) { n = c.heldSeats(); });
        return n;
    }
    Client& through(ImpairmentRelay& relay, const std::string& nickname) {
        Client& c = add(nickname, relay.port(), 1000);
        EXPECT_TRUE(pump([&c] { return c.rec.connectedToMaster > 0; }, 30)) << nickname << " did not connect";
        return c;
    }
};

TEST_F(Impaired, DroppedForTenSecondsTheSameSatelliteComesBackForThirtyItIsGoneEverywhere) {
    Client& a = creator("a", 0);
    ImpairmentRelay relay(host_->port(), {}, 1);
    Client& b = through(relay, "b");
    b.service.joinRandomRoom();
    ASSERT_TRUE(pump([&] { return b.rec.joined == 1; }));
    std::uint32_t satellite = b.service.instantiate("Sputnik", {}, 0, {std::int32_t{1}});
    ASSERT_TRUE(pump([&] { return a.rec.spawned.size() == 1; }));

    relay.set({.blocked = true});
    ASSERT_TRUE(pump([&] { return held() == 1; }, 30));
    advanceServerClock(10);
    relay.set({});
    ASSERT_TRUE(pump([&] { return held() == 0; }, 30)) << "b did not come back";
    pumpFor(0.2);
    EXPECT_TRUE(b.service.inRoom());
    EXPECT_EQ(b.rec.left, 0);
    EXPECT_EQ(b.rec.joined, 1);
    EXPECT_EQ(b.service.localPlayer()->actor, 2);
    ASSERT_EQ(b.service.objects().size(), 1U);
    EXPECT_EQ(b.service.objects()[0].id, satellite);
    EXPECT_TRUE(a.rec.leftPlayers.empty());
    EXPECT_TRUE(a.rec.removed.empty());
    // And it still drives its satellite.
    b.service.writeStream(satellite, {std::int32_t{5}});
    ASSERT_TRUE(pump([&] { return !a.rec.streams.empty(); }));

    relay.set({.blocked = true});
    ASSERT_TRUE(pump([&] { return held() == 1; }, 30));
    advanceServerClock(30);
    ASSERT_TRUE(pump([&] { return a.rec.leftPlayers.size() == 1 && a.rec.removed.size() == 1; }));
    EXPECT_EQ(a.rec.removed[0], satellite);
    EXPECT_TRUE(a.service.objects().empty());
    relay.set({});
    ASSERT_TRUE(pump([&] { return b.rec.left == 1; }, 30)) << "b was not told its seat is gone";
    EXPECT_FALSE(b.service.inRoom());
    EXPECT_TRUE(b.service.isConnected());
}

// The usual timeouts: a line this bad is slow, not gone.
class Lossy : public RoomFixture {
protected:
    Client& through(ImpairmentRelay& relay, const std::string& nickname) {
        Client& c = add(nickname, relay.port());
        EXPECT_TRUE(pump([&c] { return c.rec.connectedToMaster > 0; }, 30)) << nickname << " did not connect";
        return c;
    }
};

TEST_F(Lossy, EventsArriveOnceInOrderAndPosesSettleOnASlowJitteryLineThatLosesPackets) {
    ImpairmentRelay relay(host_->port(), {.latency = 0.1, .jitter = 0.02, .loss = 0.05, .duplicate = 0.01},
                          42);
    Client& a = through(relay, "a");
    platform::RoomOptions options;
    a.service.createRoom(options);
    ASSERT_TRUE(pump([&] { return a.rec.joined == 1; }));
    Client& b = through(relay, "b");
    b.service.joinRandomRoom();
    ASSERT_TRUE(pump([&] { return b.rec.joined == 1; }));
    std::uint32_t id = a.service.instantiate("Sputnik", {}, 0, {std::int32_t{0}});
    ASSERT_TRUE(pump([&] { return b.rec.spawned.size() == 1; }));

    // Events at 20 Hz while the satellite flies; how closely the copy and the clock follow on such a line
    // is the room soak's figure. What must hold on any machine: every event once, in order, and the
    // copy at rest where the owner stopped.
    auto at = [](double t) {
        double angle = t * 5.0 / 21.0;
        return NetPose{
            {static_cast<float>(21 * std::sin(angle)), 0, static_cast<float>(-21 * std::cos(angle))},
            {0, 0, 0, 1}};
    };
    const int kEvents = 60;
    int sent = 0;
    double nextEvent = 0;
    ASSERT_TRUE(pump(
        [&] {
            double t = a.service.serverTime();
            a.service.setPose(id, at(t));
            if (sent < kEvents && t >= nextEvent) {
                a.service.raiseEvent(12, {std::int32_t{sent++}}, platform::EventReceivers::Others, true);
                nextEvent = t + 0.05;
            }
            return sent == kEvents && static_cast<int>(b.rec.events.size()) >= kEvents;
        },
        30));
    const NetPose last = at(a.service.serverTime());
    ASSERT_TRUE(pump(
        [&] {
            a.service.setPose(id, last);
            auto p = b.service.pose(id);
            return p &&
                   std::hypot(p->position[0] - last.position[0], p->position[2] - last.position[2]) < 1e-3;
        },
        30));
    ASSERT_EQ(b.rec.events.size(), static_cast<std::size_t>(kEvents)) << "each event once";
    for (int i = 0; i < kEvents; ++i)
        EXPECT_EQ(b.rec.events[i].payload, (platform::NetValues{std::int32_t{i}}));
    EXPECT_GT(relay.dropped(), 0U);
    for (Client* c : {&a, &b}) EXPECT_LT(std::abs(c->service.serverTime() - serverClock()), 0.5);
}

}  // namespace
