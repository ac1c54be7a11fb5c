// The room's shared world over the real room service on a bad line: game clients with the real lobby
// and room scenes, each an ENet client through a relay that delays, jitters, loses and duplicates
// packets, on one room server on loopback started by the test. Frames run at the real time that
// passes; every wait has a bounded deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/SceneNames.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/TarelkaOnlineController.h"
#include "game/online/dopOnlineScript.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "game/online/tunOnlineScript.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/EnetRoomService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "server/rooms/RoomHost.h"
#include "server/rooms/testing/ImpairmentRelay.h"

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

struct NetPlayer {
    NetPlayer(std::uint16_t port, const std::string& nick) : room(config(port)) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", nick);
        e.setService<platform::RoomService>(&room);
        e.registerScene(kOnlineLobbyScene, buildLobyScene);
        e.registerScene(kOnlineScene, buildOnlineScene);
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        e.loadSceneNow(kOnlineLobbyScene);
    }
    static platform::EnetRoomServiceConfig config(std::uint16_t port) {
        platform::EnetRoomServiceConfig c;
        c.port = port;
        return c;
    }
    GameOnlineManager* gm() const { return GameOnlineManager::instance(e); }
    bool inRoomScene() const { return e.activeScene() == kOnlineScene && gm() && gm()->ball; }
    engine::GameObject* saucer() const {
        for (const auto& g : e.objects())
            if (!g->isDestroyed() && g->name == kTarelkaTemplate) return g.get();
        return nullptr;
    }
    bool drivesSaucer() const {
        const engine::GameObject* s = saucer();
        return s && s->getComponent<TarelkaOnlineController>()->isMine();
    }
    const dopOnlineScript& stations() const {
        return *e.findIncludingInactive("vishkaManager")->getComponent<dopOnlineScript>();
    }
    const dopOnlineScriptRacket& launcher() const { return *saucer()->getComponent<dopOnlineScriptRacket>(); }
    tunOnlineScript& pickUps() const {
        return *e.findIncludingInactive("tuningManager")->getComponent<tunOnlineScript>();
    }
    std::set<int> lit() const {
        std::set<int> out;
        const dopOnlineScript& s = stations();
        for (int i = 0; i < s.totalCount; ++i)
            if (s.sost[static_cast<std::size_t>(i)] == 1) out.insert(s.position[static_cast<std::size_t>(i)]);
        return out;
    }

    platform::EnetRoomService room;  // outlives the engine, which unhooks the scenes from it
    platform::Services services;
    engine::Engine e;
};

class RoomWorldOverNetworkTest : public ::testing::Test {
protected:
    RoomWorldOverNetworkTest() { host.start(); }
    ~RoomWorldOverNetworkTest() override { players.clear(); }

    NetPlayer& add(std::uint16_t port, const std::string& nick) {
        players.push_back(std::make_unique<NetPlayer>(port, nick));
        return *players.back();
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 15.0) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        auto last = Clock::now();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = Clock::now();
            const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.05f);
            last = now;
            for (auto& p : players) p->e.frame(dt);
            if (done()) return true;
        }
        return false;
    }
    bool enter(NetPlayer& p) {
        if (!runUntil([&p] { return p.room.isConnected(); })) return false;
        p.e.ui().click(*p.e.findIncludingInactive("butStart"));
        return runUntil([&p] { return p.inRoomScene(); });
    }

    server::rooms::RoomHost host{server::rooms::RoomHostConfig{}};
    std::vector<std::unique_ptr<NetPlayer>> players;
};

TEST_F(RoomWorldOverNetworkTest, TheMasterLeavesOnALossySlowLineAndTheWorldGoesOn) {
    server::rooms::ImpairmentRelay relay(
        host.port(), {.latency = 0.1, .jitter = 0.02, .loss = 0.05, .duplicate = 0.01}, 7);
    NetPlayer& a = add(relay.port(), "Ace");
    ASSERT_TRUE(enter(a));
    NetPlayer& b = add(relay.port(), "Bob");
    ASSERT_TRUE(enter(b));
    NetPlayer& c = add(relay.port(), "Cy");
    ASSERT_TRUE(enter(c));
    ASSERT_TRUE(a.room.isMasterClient());
    // The master's stations reach both others.
    ASSERT_TRUE(runUntil([&] { return !b.lit().empty() && !c.lit().empty(); }));

    a.gm()->exiteGame();
    ASSERT_TRUE(runUntil([&] { return b.room.isMasterClient() && b.drivesSaucer(); }));
    const double handOver = c.stations().lastTickTime;
    const double pickUpsAt = c.pickUps().lastTickTime;
    const engine::Vec3 saucerAt = b.saucer()->transform().position();

    // The new master's stations keep coming on the remaining client, the same ones it lit itself.
    ASSERT_TRUE(runUntil([&] {
        const std::set<int> onC = c.lit();
        if (onC.empty() || c.stations().lastTickTime < handOver + 2.0) return false;
        const std::set<int> onB = b.lit();
        for (int row : onC)
            if (!onB.count(row)) return false;
        return true;
    }));
    // Pick-ups too, once one is taken in and put out again; the saucer moves on under its new driver.
    ASSERT_TRUE(runUntil(
        [&] {
            return glm::length(c.saucer()->transform().position() - saucerAt) > 1.0f &&
                   c.pickUps().sost[0] == 1 && c.pickUps().sost[1] == 1;
        },
        10));
    EXPECT_GT(glm::length(b.saucer()->transform().position() - saucerAt), 1.0f);
    // The new master keeps the pick-ups' rhythm: a free one is put out at its next tick, seen by the other.
    b.pickUps().g[0]->setActive(false);  // taken on the new master
    ASSERT_TRUE(runUntil([&] { return c.pickUps().lastTickTime > pickUpsAt; }, 10));
    EXPECT_TRUE(runUntil([&] { return c.pickUps().position[0] == b.pickUps().position[0]; }, 5));
    // The new master's launches come back to it and reach the other: both fly their copies.
    EXPECT_TRUE(runUntil([&] { return b.launcher().inFlight() > 0 && c.launcher().inFlight() > 0; }, 5));
    EXPECT_GT(relay.dropped(), 0U);
}

}  // namespace
}  // namespace game
