// The online lobby headless: the real "LobyScene" over the in-memory services and the real room client
// over a simulated network to a scripted server; stub room and menu scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/SceneNames.h"
#include "game/online/LobyManager.h"
#include "game/scenes/lobyScene.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "platform/SystemServices.h"
#include "protocol/Message.h"
#include "tests/platform/ScriptedRoom.h"

namespace game {
namespace {

using Answer = test::ScriptedRoom::Answer;
using Calls = std::vector<std::string>;

class OnlineLobbyTest : public ::testing::Test {
protected:
    OnlineLobbyTest() {
        e.log().setEcho(false);
        services.install(e);
        e.setService<platform::RoomService>(&client);
        e.registerScene(kOnlineLobbyScene, buildLobyScene);
        e.registerScene(kOnlineScene, [](engine::Engine& en) { en.createObject("roomStub"); });
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
    }

    LobyManager& open() {
        e.loadSceneNow(kOnlineLobbyScene);
        frames(3);
        LobyManager* m = LobyManager::instance(e);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // The network carries what was sent, then a frame runs.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            room.advance(0.05);
            e.frame(0.05f);
        }
    }
    // Frames until the lobby has had its answers and the scene it asked for (if any) is open.
    void settle() {
        for (int i = 0; i < 10 && e.activeScene() == kOnlineLobbyScene; ++i) frames(1);
    }
    // Frames until `done`, at most a simulated second.
    template <class F>
    void until(F done) {
        for (int i = 0; i < 20 && !done(); ++i) frames(1);
        ASSERT_TRUE(done());
    }
    // Connected (and, when asked, in a room of its own) before the lobby opens, as after a run.
    void connectFirst(bool inRoom) {
        client.connectUsingSettings();
        client.setAutomaticallySyncScene(true);
        for (int i = 0; i < 20 && !client.isConnected(); ++i) step();
        if (inRoom) {
            client.createRoom({});
            for (int i = 0; i < 20 && !client.inRoom(); ++i) step();
        }
        room.fromClient.clear();
    }
    void step() {
        room.advance(0.05);
        client.deliver();
    }
    engine::GameObject* obj(const std::string& name) const { return e.findIncludingInactive(name); }
    std::string textOf(const std::string& name) const {
        auto* t = obj(name) ? obj(name)->getComponent<engine::UIText>() : nullptr;
        return t ? t->text : "<no text " + name + ">";
    }
    bool usable() const { return obj("butStart")->getComponent<engine::UIButton>()->interactable; }
    void pressStart() { e.ui().click(*obj("butStart")); }
    int clicks() {
        const auto shots = e.audio().takeOneShots();
        return static_cast<int>(
            std::count_if(shots.begin(), shots.end(), [](const auto& s) { return s.clip == "click"; }));
    }
    // The matchmaking as the server received it.
    Calls matchCalls() const {
        Calls out;
        auto props = [](const protocol::Properties& p) {
            std::string c;
            for (const auto& [k, v] : p) c += " " + k + "=" + std::to_string(v);
            return c;
        };
        for (const auto& m : room.fromClient) {
            if (const auto* j = std::get_if<protocol::JoinRandom>(&m))
                out.push_back(j->filtered ? "joinRandomRoom" + props(j->expected) +
                                                " max=" + std::to_string(j->expectedMaxPlayers)
                                          : "joinRandomRoom");
            if (const auto* c = std::get_if<protocol::CreateRoom>(&m))
                out.push_back("createRoom" + props(c->properties) + " max=" + std::to_string(c->maxPlayers));
            if (const auto* l = std::get_if<protocol::LoadLevel>(&m)) out.push_back("loadLevel " + l->scene);
        }
        return out;
    }
    void levels(int model, int a, int b, int c, int d) {
        store.setInt("tipeSputnik", model);
        const std::string n = std::to_string(model);
        store.setInt("rotateSpeed" + n, a);
        store.setInt("speed" + n, b);
        store.setInt("sheet" + n, c);
        store.setInt("timeBattary" + n, d);
    }

    test::ScriptedRoom room{{0.01}};  // outlives the engine, which unhooks the lobby from it
    platform::RoomClient& client = room.client();
    platform::Services services;
    platform::SettingsStore& store = services.store();
    engine::Engine e;
};

TEST_F(OnlineLobbyTest, ConnectsWithNicknameSyncAndVersionThenEnablesStart) {
    LobyManager& m = open();
    // A fresh nickname, stored and shown, handed to the service before connecting.
    const std::string nick = m.nickname;
    ASSERT_EQ(nick.rfind("Sputnik", 0), 0u);
    const int number = std::stoi(nick.substr(7));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 99999);
    EXPECT_EQ(nick, "Sputnik" + std::to_string(number));
    EXPECT_EQ(store.getString("nickname"), nick);
    EXPECT_EQ(obj("vvod")->getComponent<engine::UIInputField>()->text, nick);
    // The hello carries the nickname and the game version.
    until([&m] { return m.connected; });
    const auto hello = room.all<protocol::Hello>();
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0].nickname, nick);
    EXPECT_EQ(hello[0].gameVersion, "1");
    EXPECT_EQ(client.nickname(), nick);
    EXPECT_EQ(textOf("connect"), "CONNECTED");
    EXPECT_TRUE(usable());

    // A dropped connection: no reconnect of the lobby's own.
    room.drop();
    frames(3);
    EXPECT_EQ(textOf("connect"), "DISABLED");
    EXPECT_FALSE(m.connected);
    EXPECT_FALSE(usable());
    frames(20);
    EXPECT_EQ(room.count<protocol::Hello>(), 1);

    // The same nickname on the next visit.
    e.loadSceneNow(kStartScene);
    open();
    EXPECT_EQ(LobyManager::instance(e)->nickname, nick);
}

