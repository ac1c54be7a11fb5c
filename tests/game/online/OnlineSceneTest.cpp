// The room scene headless: the real "OnlineScene" over the in-memory services and a scripted room
// service already in a room; other players' objects arrive through it.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/online/OnlineManager.h"
#include "game/online/TarelkaOnlineController.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "game/scenes/onlineScene.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "tests/platform/ScriptedRoom.h"

namespace game {
namespace {

using engine::Vec3;

// Straight up the y axis, 21 units out, which is the radius the flight test measures and well away
// from the own satellite's start at (0, 0, -21). A copy found here therefore took its position
// from the object record, not from a local spawn.
constexpr platform::NetPose kAway{{0.0F, 21.0F, 0.0F}, {0.0F, 0.0F, 0.0F, 1.0F}};

// Owner 0 marks an object of the room itself, and such an object gets an empty nick whatever is
// passed: other(2, kTarelkaTemplate, 0) has no nick, while other(1, kPlayerTemplate, 2) belongs to
// "Bob".
protocol::Object other(std::uint32_t id, const std::string& key, std::int32_t owner,
                       platform::NetValues data = {}, const std::string& nick = "Bob") {
    return protocol::Object{
        id, key, owner, {kAway.position, kAway.rotation}, 0, std::move(data), owner ? nick : ""};
}

// The wire pose and the platform pose are separate types, hence two overloads. Both drop the
// rotation, so comparisons made through them are about position alone.
Vec3 at(const platform::NetPose& p) {
    return Vec3(p.position[0], p.position[1], p.position[2]);
}
Vec3 at(const protocol::Pose& p) {
    return Vec3(p.position[0], p.position[1], p.position[2]);
}

// Each test calls enter() first and open() second, because the scene is meant to find a room
// already joined. The room's clock moves only in step(), open() and frames(), so a message queued
// with room.send() waits for the next of these.
class RoomSceneTest : public ::testing::Test {
protected:
    // The scripted client is set after the in-memory services are installed, so it is the room
    // service the scene finds. The lobby and menu are one-object stubs: tests only need to see
    // which scene became active.
    RoomSceneTest() {
        e.log().setEcho(false);
        services.install(e);
        e.setService<platform::RoomService>(&room.client());
        e.registerScene(kOnlineScene, buildOnlineScene);
        e.registerScene(kOnlineLobbyScene, [](engine::Engine& en) { en.createObject("lobbyStub"); });
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        room.client().setNickname("Ace");
        room.client().setAutomaticallySyncScene(true);
    }

