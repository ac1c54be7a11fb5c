// The page's own rooms, run natively as the page runs them: the player's game engine and the rooms
// stepped one frame after the other on one thread, in simulated time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/PageRooms.h"
#include "engine/Engine.h"
#include "game/core/SceneNames.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/LobyManager.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace {

// Plays one player against the rooms in a single loop. The engine gets its RoomService from
// rooms.client(), enterRoom() goes through the lobby by a click on its button, and the tests then
// read the other satellites from the engine's own objects. All waiting goes through frames(), so a
// time limit is a number of frames and not a wait in real time.
class PageRoomsTest : public ::testing::Test {
protected:
    PageRoomsTest() : room(rooms.client()) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", "Ace");
        e.setService<platform::RoomService>(room.get());
        e.registerScene(game::kOnlineLobbyScene, game::buildLobyScene);
        e.registerScene(game::kOnlineScene, game::buildOnlineScene);
        e.registerScene(game::kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
    }
    // Runs before the members are destroyed, so the engine no longer holds the service while it is
    // torn down.
    ~PageRoomsTest() override { e.setService<platform::RoomService>(nullptr); }

    // Frames of 1/60 s as the page runs them, at most `seconds` of them.
    bool frames(const std::function<bool()>& done, double seconds) {
        // 5 seconds are 300 frames. The condition is asked after a frame, so one that already
        // holds still costs one.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            rooms.step(1.0 / 60);
            e.frame(1.0f / 60);
            if (done()) return true;
        }
        return false;
    }
    std::vector<const engine::GameObject*> others() const {
        std::vector<const engine::GameObject*> out;
        for (const auto& g : e.objects()) {
            const auto* b = g->getComponent<game::BallControllerOnline>();
            // The pointers don't own their objects, so callers ask again after more frames and
            // don't keep the list.
            if (b && !g->isDestroyed() && !b->isMine()) out.push_back(g.get());
        }
        return out;
    }
    bool enterRoom() {
        e.loadSceneNow(game::kOnlineLobbyScene);
        if (!frames([this] { return room->isConnected(); }, 5)) return false;
        e.ui().click(*e.findIncludingInactive("butStart"));
        // The active scene alone is not enough: the tests begin once the manager has its ball too.
        return frames(
            [this] {
                const auto* gm = game::GameOnlineManager::instance(e);
                return e.activeScene() == game::kOnlineScene && gm && gm->ball;
            },
            5);
    }

    app::PageRooms rooms;
    std::unique_ptr<platform::RoomService> room;  // goes before the rooms, outlives the engine
    platform::Services services;
    engine::Engine e;
};

TEST_F(PageRoomsTest, ALonePlayerIsSeatedWithTwoBotsThatFly) {
    ASSERT_TRUE(enterRoom());
    EXPECT_TRUE(room->isMasterClient());
    ASSERT_TRUE(frames([this] { return others().size() == 2; }, 10));
    ASSERT_EQ(room->currentRoom()->players.size(), 3U);
    EXPECT_EQ(rooms.botsFlying(), 2);
    std::vector<engine::Vec3> start;
    // Positions are copied, to compare with later ones by index.
    for (const auto* o : others()) start.push_back(o->transform().position());
    ASSERT_TRUE(frames(
        [&] {
            const auto now = others();
            // Keeps the index within start if a satellite has gone or come meanwhile.
            if (now.size() != start.size()) return false;
            for (std::size_t i = 0; i < now.size(); ++i)
                if (glm::length(now[i]->transform().position() - start[i]) < 1.0f) return false;
            return true;
        },
        10));
    EXPECT_TRUE(room->isMasterClient());
}

TEST_F(PageRoomsTest, TheLobbySwitchKeepsThePlayerAlone) {
    // Stored before enterRoom() loads the lobby.
    services.store().setInt(game::LobyManager::kOnlineBots, 0);
    ASSERT_TRUE(enterRoom());
    // The condition never holds, so all 300 frames run and the bots get their chance to come.
    frames([] { return false; }, 5);
    EXPECT_TRUE(others().empty());
    EXPECT_EQ(rooms.botsFlying(), 0);
}

}  // namespace
