// Several players, each a game engine of its own with the real lobby and room scenes, meeting through
// one in-process room service: matchmaking into one room, each other's satellites and the saucer as
// copies, and the saucer's hand-over when its master leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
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
#include "game/online/dopOnlineScriptRacket.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/game/online/SimulatedRoomHub.h"

namespace game {
namespace {

struct Player {
    explicit Player(test::SimulatedRoomHub& hub, const std::string& nick) : room(hub.client()) {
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
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& g : e.objects()) n += !g->isDestroyed() && g->name == name ? 1 : 0;
        return n;
    }
    engine::GameObject* saucer() const {
        for (const auto& g : e.objects())
            if (!g->isDestroyed() && g->name == kTarelkaTemplate) return g.get();
        return nullptr;
    }
    // The copy here of the object another client spawned with this id.
    engine::GameObject* byId(std::uint32_t id) const {
        for (const auto& g : e.objects())
            if (auto* v = g->getComponent<NetView>(); v && !g->isDestroyed() && v->id == id) return g.get();
        return nullptr;
    }
    void pressStart() { e.ui().click(*e.findIncludingInactive("butStart")); }

    platform::RoomClient& room;
    platform::Services services;
    engine::Engine e;
};

class RoomPlayersTest : public ::testing::Test {
protected:
    Player& join(const std::string& nick) {
        players.push_back(std::make_unique<Player>(hub, nick));
        Player& p = *players.back();
        until([&p] { return p.room.isConnected(); });
        p.pressStart();
        until([&p] { return p.gm() != nullptr && p.gm()->ball != nullptr; });
        // What the newcomer spawned reaches the others, and theirs reach it.
        frames(5);
        return p;
    }
    // One step on every client, the network carrying what they sent meanwhile.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& p : players) p->e.frame(0.02f);
            hub.advance(0.02);
        }
    }
    // Steps until `done`, at most 10 simulated seconds.
    template <class F>
    void until(F done) {
        for (int i = 0; i < 500 && !done(); ++i) frames(1);
        ASSERT_TRUE(done());
    }

    test::SimulatedRoomHub hub;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(RoomPlayersTest, PlayersMeetInOneRoomAndSeeEachOtherAndTheSaucer) {
    Player& a = join("Ace");
    // Alone: no room to join, so one is made; its creator is master with one satellite and one saucer.
    ASSERT_EQ(a.e.activeScene(), kOnlineScene);
    ASSERT_EQ(hub.core().roomCount(), 1u);
    EXPECT_EQ(a.room.currentRoom()->maxPlayers, 5);
    EXPECT_EQ(a.room.currentRoom()->customProperties, (platform::RoomProperties{{"slojn", 0}}));
    EXPECT_TRUE(a.room.isMasterClient());
    EXPECT_EQ(a.count(kPlayerTemplate), 1);
    EXPECT_EQ(a.count(kTarelkaTemplate), 1);
    ASSERT_NE(a.gm()->ballController, nullptr);
    EXPECT_NE(a.gm()->ballController->dopScriptRackets, nullptr);

    // The second player joins the same room and finds the first's satellite and the saucer as copies.
    Player& b = join("Bob");
    ASSERT_EQ(b.e.activeScene(), kOnlineScene);
    EXPECT_EQ(hub.core().roomCount(), 1u);
    EXPECT_FALSE(b.room.isMasterClient());
    EXPECT_EQ(b.count(kPlayerTemplate), 2);
    EXPECT_EQ(b.count(kTarelkaTemplate), 1);
    const std::uint32_t aceId = a.gm()->ball->getComponent<NetView>()->id;
    engine::GameObject* aceOnB = b.byId(aceId);
    ASSERT_NE(aceOnB, nullptr);
    EXPECT_FALSE(aceOnB->getComponent<BallControllerOnline>()->isMine());
    EXPECT_EQ(aceOnB->getComponent<BallControllerOnline>()->Name->text, "Ace");
    EXPECT_EQ(b.gm()->listSp.size(), 2u);
    EXPECT_EQ(b.gm()->tarelka, b.saucer());
    EXPECT_FALSE(b.saucer()->getComponent<TarelkaOnlineController>()->isMine());
    EXPECT_EQ(b.gm()->ballController->dopScriptRackets, b.saucer()->getComponent<dopOnlineScriptRacket>());
    // And the first player sees the second's.
    frames(2);
    EXPECT_EQ(a.count(kPlayerTemplate), 2);
    EXPECT_EQ(a.gm()->listSp.size(), 2u);

    // Each copy follows its owner.
    frames(30);
    const engine::Vec3 ace = a.gm()->ball->transform().position();
    EXPECT_GT(glm::length(ace - engine::Vec3(0, 0, -21)), 1.0f);
    EXPECT_LT(glm::length(aceOnB->transform().position() - ace), 0.5f);

    // The master leaves: its satellite goes, the saucer stays where it is and the next master drives it.
    const engine::Vec3 saucerAt = b.saucer()->transform().position();
    a.e.input().setKey(engine::Key::Back, true);
    frames(1);
    a.e.input().setKey(engine::Key::Back, false);
    frames(3);
    EXPECT_EQ(a.e.time().timeScale, 0.1f);
    EXPECT_EQ(b.byId(aceId), nullptr);
    EXPECT_EQ(b.gm()->listSp.size(), 1u);
    ASSERT_NE(b.saucer(), nullptr);
    EXPECT_TRUE(b.room.isMasterClient());
    EXPECT_TRUE(b.saucer()->getComponent<TarelkaOnlineController>()->isMine());
    EXPECT_LT(glm::length(b.saucer()->transform().position() - saucerAt), 0.5f);

    // A newcomer now gets the saucer from the room, and no second one is made.
    Player& c = join("Cy");
    EXPECT_EQ(c.count(kTarelkaTemplate), 1);
    EXPECT_EQ(hub.core().rooms()[0].objects.size(), 3u);  // Bob's and Cy's satellites, the saucer
}

TEST_F(RoomPlayersTest, PlayersOfAnotherClassStillMeetThroughTheUnfilteredJoin) {
    Player& a = join("Ace");
    ASSERT_EQ(a.e.activeScene(), kOnlineScene);
    players.push_back(std::make_unique<Player>(hub, "Pro"));
    Player& b = *players.back();
    // Levels summing to 40 on model 0: class 2, where the room is class 0.
    for (const char* key : {"rotateSpeed0", "speed0"}) b.services.store().setInt(key, 19);
    b.services.store().setInt("sheet0", 2);
    until([&b] { return b.room.isConnected(); });
    b.pressStart();
    until([&b] { return b.gm() != nullptr && b.gm()->ball != nullptr; });
    frames(5);
    EXPECT_EQ(b.e.activeScene(), kOnlineScene);
    EXPECT_EQ(hub.core().roomCount(), 1u);
    EXPECT_EQ(b.count(kPlayerTemplate), 2);
}

}  // namespace
}  // namespace game