    // In a room before the scene is here: the master, or a newcomer to Bob's room, with these objects.
    void enter(bool master, std::vector<protocol::Object> objects = {}) {
        // This client is player 1 in both cases, so only the master number and Bob's presence
        // differ. The state has to be filled in before createRoom(), since it is what the client
        // finds on joining.
        room.roomState.master = master ? 1 : 2;
        room.roomState.players = master ? std::vector<protocol::Player>{{1, "Ace"}}
                                        : std::vector<protocol::Player>{{2, "Bob"}, {1, "Ace"}};
        room.roomState.objects = std::move(objects);
        platform::RoomClient& c = room.client();
        c.connectUsingSettings();
        // Fifty steps of 0.02 are one simulated second. The cap makes a connection that never
        // comes end in the assertion below instead of an endless loop.
        for (int i = 0; i < 50 && !c.isConnected(); ++i) step();
        c.createRoom({});
        for (int i = 0; i < 50 && !c.inRoom(); ++i) step();
        ASSERT_TRUE(c.inRoom());
    }
    // Before the scene is loaded no engine frame runs, so the client's messages are delivered by
    // hand here.
    void step() {
        room.advance(0.02);
        room.client().deliver();
    }
    // The one frame lets the scene start and send its spawns. Without the extra advance after it,
    // room.all() could be read before those spawns had arrived.
    GameOnlineManager& open() {
        e.loadSceneNow(kOnlineScene);
        frames(1);
        room.advance(0.02);  // what the scene sent reaches the server
        GameOnlineManager* gm = GameOnlineManager::instance(e);
        EXPECT_NE(gm, nullptr);
        return *gm;
    }
    // The network carries what was sent, then a frame runs.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            room.advance(0.02);
            e.frame(0.02f);
        }
    }
    // Counts the spawn requests made on the room's behalf, which is how the saucer is created. A
    // player's own satellite is not counted.
    int roomSpawns() const {
        int n = 0;
        for (const auto& m : room.all<protocol::Instantiate>()) n += m.roomObject ? 1 : 0;
        return n;
    }
    // One counter serves all objects, so every pose sent is numbered above the one before,
    // starting at 1.
    std::uint32_t seq_ = 0;
    void poseOf(std::uint32_t id, const platform::NetPose& p) {
        room.send(protocol::PoseUpdate{id, ++seq_, room.client().serverTime(), {p.position, p.rotation}});
    }
    // Destroyed objects can still be in the engine's list, so they are skipped and the count
    // covers live ones only.
    std::vector<engine::GameObject*> named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (const auto& g : e.objects())
            if (!g->isDestroyed() && g->name == name) out.push_back(g.get());
        return out;
    }
    // Null means no live object carries that network id, which the tests use as proof of a removal
    // or of a refused spawn.
    engine::GameObject* byId(std::uint32_t id) const {
        for (const auto& g : e.objects())
            if (auto* v = g->getComponent<NetView>(); v && !g->isDestroyed() && v->id == id) return g.get();
        return nullptr;
    }
    bool logged(const std::string& line) {
        const auto& r = e.log().recent();
        return std::any_of(r.begin(), r.end(), [&](const std::string& l) { return l.find(line) != l.npos; });
    }

    // Members are destroyed in reverse order, so the engine goes before the services and the room
    // whose pointers it was given. The store reference also needs services to be built first.
    test::ScriptedRoom room{{0.005}};
    platform::Services services;
    platform::SettingsStore& store = services.store();
    engine::Engine e;
};

TEST_F(RoomSceneTest, LoneMasterSpawnsItsSatelliteAndTheSaucerAndFlies) {
    enter(true);
    // Set before open(), because the scene reads it while spawning. The 2 then has to turn up
    // twice: as the only data value sent and as the satellite's tipeApparat.
    store.setInt("tipeSputnik", 2);
    GameOnlineManager& gm = open();

    const auto spawned = room.all<protocol::Instantiate>();
    // The order counts as well as the number: the satellite is requested first and the saucer
    // second, and the checks below index by it.
    ASSERT_EQ(spawned.size(), 2u);
    const protocol::Object& sp = spawned[0].object;
    EXPECT_EQ(sp.templateKey, kPlayerTemplate);
    EXPECT_EQ(sp.owner, room.you);
    EXPECT_EQ(sp.pose, (protocol::Pose{{0, 0, -21}, {0, 0, 0, 1}}));
    EXPECT_EQ(sp.group, 0);
    EXPECT_EQ(sp.data, (platform::NetValues{std::int32_t{2}}));
    const protocol::Object& saucer = spawned[1].object;
    EXPECT_TRUE(spawned[1].roomObject);
    EXPECT_EQ(saucer.templateKey, kTarelkaTemplate);
    EXPECT_EQ(saucer.owner, 0);
    EXPECT_EQ(saucer.pose, (protocol::Pose{{0, -21, 0}, {0, 0, 0, 1}}));
    EXPECT_TRUE(saucer.data.empty());

    // One satellite and one saucer here, wired as the run expects.
    EXPECT_EQ(named(kPlayerTemplate).size(), 1u);
    EXPECT_EQ(named(kTarelkaTemplate).size(), 1u);
    ASSERT_NE(gm.ball, nullptr);
    EXPECT_EQ(gm.listSp, std::vector<engine::GameObject*>{gm.ball});
    EXPECT_EQ(gm.tarelka, byId(saucer.id));
    ASSERT_NE(gm.ballController, nullptr);
    EXPECT_EQ(gm.ballController->dopScriptRackets, gm.tarelka->getComponent<dopOnlineScriptRacket>());
    EXPECT_EQ(gm.ballController->tipeApparat, 2);
    EXPECT_EQ(gm.mainCamJoint->connectedBody, gm.ball);
    EXPECT_EQ(gm.lightJoint->connectedBody, gm.ball);
    EXPECT_TRUE(gm.isStartGame);

    // No tap: it flies on its sphere at once, the camera with it, and its pose goes to the room.
    const Vec3 camFrom = gm.camTransform->position();
    // Fifty frames of 0.02 make one second of flight. The satellite must have gone over 2 units
    // yet still be 21 from the centre, so it moved along the sphere and not off it.
    frames(50);
    const Vec3 p = gm.ball->transform().position();
    EXPECT_GT(glm::length(p - Vec3(0, 0, -21)), 2.0f);
    EXPECT_NEAR(glm::length(p), 21.0f, 0.01f);
    EXPECT_GT(glm::length(gm.camTransform->position() - camFrom), 2.0f);
    ASSERT_TRUE(room.written(sp.id).has_value());
    // The room holds the last pose sent, which trails the live one by the travel since then, hence
    // the wide tolerance.
    EXPECT_NEAR(glm::length(at(*room.written(sp.id)) - p), 0.0f, 0.3f);
    EXPECT_GT(gm.timer, 0.9f);
}

