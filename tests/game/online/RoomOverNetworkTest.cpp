// Game clients meeting over the real room service: each player a game engine of its own with the real
// lobby and room scenes and an ENet client (the clients sharing one network thread, as the bot pilots
// do), all on one room server on loopback started by the test.
// Frames run at the real time that passes, so the pose replication and its interpolation are the
// real ones; every wait has a bounded deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/SceneNames.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/online/TarelkaOnlineController.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/EnetRoomService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "server/rooms/RoomHost.h"

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

struct NetPlayer {
    NetPlayer(std::uint16_t port, const std::string& nick, std::shared_ptr<platform::EnetNetwork> network)
        : room(config(port), std::move(network)) {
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
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& g : e.objects()) n += !g->isDestroyed() && g->name == name ? 1 : 0;
        return n;
    }
    engine::GameObject* byId(std::uint32_t id) const {
        for (const auto& g : e.objects())
            if (auto* v = g->getComponent<NetView>(); v && !g->isDestroyed() && v->id == id) return g.get();
        return nullptr;
    }
    engine::GameObject* saucer() const {
        for (const auto& g : e.objects())
            if (!g->isDestroyed() && g->name == kTarelkaTemplate) return g.get();
        return nullptr;
    }
    std::uint32_t ballId() const { return gm()->ball->getComponent<NetView>()->id; }

    platform::EnetRoomService room;  // outlives the engine, which unhooks the scenes from it
    platform::Services services;
    engine::Engine e;
};

class RoomOverNetworkTest : public ::testing::Test {
protected:
    RoomOverNetworkTest() { host.start(); }
    ~RoomOverNetworkTest() override { players.clear(); }

    NetPlayer& add(const std::string& nick) {
        players.push_back(std::make_unique<NetPlayer>(host.port(), nick, network));
        return *players.back();
    }
    // Runs every player's frames at the real time passing until `done`; false at the deadline.
    bool runUntil(const std::function<bool()>& done, double seconds = 10.0) {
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
    void runFor(double seconds) {
        runUntil([] { return false; }, seconds);
    }
    // Connected, start pressed, in the room scene with its own satellite.
    bool enter(NetPlayer& p) {
        if (!runUntil([&p] { return p.room.isConnected(); })) return false;
        p.e.ui().click(*p.e.findIncludingInactive("butStart"));
        return runUntil([&p] { return p.inRoomScene(); });
    }

    server::rooms::RoomHost host{server::rooms::RoomHostConfig{}};
    std::shared_ptr<platform::EnetNetwork> network = std::make_shared<platform::EnetNetwork>();
    std::vector<std::unique_ptr<NetPlayer>> players;
};

TEST_F(RoomOverNetworkTest, ACreatorIsMasterAndOthersReceiveItsSatelliteAndTheSaucer) {
    NetPlayer& a = add("Ace");
    ASSERT_TRUE(enter(a));
    // Alone: both joins fail, a room is made, its creator alone and master.
    EXPECT_TRUE(a.room.isMasterClient());
    ASSERT_TRUE(runUntil([&a] { return a.gm()->tarelka != nullptr; }));
    EXPECT_EQ(a.count(kPlayerTemplate), 1);
    EXPECT_EQ(a.count(kTarelkaTemplate), 1);
    const auto info = a.room.currentRoom();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->maxPlayers, 5);
    EXPECT_EQ(info->customProperties, (platform::RoomProperties{{"slojn", 0}}));

    NetPlayer& b = add("Bob");
    ASSERT_TRUE(enter(b));
    EXPECT_FALSE(b.room.isMasterClient());
    const std::uint32_t aceId = a.ballId();
    ASSERT_TRUE(runUntil([&] { return b.byId(aceId) && b.saucer() && b.gm()->listSp.size() == 2; }));
    EXPECT_FALSE(b.byId(aceId)->getComponent<BallControllerOnline>()->isMine());
    EXPECT_EQ(b.byId(aceId)->getComponent<BallControllerOnline>()->Name->text, "Ace");
    EXPECT_EQ(b.count(kTarelkaTemplate), 1);
    EXPECT_EQ(b.gm()->tarelka, b.saucer());
    EXPECT_FALSE(b.saucer()->getComponent<TarelkaOnlineController>()->isMine());
    ASSERT_TRUE(runUntil([&] { return a.gm()->listSp.size() == 2; }));

