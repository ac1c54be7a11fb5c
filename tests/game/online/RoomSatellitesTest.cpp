// Two players' satellites meeting in one room, each player a game engine of its own with the real lobby
// and room scenes over one in-process room service: each client decides for its own satellite with the
// damage it holds of the other, and learns the other's fate from its state stream.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Visual.h"
#include "game/core/SceneNames.h"
#include "game/flight/scaleScript.h"
#include "game/flight/udavkaScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/game/online/SimulatedRoomHub.h"

namespace game {
namespace {

struct Client {
    Client(test::SimulatedRoomHub& hub, const std::string& nick, int model = 0) : room(hub.client()) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", nick);
        services.store().setInt("tipeSputnik", model);
        if (model > 0) services.store().setInt("buySputnik" + std::to_string(model), 1);
        e.setService<platform::RoomService>(&room);
        e.registerScene(kOnlineLobbyScene, buildLobyScene);
        e.registerScene(kOnlineScene, buildOnlineScene);
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        e.loadSceneNow(kOnlineLobbyScene);
    }
    GameOnlineManager& gm() const { return *GameOnlineManager::instance(e); }
    BallControllerOnline& own() const { return *gm().ballController; }
    // This client's copy of another client's satellite.
    BallControllerOnline* copyOf(const BallControllerOnline& sp) const {
        for (const auto& g : e.objects())
            if (auto* v = g->getComponent<NetView>(); v && !g->isDestroyed() && v->id == sp.netView->id)
                return g->getComponent<BallControllerOnline>();
        return nullptr;
    }

    platform::RoomClient& room;
    platform::Services services;
    engine::Engine e;
};

class RoomSatellitesTest : public ::testing::Test {
protected:
    Client& join(const std::string& nick, int model = 0) {
        clients.push_back(std::make_unique<Client>(*hub, nick, model));
        Client& c = *clients.back();
        until([&c] { return c.room.isConnected(); });
        c.e.ui().click(*c.e.findIncludingInactive("butStart"));
        until([&c] { return GameOnlineManager::instance(c.e) && c.gm().ballController; });
        // What the newcomer spawned reaches the others, and theirs reach it.
        frames(5);
        return c;
    }
    // One step on every client, the network carrying what they sent meanwhile.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& c : clients) c->e.frame(0.02f);
            hub->advance(0.02);
        }
    }
    // Steps until `done`, at most 10 simulated seconds.
    template <class F>
    void until(F done) {
        for (int i = 0; i < 500 && !done(); ++i) frames(1);
        ASSERT_TRUE(done());
    }

    std::unique_ptr<test::SimulatedRoomHub> hub = std::make_unique<test::SimulatedRoomHub>();
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(RoomSatellitesTest, CollidingSatellitesAreJudgedByTheirDamageOnEachClient) {
    struct Case {
        float aceDamage, bobDamage;
        bool aceOut, bobOut;
    };
    for (const Case c : {Case{0, 0, true, true}, Case{40, 70, false, true}}) {
        SCOPED_TRACE(std::to_string(c.aceDamage) + " against " + std::to_string(c.bobDamage));
        clients.clear();
        hub = std::make_unique<test::SimulatedRoomHub>();
        Client& ace = join("Ace");
        Client& bob = join("Bob");
        ASSERT_NE(ace.copyOf(bob.own()), nullptr);
        ASSERT_NE(bob.copyOf(ace.own()), nullptr);
        // Apart, past the first second, with their damage streamed to each other.
        frames(10);
        ace.own().transform().setPosition(-ace.own().transform().position());
        frames(60);
        ace.own().damage = c.aceDamage;
        bob.own().damage = c.bobDamage;
        frames(8);  // the next stream of each, a step's latency away
        EXPECT_NEAR(bob.copyOf(ace.own())->damage, c.aceDamage, 0.5f);

        // They meet, as each client shows the other: each judges its own satellite.
        const BallControllerOnline& bobOnAce = *ace.copyOf(bob.own());
        const BallControllerOnline& aceOnBob = *bob.copyOf(ace.own());
        ace.own().transform().setPosition(bobOnAce.transform().position());
        ace.own().transform().setRotation(bobOnAce.transform().rotation());
        bob.own().transform().setPosition(aceOnBob.transform().position());
        bob.own().transform().setRotation(aceOnBob.transform().rotation());
        frames(3);
        EXPECT_EQ(ace.own().stop, c.aceOut);
        EXPECT_EQ(bob.own().stop, c.bobOut);
        if (!c.aceOut) {
            EXPECT_NEAR(ace.own().damage, 40 + (100 - 70), 1.0f);
        }
        // Each client learns the other's fate from its stream, and takes it out of play.
        frames(30);
        EXPECT_EQ(bob.copyOf(ace.own())->stop, c.aceOut);
        EXPECT_EQ(ace.copyOf(bob.own())->stop, c.bobOut);
        EXPECT_EQ(ace.gm().listSp.size(), std::size_t{2} - c.aceOut - c.bobOut);
        EXPECT_EQ(bob.gm().listSp.size(), std::size_t{2} - c.aceOut - c.bobOut);
    }
}