TEST_F(RoomSceneTest, LateJoinerGetsTheOthersAsCopiesAndNeverASaucerOfItsOwn) {
    // Already in the room before the scene was here: the first player's satellite and the saucer.
    enter(false, {other(1, kPlayerTemplate, 2, {std::int32_t{1}}), other(2, kTarelkaTemplate, 0)});
    GameOnlineManager& gm = open();
    frames(1);

    // Bob is master here, so creating the saucer is not this client's business.
    EXPECT_EQ(roomSpawns(), 0);
    EXPECT_EQ(named(kTarelkaTemplate).size(), 1u);
    engine::GameObject* bob = byId(1);
    ASSERT_NE(bob, nullptr);
    // The own satellite leads the list although Bob's was in the room earlier.
    EXPECT_EQ(gm.listSp, (std::vector<engine::GameObject*>{gm.ball, bob}));
    EXPECT_EQ(gm.tarelka, byId(2));
    // The own satellite takes the saucer's launcher on a step after the copy registered.
    EXPECT_EQ(gm.ballController->dopScriptRackets, gm.tarelka->getComponent<dopOnlineScriptRacket>());

    auto* bobSp = bob->getComponent<BallControllerOnline>();
    EXPECT_FALSE(bobSp->isMine());
    EXPECT_EQ(bobSp->tipeApparat, 1);
    EXPECT_EQ(bobSp->Name->text, "Bob");
    // A kinematic body is not moved by forces, so local physics cannot pull the copy away from the
    // poses its owner sends.
    EXPECT_TRUE(bob->getComponent<engine::Rigidbody>()->isKinematic);

    // A copy goes where its owner's pose says, and nowhere by itself.
    frames(20);
    EXPECT_EQ(bob->transform().position(), at(kAway));
    const platform::NetPose moved{{0.0F, 0.0F, 21.0F}, {0.0F, 0.0F, 0.0F, 1.0F}};
    poseOf(1, moved);
    frames(1);
    EXPECT_EQ(bob->transform().position(), at(moved));
    // The pose above came from the room to this client. Nothing may go the other way for an object
    // that another player owns.
    EXPECT_FALSE(room.written(1).has_value());

    // A third player arrives, then leaves.
    room.send(protocol::Spawned{other(3, kPlayerTemplate, 3, {std::int32_t{0}}, "Cy")});
    frames(2);
    ASSERT_NE(byId(3), nullptr);
    EXPECT_EQ(gm.listSp.size(), 3u);
    room.send(protocol::Removed{3});
    frames(2);
    EXPECT_EQ(byId(3), nullptr);
    EXPECT_EQ(gm.listSp, (std::vector<engine::GameObject*>{gm.ball, bob}));
}