    // The copy follows its owner, a little behind.
    const std::uint32_t bobId = b.ballId();
    ASSERT_TRUE(runUntil([&] {
        const engine::GameObject* bobOnA = a.byId(bobId);
        return bobOnA && glm::length(bobOnA->transform().position() - engine::Vec3(0, 0, -21)) > 1.0f;
    }));
    EXPECT_LT(glm::length(a.byId(bobId)->transform().position() - b.gm()->ball->transform().position()),
              2.0f);

    // The master leaves: its satellite goes on the other client, the saucer stays and is driven there.
    a.gm()->exiteGame();
    ASSERT_TRUE(runUntil([&] { return b.byId(aceId) == nullptr && b.room.isMasterClient(); }));
    EXPECT_EQ(a.e.time().timeScale, 0.1f);
    EXPECT_EQ(b.gm()->listSp.size(), 1u);
    ASSERT_NE(b.saucer(), nullptr);
    EXPECT_TRUE(runUntil([&] { return b.saucer()->getComponent<TarelkaOnlineController>()->isMine(); }));

    // Back to the lobby: the connection stood through the run, so it is usable at once.
    a.gm()->RestartGame();
    a.e.frame(0.02f);
    a.e.frame(0.02f);
    ASSERT_EQ(a.e.activeScene(), kOnlineLobbyScene);
    EXPECT_EQ(a.e.findIncludingInactive("connect")->getComponent<engine::UIText>()->text, "CONNECTED");
    EXPECT_TRUE(a.e.findIncludingInactive("butStart")->getComponent<engine::UIButton>()->interactable);
}

TEST_F(RoomOverNetworkTest, APlayerOfAnotherClassFindsTheRoomOnTheSecondTry) {
    NetPlayer& a = add("Ace");
    ASSERT_TRUE(enter(a));
    NetPlayer& b = add("Pro");
    // Levels summing to 40 on model 0: class 2, where the room is class 0.
    b.services.store().setInt("rotateSpeed0", 19);
    b.services.store().setInt("speed0", 19);
    b.services.store().setInt("sheet0", 2);
    ASSERT_TRUE(runUntil([&b] { return b.room.isConnected(); }));
    b.e.audio().takeOneShots();
    b.e.ui().click(*b.e.findIncludingInactive("butStart"));
    EXPECT_EQ(b.e.findIncludingInactive("connect")->getComponent<engine::UIText>()->text, "SEARCH");
    ASSERT_TRUE(runUntil([&b] { return b.inRoomScene(); }));
    int clicks = 0;
    for (const auto& shot : b.e.audio().takeOneShots()) clicks += shot.clip == "click" ? 1 : 0;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.room.currentRoom()->name, a.room.currentRoom()->name);
    EXPECT_EQ(b.room.currentRoom()->customProperties, (platform::RoomProperties{{"slojn", 0}}));
}

TEST_F(RoomOverNetworkTest, ADoubleTapOnStartEndsInOneRoomNotInTheMenu) {
    NetPlayer& a = add("Ace");
    ASSERT_TRUE(runUntil([&a] { return a.room.isConnected(); }));
    engine::GameObject& start = *a.e.findIncludingInactive("butStart");
    a.e.ui().click(start);
    a.e.ui().click(start);
    ASSERT_TRUE(runUntil([&a] { return a.inRoomScene(); }));
    runFor(0.5);  // the second search's answers
    EXPECT_EQ(a.e.activeScene(), kOnlineScene);
    EXPECT_TRUE(a.room.inRoom());
    EXPECT_EQ(a.count(kPlayerTemplate), 1);
}

TEST_F(RoomOverNetworkTest, ASatellitesStateStreamReachesItsCopies) {
    NetPlayer& a = add("Ace");
    ASSERT_TRUE(enter(a));
    NetPlayer& b = add("Bob");
    ASSERT_TRUE(enter(b));
    const std::uint32_t aceId = a.ballId();
    ASSERT_TRUE(runUntil([&] { return b.byId(aceId) != nullptr; }));
    BallControllerOnline& ace = *a.gm()->ballController;
    const BallControllerOnline& copy = *b.byId(aceId)->getComponent<BallControllerOnline>();
    ace.addTuning(6);
    // Damage wears off as the owner flies, so it is held up until the copy has seen it: on a loaded
    // machine the stream may take a while.
    ASSERT_TRUE(runUntil([&] {
        ace.damage = 60;
        a.gm()->coinsP = 7;
        // The copy's own step then shows what the stream said.
        return copy.countCoins == 7 && copy.tunTolchok && copy.damage > 40 && copy.tolchok == 1.0f &&
               copy.damagePS->activeSelf();
    }));
    EXPECT_GT(copy.timerBatary, 0.0f);
    EXPECT_FALSE(copy.stop);
}

}  // namespace
}  // namespace game
