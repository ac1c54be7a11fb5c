// The room's shared world on a bad line: game clients with the real lobby and room scenes, each the real
// room client on a simulated network that delays, jitters, loses and duplicates datagrams, meeting in
// the real room core, all in simulated time: the same seed gives the same run, however loaded the
// machine. Every wait is bounded in simulated seconds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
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
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/game/online/SimulatedRoomHub.h"

namespace game {
namespace {

struct NetPlayer {
    NetPlayer(test::SimulatedRoomHub& hub, const std::string& nick) : room(hub.client()) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", nick);
        e.setService<platform::RoomService>(&room);
        e.registerScene(kOnlineLobbyScene, buildLobyScene);
        e.registerScene(kOnlineScene, buildOnlineScene);
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        e.loadSceneNow(kOnlineLobbyScene);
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

    platform::RoomClient& room;  // the hub's: it outlives the engine, which unhooks the scenes from it
    platform::Services services;
    engine::Engine e;
};

class RoomWorldOverNetworkTest : public ::testing::Test {
protected:
    // A line of 100 ms each way with 20 ms of jitter, 5 % lost and 1 % twice.
    RoomWorldOverNetworkTest() : hub({.latency = 0.1, .jitter = 0.02, .loss = 0.05, .duplicate = 0.01}, 7) {}
    ~RoomWorldOverNetworkTest() override { players.clear(); }

    NetPlayer& add(const std::string& nick) {
        players.push_back(std::make_unique<NetPlayer>(hub, nick));
        return *players.back();
    }
    // Frames of 20 ms on every client, the network moving with them, until `done` or `seconds` pass.
    bool runUntil(const std::function<bool()>& done, double seconds = 15.0) {
        for (double t = 0; t < seconds; t += 0.02) {
            for (auto& p : players) p->e.frame(0.02f);
            hub.advance(0.02);
            if (done()) return true;
        }
        return false;
    }
    bool enter(NetPlayer& p) {
        if (!runUntil([&p] { return p.room.isConnected(); })) return false;
        p.e.ui().click(*p.e.findIncludingInactive("butStart"));
        return runUntil([&p] { return p.inRoomScene(); });
    }

    test::SimulatedRoomHub hub;
    std::vector<std::unique_ptr<NetPlayer>> players;
};

TEST_F(RoomWorldOverNetworkTest, TheMasterLeavesOnALossySlowLineAndTheWorldGoesOn) {
    NetPlayer& a = add("Ace");
    ASSERT_TRUE(enter(a));
    NetPlayer& b = add("Bob");
    ASSERT_TRUE(enter(b));
    NetPlayer& c = add("Cy");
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
    EXPECT_GT(hub.network().counts().lost, 0U);
    EXPECT_GT(hub.network().counts().duplicated, 0U);
}

}  // namespace
}  // namespace game