TEST_F(RoomSceneTest, ObjectsFromTheWireAreBuiltOnceAndBadOnesDoNotBreakTheScene) {
    // The model number arrives as a string instead of an integer, and the satellite must still be
    // built, with model 0.
    enter(false, {other(1, kPlayerTemplate, 2, {std::string("x")})});
    GameOnlineManager& gm = open();
    // The same object told twice, an unknown template, a model out of range, a broken pose.
    room.send(protocol::Spawned{other(1, kPlayerTemplate, 2)});
    room.send(protocol::Spawned{other(4, "Cheat", 4)});
    room.send(protocol::Spawned{other(5, kPlayerTemplate, 5, {std::int32_t{7}})});
    // A position that is not a number and a rotation of length zero: the whole update is dropped
    // and the satellite stays at kAway, where it was spawned.
    poseOf(5, platform::NetPose{{NAN, 0.0F, 0.0F}, {0.0F, 0.0F, 0.0F, 0.0F}});
    frames(3);
    // The three are the own satellite, object 1 built once, and object 5. Object 4 has no template
    // and adds nothing.
    EXPECT_EQ(named(kPlayerTemplate).size(), 3u);
    EXPECT_EQ(byId(4), nullptr);
    EXPECT_TRUE(logged("no template \"Cheat\""));
    EXPECT_EQ(byId(1)->getComponent<BallControllerOnline>()->tipeApparat, 0);
    EXPECT_EQ(byId(5)->getComponent<BallControllerOnline>()->tipeApparat, 0);
    EXPECT_EQ(byId(5)->transform().position(), at(kAway));
    EXPECT_EQ(gm.listSp.size(), 3u);
    // Removing what is not here is nothing.
    room.send(protocol::Removed{77});
    frames(1);
    EXPECT_EQ(gm.listSp.size(), 3u);
}

TEST_F(RoomSceneTest, ObjectsTheServiceTakesAwayLeaveNothingPointingAtThem) {
    enter(false, {other(2, kTarelkaTemplate, 0), other(1, kPlayerTemplate, 2)});
    GameOnlineManager& gm = open();
    frames(2);
    // These pointers outlive the saucer's removal because only the saucer is destroyed. After the
    // own satellite is removed further down, own is not used again.
    BallControllerOnline* own = gm.ballController;
    auto* bob = byId(1)->getComponent<BallControllerOnline>();
    ASSERT_NE(own->dopScriptRackets, nullptr);
    ASSERT_NE(bob->dopScriptRackets, nullptr);

    // The saucer goes: no satellite keeps its launcher; another one arriving is taken up.
    room.send(protocol::Removed{2});
    frames(2);
    EXPECT_EQ(gm.tarelka, nullptr);
    EXPECT_EQ(own->dopScriptRackets, nullptr);
    EXPECT_EQ(bob->dopScriptRackets, nullptr);
    room.send(protocol::Spawned{other(3, kTarelkaTemplate, 0)});
    // One frame more than for the removal, as satellites take up the launcher on a step after the
    // saucer has registered.
    frames(3);
    EXPECT_EQ(gm.tarelka, byId(3));
    EXPECT_EQ(own->dopScriptRackets, byId(3)->getComponent<dopOnlineScriptRacket>());

    // Even the own satellite, should the service take it: the run goes on without it, and can be left.
    room.send(protocol::Removed{gm.ball->getComponent<NetView>()->id});
    frames(2);
    EXPECT_EQ(gm.ball, nullptr);
    EXPECT_EQ(gm.ballController, nullptr);
    // Leaving has to reach the results panel with both ball and ballController null.
    gm.exiteGame();
    frames(2);
    EXPECT_EQ(gm.tipePanel, GameOnlineManager::kPanelResults);
}

