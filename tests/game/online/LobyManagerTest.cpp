// The online lobby headless: the real "LobyScene" over the in-memory services and a scripted room
// service; stub room and menu scenes.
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
#include "tests/game/online/FakeRoomService.h"

namespace game {
namespace {

using Answer = test::FakeRoomService::Answer;
using Calls = std::vector<std::string>;

// Runs the real lobby scene against the scripted room service and checks what the player reads,
// what was asked of the service and which scene follows. A test prepares the store and the room
// first, because the lobby reads them as it opens, then calls open() and presses buttons or posts
// callbacks. Stepping frames also delivers queued callbacks, whereas pressStart() delivers by hand
// so that the status can be read before a scene change replaces it. The store, the recorded calls
// and the sounds carry over when a test opens the lobby again.
class OnlineLobbyTest : public ::testing::Test {
protected:
    OnlineLobbyTest() {
        e.log().setEcho(false);
        services.install(e);
        e.setService<platform::RoomService>(&room);
        e.registerScene(kOnlineLobbyScene, buildLobyScene);
        // The tests check only which scene became active, so one object is enough for the room and
        // the menu.
        e.registerScene(kOnlineScene, [](engine::Engine& en) { en.createObject("roomStub"); });
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
    }

    // Three frames let the lobby start, send its connection request and show the answer. The
    // manager belongs to the scene just loaded, so fetch it again after another load.
    LobyManager& open() {
        e.loadSceneNow(kOnlineLobbyScene);
        frames(3);
        LobyManager* m = LobyManager::instance(e);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.05f);
    }
    // Finds inactive objects too; null when there is none of that name.
    engine::GameObject* obj(const std::string& name) const { return e.findIncludingInactive(name); }
    // A missing object or text yields a marker such as "<no text connect>", so a failed comparison
    // names what was absent instead of crashing.
    std::string textOf(const std::string& name) const {
        auto* t = obj(name) ? obj(name)->getComponent<engine::UIText>() : nullptr;
        return t ? t->text : "<no text " + name + ">";
    }
    bool usable() const { return obj("butStart")->getComponent<engine::UIButton>()->interactable; }
    void pressStart() {
        e.ui().click(*obj("butStart"));
        room.deliver();  // the answers, before the frame ends and a scene load takes effect
    }
    // Takes the sounds played so far, so tests also call it and ignore the result, to keep earlier
    // clicks out of the next count.
    int clicks() {
        const auto shots = e.audio().takeOneShots();
        return static_cast<int>(
            std::count_if(shots.begin(), shots.end(), [](const auto& s) { return s.clip == "click"; }));
    }
    // Calls since the connection (the matchmaking).
    Calls matchCalls() const {
        // Keeps entries by prefix, in order, which drops the nickname, version and connection
        // lines. A refused creation would still appear.
        Calls out;
        for (const std::string& c : room.calls)
            if (c.rfind("join", 0) == 0 || c.rfind("create", 0) == 0 || c.rfind("loadLevel", 0) == 0)
                out.push_back(c);
        return out;
    }
    // Selects the model and writes its four levels under keys ending in the model number, for
    // example speed1 for model 1. The difficulty class comes from their sum.
    void levels(int model, int a, int b, int c, int d) {
        store.setInt("tipeSputnik", model);
        const std::string n = std::to_string(model);
        store.setInt("rotateSpeed" + n, a);
        store.setInt("speed" + n, b);
        store.setInt("sheet" + n, c);
        store.setInt("timeBattary" + n, d);
    }

    test::FakeRoomService room;  // outlives the engine, which unhooks the lobby from it
    platform::Services services;
    // Refers into services, so it must be declared after it.
    platform::SettingsStore& store = services.store();
    engine::Engine e;
};

TEST_F(OnlineLobbyTest, ConnectsWithNicknameSyncAndVersionThenEnablesStart) {
    LobyManager& m = open();
    // A fresh nickname, stored and shown, handed to the service before connecting.
    const std::string nick = m.nickname;
    ASSERT_EQ(nick.rfind("Sputnik", 0), 0u);
    // "Sputnik" has seven letters, so the number starts at position 7.
    const int number = std::stoi(nick.substr(7));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 99999);
    // Rebuilding the name from the parsed number rules out leading zeros and trailing characters:
    // "Sputnik007" would come back as "Sputnik7".
    EXPECT_EQ(nick, "Sputnik" + std::to_string(number));
    EXPECT_EQ(store.getString("nickname"), nick);
    EXPECT_EQ(obj("vvod")->getComponent<engine::UIInputField>()->text, nick);
    // Compares the whole list, so an extra request or a different order fails too.
    EXPECT_EQ(room.calls, (Calls{"setNickname " + nick, "setAutomaticallySyncScene on", "setGameVersion 1",
                                 "connectUsingSettings"}));
    EXPECT_TRUE(m.connected);
    EXPECT_EQ(textOf("connect"), "CONNECTED");
    EXPECT_TRUE(usable());

    // A dropped connection: no reconnect of the lobby's own.
    room.connected = false;
    room.post([](platform::RoomListener& l) { l.onDisconnected(); });
    frames(1);
    EXPECT_EQ(textOf("connect"), "DISABLED");
    EXPECT_FALSE(m.connected);
    EXPECT_FALSE(usable());
    // Still the one request made by open().
    EXPECT_EQ(room.count("connectUsingSettings"), 1);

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
    // Set directly, so calls stays empty unless the lobby itself sends something.
    room.connected = true;
    open();
    EXPECT_EQ(textOf("connect"), "CONNECTED");
    EXPECT_TRUE(usable());
    EXPECT_TRUE(room.calls.empty());  // nothing sent: no nickname, no connection
}