TEST_F(OnlineLobbyTest, FreshInstallsAtDifferentMomentsGetDifferentNicknames) {
    // Every fresh install's shared generator starts alike; the names must not.
    std::vector<std::string> names;
    for (int ms : {0, 1, 7, 1000}) {
        // A new set of services on each pass, so no nickname is stored yet and only the clock
        // differs.
        platform::Services fresh;
        fresh.setClock(platform::Services::InMemory{}.clockAt + std::chrono::milliseconds(ms));
        engine::Engine en;
        en.log().setEcho(false);
        fresh.install(en);
        en.registerScene(kOnlineLobbyScene, buildLobyScene);
        en.loadSceneNow(kOnlineLobbyScene);
        en.frame(0.02f);
        names.push_back(LobyManager::instance(en)->nickname);
    }
    // std::unique finds only neighbouring duplicates, hence the sort.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << names[0];
}

TEST_F(OnlineLobbyTest, ReturnFromARunFindsTheServiceConnected) {
    store.setString("nickname", "Ace");
    client.setNickname("Ace");
    connectFirst(false);
    open();
    EXPECT_EQ(textOf("connect"), "CONNECTED");
    EXPECT_TRUE(usable());
    EXPECT_TRUE(room.requests().empty());  // nothing sent: no nickname, no second hello
}

TEST_F(OnlineLobbyTest, StaysDisabledWhenTheConnectionFailsAndStartDoesNothing) {
    room.network().listen(std::string(test::ScriptedRoom::kHost) + ":7777", nullptr);
    LobyManager& m = open();
    frames(3);
    EXPECT_EQ(textOf("connect"), "DISABLED");
    EXPECT_FALSE(usable());
    clicks();
    e.ui().click(*obj("butStart"));
    m.JoinRoom();  // even called directly
    frames(2);
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(matchCalls().empty());
    EXPECT_EQ(textOf("connect"), "DISABLED");
}