// A satellite is one body in a collision whatever its colliders: Sputnik 2's hull and both wings meeting
// the other satellite in one pass take the collision damage once.
TEST_F(RoomSatellitesTest, ACollisionCountsOnceAPassWhateverTheModelsColliders) {
    struct Case {
        int aceModel;
        float aceDamage, bobDamage, aceAfter;
    };
    for (const Case c : {Case{1, 40, 70, 70}, Case{1, 0, 99, 1}, Case{2, 40, 70, 70}, Case{0, 40, 70, 70}}) {
        SCOPED_TRACE("model " + std::to_string(c.aceModel) + ", " + std::to_string(c.aceDamage) +
                     " against " + std::to_string(c.bobDamage));
        clients.clear();
        hub = std::make_unique<test::SimulatedRoomHub>();
        Client& ace = join("Ace", c.aceModel);
        Client& bob = join("Bob");
        ASSERT_EQ(ace.own().tipeApparat, c.aceModel);
        frames(10);
        ace.own().transform().setPosition(-ace.own().transform().position());
        frames(60);
        ace.own().damage = c.aceDamage;
        bob.own().damage = c.bobDamage;
        // Bob's damage reaches Ace's copy of him with his stream.
        until([&] { return std::abs(ace.copyOf(bob.own())->damage - bob.own().damage) < 0.5f; });
        ace.own().damage = c.aceDamage;
        // Ace brushes past Bob, as Ace's client shows him: a few steps through him, then away.
        const BallControllerOnline& bobOnAce = *ace.copyOf(bob.own());
        ace.own().transform().setRotation(bobOnAce.transform().rotation());
        const engine::Vec3 at = bobOnAce.transform().position();
        const engine::Vec3 side = bobOnAce.transform().right();
        for (int i = -3; i <= 3; ++i) {
            ace.own().transform().setPosition(at + side * (0.3f * static_cast<float>(i)));
            frames(1);
        }
        EXPECT_FALSE(ace.own().stop);
        EXPECT_NEAR(ace.own().damage, c.aceAfter, 0.5f);
    }
}

TEST_F(RoomSatellitesTest, EveryCopyLaysItsOwnNooseAndOnlyTheOwnerCopyHasPointers) {
    Client& ace = join("Ace");
    Client& bob = join("Bob");
    frames(2);  // Bob's satellite reaches Ace
    BallControllerOnline& own = ace.own();
    BallControllerOnline& proxy = *ace.copyOf(bob.own());
    for (BallControllerOnline* sp : {&own, &proxy}) {
        ASSERT_NE(sp->udavkaEffect, nullptr);
        EXPECT_EQ(sp->udavkaEffect->sputnik, &sp->gameObject());
        EXPECT_NE(sp->cvR[0], nullptr);
        EXPECT_NE(sp->forCoins[0], nullptr);
    }
    EXPECT_NE(own.udavkaEffect, proxy.udavkaEffect);
    EXPECT_NE(own.cube[11], nullptr);
    EXPECT_NE(own.v[19], nullptr);
    EXPECT_EQ(proxy.cube[0], nullptr);
    // A loop the owner copy lays is marked as its own.
    frames(60);
    ASSERT_TRUE(own.addTuning(8));
    frames(10);
    const auto* loop = own.udavkaEffect->g[0]->getComponent<scaleScript>();
    EXPECT_TRUE(loop->activate);
    EXPECT_EQ(loop->id, own.getId());
    EXPECT_EQ(own.damage, 0.0f);
}

// A player leaves while its copy here lays the noose and shows its name: the copy goes with its label and
// effects, and what it laid behind it stops following a satellite that is no longer there.
TEST_F(RoomSatellitesTest, ALeaversCopyGoesWithItsLabelAndNooseWhileTheNooseIsLaying) {
    Client& ace = join("Ace");
    Client& bob = join("Bob");
    frames(60);
    ASSERT_TRUE(bob.own().addTuning(8));
    frames(10);
    BallControllerOnline* proxy = ace.copyOf(bob.own());
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(proxy->udavkaEffect, nullptr);
    ASSERT_TRUE(proxy->udavkaEffect->isStart);
    ASSERT_NE(proxy->nameObgect, nullptr);
    const std::uint64_t copyId = proxy->gameObject().instanceId();
    const std::uint64_t labelId = proxy->nameObgect->instanceId();
    const std::uint64_t nooseId = proxy->udavkaEffect->gameObject().instanceId();

    bob.room.leaveRoom();
    // Loops go on being laid every 0.1 s wherever the noose still follows something.
    frames(30);
    for (const auto& g : ace.e.objects()) {
        const std::uint64_t id = g->instanceId();
        EXPECT_TRUE(id != copyId && id != labelId && id != nooseId) << g->name << " outlived the copy";
        (void)g->transform().position();
    }
    EXPECT_EQ(ace.gm().listSp.size(), 1u);
}

}  // namespace
}  // namespace game