TEST_F(OnlineLobbyTest, StaysDisabledWhenTheConnectionFailsAndStartDoesNothing) {
    room.connectSucceeds = false;
    LobyManager& m = open();
    EXPECT_EQ(textOf("connect"), "DISABLED");
    EXPECT_FALSE(usable());
    clicks();
    // The press tries the disabled button, the direct call the method behind it; neither may reach
    // matchmaking.
    e.ui().click(*obj("butStart"));
    m.JoinRoom();  // even called directly
    room.deliver();
    frames(1);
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
    // One click for the press; the fallback join that follows the failure adds none.
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(textOf("connect"), "SEARCH");
    EXPECT_EQ(room.lastExpected, (platform::RoomProperties{{"slojn", 1}}));
    // One deliver() carries the whole chain: the filtered join fails, the unfiltered one succeeds,
    // and joining asks for the level.
    EXPECT_EQ(matchCalls(),
              (Calls{"joinRandomRoom slojn=1 max=5", "joinRandomRoom", "loadLevel OnlineScene"}));
    frames(1);
    EXPECT_EQ(e.activeScene(), kOnlineScene);
}

TEST_F(OnlineLobbyTest, BothJoinsFailSoARoomOfFiveIsCreatedWithTheClass) {
    levels(0, 19, 19, 19, 0);  // 57: class 3
    room.joinAnswers = {Answer::Fail, Answer::Fail};
    LobyManager& m = open();
    pressStart();
    // One for each failed join; at two the lobby creates a room instead of searching on.
    EXPECT_EQ(m.popitka, 2);
    EXPECT_EQ(matchCalls(), (Calls{"joinRandomRoom slojn=3 max=5", "joinRandomRoom",
                                   "createRoom slojn=3 max=5", "loadLevel OnlineScene"}));
    EXPECT_TRUE(room.lastCreate.isVisible);
    EXPECT_TRUE(room.lastCreate.isOpen);
    // The fake grants this through masterOnCreate; a joined room would leave it false.
    EXPECT_TRUE(room.isMasterClient());
    frames(1);
    EXPECT_EQ(e.activeScene(), kOnlineScene);
}

TEST_F(OnlineLobbyTest, AttemptsAreNeverResetSoALaterPressJoinsAnyRoomWithoutAClick) {
    // The first press uses Fail and the first Silent, the second press the last Silent.
    room.joinAnswers = {Answer::Fail, Answer::Silent, Answer::Silent};
    LobyManager& m = open();
    pressStart();
    clicks();
    // Still searching; the player presses again.
    pressStart();
    EXPECT_EQ(clicks(), 0);
    // Still 1 from the first failure, which is why the second press skips the filtered join.
    EXPECT_EQ(m.popitka, 1);
    EXPECT_EQ(matchCalls(), (Calls{"joinRandomRoom slojn=0 max=5", "joinRandomRoom", "joinRandomRoom"}));
}

TEST_F(OnlineLobbyTest, ADoubleTapWhileSearchingEndsInTheRoomNotInTheMenu) {
    // Two searches at once; answers that come once the first has found a room are stale (the service
    // refuses anything more from a player in a room).
    room.joinAnswers = {Answer::Fail, Answer::Fail, Answer::Fail};
    open();
    // Not delivered yet, so the second press comes while the first join is still unanswered.
    e.ui().click(*obj("butStart"));
    pressStart();
    // The prefix would also count "createRoom refused", so 1 means the stale answer did not lead
    // to another creation request.
    EXPECT_EQ(room.count("createRoom"), 1);
    EXPECT_NE(textOf("connect"), "ERORE");
    frames(1);
    EXPECT_EQ(e.activeScene(), kOnlineScene);
}

TEST_F(OnlineLobbyTest, FailedCreationShowsErrorAndGoesToTheMenu) {
    room.joinAnswers = {Answer::Fail, Answer::Fail};
    room.createFails = true;
    open();
    pressStart();
    // Read before the next frame, which replaces the lobby with the menu.
    EXPECT_EQ(textOf("connect"), "ERORE");
    frames(1);
    EXPECT_EQ(e.activeScene(), kStartScene);
}

TEST_F(OnlineLobbyTest, LeftRoomSceneRequestsPlayerCountAndNickname) {
    room.players = 37;
    open();
    EXPECT_EQ(textOf("countPlaers"), "37+");
    // The label follows the service's count from frame to frame, not just on opening.
    room.players = 0;
    frames(1);
    EXPECT_EQ(textOf("countPlaers"), "0+");

    room.post([](platform::RoomListener& l) { l.onLeftRoom(); });
    frames(1);
    EXPECT_EQ(textOf("connect"), "TO THE GAME");

    // The room loads its own scene, never another one it names.
    room.post([](platform::RoomListener& l) { l.onLoadScene(kStartScene); });
    frames(1);
    EXPECT_EQ(e.activeScene(), kOnlineLobbyScene);

    // Taken exactly as typed, stored and handed to the service.
    auto* field = obj("vvod")->getComponent<engine::UIInputField>();
    field->text = "  Ace of Space  ";
    // Called directly, standing in for the end of typing in the field.
    LobyManager::instance(e)->inputNick();
    EXPECT_EQ(store.getString("nickname"), "  Ace of Space  ");
    EXPECT_EQ(room.nick, "  Ace of Space  ");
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
