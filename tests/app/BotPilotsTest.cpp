// Bot pilots against a player over the real room service on loopback: the player is a game engine with
// the lobby and room scenes stepped here at the real time passing, the pilots fly on their own thread.
// Every wait has a bounded deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/BotPilots.h"
#include "engine/Engine.h"
#include "game/core/SceneNames.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/LobyManager.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/EnetRoomService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "server/rooms/RoomHost.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Player {
    explicit Player(std::uint16_t port) : room(config(port)) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", "Ace");
        e.setService<platform::RoomService>(&room);
        e.registerScene(game::kOnlineLobbyScene, game::buildLobyScene);
        e.registerScene(game::kOnlineScene, game::buildOnlineScene);
        e.registerScene(game::kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
    }
    static platform::EnetRoomServiceConfig config(std::uint16_t port) {
        platform::EnetRoomServiceConfig c;
        c.port = port;
        return c;
    }
    game::GameOnlineManager* gm() const { return game::GameOnlineManager::instance(e); }
    // The other pilots' satellites as they are seen here.
    std::vector<const engine::GameObject*> others() const {
        std::vector<const engine::GameObject*> out;
        for (const auto& g : e.objects()) {
            const auto* b = g->getComponent<game::BallControllerOnline>();
            if (b && !g->isDestroyed() && !b->isMine()) out.push_back(g.get());
        }
        return out;
    }

    platform::EnetRoomService room;  // outlives the engine, which unhooks the scenes from it
    platform::Services services;
    engine::Engine e;
};

class BotPilotsTest : public ::testing::Test {
protected:
    BotPilotsTest() : pilots(app::BotPilotsConfig{}) {
        server::rooms::RoomHostConfig c;
        c.core.botsPerRoom = 2;
        c.core.botDelaySeconds = 0.5;
        c.core.callBot = [this](std::uint64_t t) { pilots.call(t); };
        host = std::make_unique<server::rooms::RoomHost>(c);
        host->start();
        pilots.start(host->port());
        player = std::make_unique<Player>(host->port());
    }
    ~BotPilotsTest() override {
        player.reset();
        host.reset();
    }

    bool runUntil(const std::function<bool()>& done, double seconds = 15.0) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        auto last = Clock::now();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = Clock::now();
            player->e.frame(std::min(std::chrono::duration<float>(now - last).count(), 0.05f));
            last = now;
            if (done()) return true;
        }
        return false;
    }
    bool enterRoom() {
        player->e.loadSceneNow(game::kOnlineLobbyScene);
        if (!runUntil([this] { return player->room.isConnected(); })) return false;
        player->e.ui().click(*player->e.findIncludingInactive("butStart"));
        return runUntil([this] {
            return player->e.activeScene() == game::kOnlineScene && player->gm() && player->gm()->ball;
        });
    }
    std::size_t roomsOnServer() {
        std::size_t n = 0;
        host->withCore([&n](server::rooms::RoomCore& core) { n = core.roomCount(); });
        return n;
    }

    app::BotPilots pilots;  // outlives the host's thread, which calls it
    std::unique_ptr<server::rooms::RoomHost> host;
    std::unique_ptr<Player> player;
};

TEST_F(BotPilotsTest, ALonePlayerGetsTwoFlyingBotsThatNeverTakeTheMastersRoleAndLeaveWithThePlayer) {
    ASSERT_TRUE(enterRoom());
    EXPECT_TRUE(player->room.isMasterClient());
    ASSERT_TRUE(runUntil([this] { return player->others().size() == 2; }));
    const auto info = player->room.currentRoom();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->players.size(), 3U);
    for (const auto& p : info->players) {
        if (p.isLocal) continue;
        EXPECT_EQ(p.nickname.rfind("Sputnik", 0), 0U) << p.nickname;
    }

    // They fly: each copy moves away from where it came in.
    std::vector<engine::Vec3> start;
    for (const auto* o : player->others()) start.push_back(o->transform().position());
    ASSERT_TRUE(runUntil([&] {
        const auto now = player->others();
        if (now.size() != start.size()) return false;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (glm::length(now[i]->transform().position() - start[i]) < 1.0f) return false;
        return true;
    }));
    EXPECT_TRUE(player->room.isMasterClient());
    EXPECT_EQ(pilots.flying(), 2);

    // The player leaves: the bots go too and the room closes.
    player->gm()->exiteGame();
    ASSERT_TRUE(runUntil([&] { return roomsOnServer() == 0 && pilots.flying() == 0; }));
}

TEST_F(BotPilotsTest, TheLobbySwitchTurnsThemOff) {
    // Stored off, as the switch leaves it; the switch itself turns them back on.
    player->services.store().setInt(game::LobyManager::kOnlineBots, 0);
    ASSERT_TRUE(enterRoom());
    // Past the delay with room to spare: still alone.
    runUntil([] { return false; }, 2.0);
    EXPECT_TRUE(player->others().empty());
    EXPECT_EQ(player->room.currentRoom()->players.size(), 1U);
    EXPECT_EQ(pilots.flying(), 0);

    player->gm()->exiteGame();
    player->gm()->RestartGame();
    ASSERT_TRUE(runUntil([this] { return player->e.activeScene() == game::kOnlineLobbyScene; }));
    player->e.ui().click(*player->e.findIncludingInactive("butBots"));
    EXPECT_EQ(player->services.store().getInt(game::LobyManager::kOnlineBots), 1);
    ASSERT_TRUE(runUntil([this] { return player->room.isConnected(); }));
    player->e.ui().click(*player->e.findIncludingInactive("butStart"));
    ASSERT_TRUE(runUntil([this] { return player->others().size() == 2; }));
}

}  // namespace