TEST_F(OnlineLobbyTest, DifficultyClassHasStrictThresholdsOnTheCurrentModel) {
    struct Case {
        int model, a, b, c, d, slojn;
    };
    // The sums sit on both sides of each limit: 10 is class 0 and 11 class 1, 28 is class 1 and 29
    // class 2, 48 is class 2 and 49 class 3.
    for (const Case& k :
         {Case{2, 10, 0, 0, 0, 0}, Case{2, 5, 6, 0, 0, 1}, Case{1, 19, 9, 0, 0, 1}, Case{1, 19, 10, 0, 0, 2},
          Case{0, 19, 19, 10, 0, 2}, Case{0, 19, 19, 11, 0, 3}, Case{2, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(k.a + k.b + k.c + k.d) + " on model " + std::to_string(k.model));
        // Rewrites all four keys of the model, which also clears the 19 an earlier case may have
        // left there: the model 1 cases put it in speed2, and the last case sets that back to 0.
        levels(k.model, k.a, k.b, k.c, k.d);
        // Another model's levels do not count.
        store.setInt("speed" + std::to_string((k.model + 1) % 3), 19);
        open();
        EXPECT_EQ(LobyManager::instance(e)->getSlojn(), k.slojn);
    }
    EXPECT_EQ(LobyManager::slojnOfSum(10), 0);
    EXPECT_EQ(LobyManager::slojnOfSum(49), 3);
}

// Missing keys have to count as level 0.
TEST_F(OnlineLobbyTest, NoUpgradesStoredIsClassZero) {
    open();
    EXPECT_EQ(LobyManager::instance(e)->getSlojn(), 0);
}

TEST_F(OnlineLobbyTest, FilteredJoinFailsThenAnyRoomIsJoinedWithOneClick) {
    levels(1, 10, 5, 0, 0);  // class 1
    room.joinAnswers = {Answer::Fail, Answer::Succeed};
    open();
    clicks();
    pressStart();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(textOf("connect"), "SEARCH");
    settle();
    // A room someone else made: its master loads the scene for the room, this client only here.
    EXPECT_EQ(matchCalls(), (Calls{"joinRandomRoom slojn=1 max=5", "joinRandomRoom"}));
    EXPECT_EQ(e.activeScene(), kOnlineScene);
}

TEST_F(OnlineLobbyTest, BothJoinsFailSoARoomOfFiveIsCreatedWithTheClass) {
    levels(0, 19, 19, 19, 0);  // 57: class 3
    room.joinAnswers = {Answer::Fail, Answer::Fail};
    LobyManager& m = open();
    pressStart();
    // The answers delivered between frames, so the lobby is still there to ask.
    for (int i = 0; i < 20 && room.count<protocol::CreateRoom>() == 0; ++i) step();
    ASSERT_EQ(room.count<protocol::CreateRoom>(), 1);
    EXPECT_EQ(m.popitka, 2);
    settle();
    room.advance(0.05);  // the scene load the master sent for the room
    EXPECT_EQ(matchCalls(), (Calls{"joinRandomRoom slojn=3 max=5", "joinRandomRoom",
                                   "createRoom slojn=3 max=5", "loadLevel OnlineScene"}));
    EXPECT_TRUE(room.all<protocol::CreateRoom>().at(0).isVisible);
    EXPECT_TRUE(room.all<protocol::CreateRoom>().at(0).isOpen);
    EXPECT_TRUE(client.isMasterClient());
    EXPECT_EQ(e.activeScene(), kOnlineScene);
}

TEST_F(OnlineLobbyTest, AttemptsAreNeverResetSoALaterPressJoinsAnyRoomWithoutAClick) {
    room.joinAnswers = {Answer::Fail, Answer::Silent, Answer::Silent};
    LobyManager& m = open();
    pressStart();
    frames(5);
    clicks();
    // Still searching; the player presses again.
    pressStart();
    frames(5);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(m.popitka, 1);
    EXPECT_EQ(matchCalls(), (Calls{"joinRandomRoom slojn=0 max=5", "joinRandomRoom", "joinRandomRoom"}));
}

TEST_F(OnlineLobbyTest, ADoubleTapWhileSearchingEndsInTheRoomNotInTheMenu) {
    // Two searches at once; answers that come once the first has found a room are stale (the service
    // refuses anything more from a player in a room).
    room.joinAnswers = {Answer::Fail, Answer::Fail, Answer::Fail};
    open();
    e.ui().click(*obj("butStart"));
    pressStart();
    until([this] { return e.activeScene() != kOnlineLobbyScene || textOf("connect") == "ERORE"; });
    EXPECT_EQ(e.activeScene(), kOnlineScene);
    EXPECT_TRUE(client.inRoom());
}

TEST_F(OnlineLobbyTest, FailedCreationShowsErrorAndGoesToTheMenu) {
    room.joinAnswers = {Answer::Fail, Answer::Fail};
    room.createFails = true;
    open();
    pressStart();
    // The answers delivered between frames, before the menu's load takes effect.
    for (int i = 0; i < 20 && textOf("connect") != "ERORE"; ++i) step();
    EXPECT_EQ(textOf("connect"), "ERORE");
    frames(1);
    EXPECT_EQ(e.activeScene(), kStartScene);
}

TEST_F(OnlineLobbyTest, LeftRoomSceneRequestsPlayerCountAndNickname) {
    // Back from a run, still in its room: the room loads its own scene, never another one it names.
    room.playersOnline = 37;
    connectFirst(true);
    open();
    EXPECT_EQ(textOf("countPlaers"), "37+");
    room.send(protocol::PlayerCount{0});
    frames(2);
    EXPECT_EQ(textOf("countPlaers"), "0+");
    room.send(protocol::LoadScene{kStartScene});
    frames(2);
    EXPECT_EQ(e.activeScene(), kOnlineLobbyScene);

    room.send(protocol::LeftRoom{});
    frames(2);
    EXPECT_EQ(textOf("connect"), "TO THE GAME");

    // Taken exactly as typed, stored and handed to the service.
    auto* field = obj("vvod")->getComponent<engine::UIInputField>();
    field->text = "  Ace of Space  ";
    LobyManager::instance(e)->inputNick();
    EXPECT_EQ(store.getString("nickname"), "  Ace of Space  ");
    EXPECT_EQ(client.nickname(), "  Ace of Space  ");
    frames(1);
    ASSERT_FALSE(room.all<protocol::SetNickname>().empty());
    EXPECT_EQ(room.all<protocol::SetNickname>().back().nickname, "  Ace of Space  ");
}

TEST_F(OnlineLobbyTest, BackKeyAndBackButtonClickAndGoToTheMenu) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "key" : "button");
        open();
        clicks();
        if (key) {
            // One frame with the key down and one with it up, so the key is not left held for the
            // next pass.
            e.input().setKey(engine::Key::Back, true);
            frames(1);
            e.input().setKey(engine::Key::Back, false);
            frames(1);
        } else {
            e.ui().click(*obj("butCancel"));
            frames(1);
        }
        EXPECT_EQ(clicks(), 1);
        EXPECT_EQ(e.activeScene(), kStartScene);
    }
}

TEST_F(OnlineLobbyTest, ShowsRussianStatusOnARussianDevice) {
    // Set before open(), because the lobby chooses its texts on loading; with no stored choice the
    // device language decides.
    services.fixedSystem()->language = 1;
    open();
    EXPECT_EQ(textOf("connect"), "ПОДКЛЮЧЕНО");
    EXPECT_EQ(textOf("t_plaing"), "СЕЙЧАС ИГРАЮТ");
}

}  // namespace
}  // namespace game