TEST_F(RoomSceneTest, TheNewMasterDrivesTheSaucerItInherited) {
    enter(false, {other(2, kTarelkaTemplate, 0)});
    open();
    engine::GameObject* saucer = byId(2);
    ASSERT_NE(saucer, nullptr);
    // A room object has no owning player, so control of it follows the master, who is still Bob.
    EXPECT_FALSE(saucer->getComponent<TarelkaOnlineController>()->isMine());
    frames(2);
    EXPECT_FALSE(room.written(2).has_value());

    // Bob leaves; the room makes this client master.
    room.send(protocol::PlayerLeft{2});
    room.send(protocol::MasterSwitched{1});
    frames(5);
    EXPECT_TRUE(saucer->getComponent<TarelkaOnlineController>()->isMine());
    // Taking over means the body is handed back to physics, and from then on this client writes
    // the saucer's pose to the room.
    EXPECT_FALSE(saucer->getComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_TRUE(room.written(2).has_value());
}

TEST_F(RoomSceneTest, AMasterThatFindsASaucerInTheRoomSpawnsNoSecond) {
    enter(true, {other(2, kTarelkaTemplate, 0)});
    GameOnlineManager& gm = open();
    frames(1);
    // Being master is not enough to spawn a saucer: the one already in the room is adopted, unlike
    // in the lone master's test, where the room was empty.
    EXPECT_EQ(roomSpawns(), 0);
    EXPECT_EQ(named(kTarelkaTemplate).size(), 1u);
    EXPECT_EQ(gm.tarelka, byId(2));
}

TEST_F(RoomSceneTest, QuittingLeavesTheRoomInSlowMotionThenBackGoesToTheLobby) {
    enter(true);
    GameOnlineManager& gm = open();
    // Empties the sounds queued while the scene started, so the single one counted later belongs
    // to quitting.
    e.audio().takeOneShots();
    // The key is down for one frame and up for the next, so a second call counts as a new press
    // and not as the same one held.
    auto back = [this] {
        e.input().setKey(engine::Key::Back, true);
        frames(1);
        e.input().setKey(engine::Key::Back, false);
        frames(1);
    };
    back();
    frames(1);  // the service's answer
    EXPECT_EQ(room.count<protocol::LeaveRoom>(), 1);
    EXPECT_TRUE(gm.isEndGame);
    EXPECT_EQ(gm.tipePanel, GameOnlineManager::kPanelResults);
    EXPECT_TRUE(engine::Ui::visible(*e.findIncludingInactive("panelResults")));
    EXPECT_TRUE(gm.listSp.empty());
    EXPECT_EQ(e.time().timeScale, 0.1f);
    // The fixed step shrinks with the time scale: 0.002 of slowed time at scale 0.1 is 0.02 of
    // real time, so physics does not turn jerky in slow motion.
    EXPECT_EQ(e.time().fixedDeltaTime, 0.002f);
    EXPECT_EQ(e.audio().takeOneShots().size(), 1u);
    // The same key now means something else: with the run over and the results shown, it leaves
    // for the lobby.
    back();
    EXPECT_EQ(e.activeScene(), kOnlineLobbyScene);
}

TEST_F(RoomSceneTest, PlayersComingAndGoingAreLogged) {
    enter(true);
    open();
    room.send(protocol::PlayerEntered{{2, "Bob"}});
    // The leaving message carries only the number 2, so the name in the second log line has to
    // come from what the client kept of the player's entry.
    room.send(protocol::PlayerLeft{2});
    frames(1);
    EXPECT_TRUE(logged("Player Bob entered room "));
    EXPECT_TRUE(logged("Player Bob left room "));
}

}  // namespace
}  // namespace game
