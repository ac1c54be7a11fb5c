// The room's run and its board, headless: the real "OnlineScene" over the in-memory services (instant
// adverts behind the loading object, memory analytics) and the real room client over a simulated network,
// already in a room of a scripted server.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/automation/Autopilot.h"
#include "game/core/SceneNames.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/online/OnlineManager.h"
#include "game/online/topScript.h"
#include "game/scenes/onlineScene.h"
#include "platform/MemoryAnalytics.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SimulatedAdService.h"
#include "tests/platform/ScriptedRoom.h"

namespace game {
namespace {

using engine::Vec3;

// The pose given to the other players' satellites when they arrive; the last four numbers are the
// identity rotation.
constexpr platform::NetPose kAway{{0.0F, 21.0F, 0.0F}, {0.0F, 0.0F, 0.0F, 1.0F}};

// Builds the object the scripted server announces for someone else's satellite. The id is what
// copyOf later looks for, the owner must differ from this client's own number, and the nick is
// what the board shows.
protocol::Object player(std::uint32_t id, std::int32_t owner, const std::string& nick) {
    return protocol::Object{id, kPlayerTemplate,   owner, {kAway.position, kAway.rotation},
                            0,  {std::int32_t{0}}, nick};
}

// The adverts have to be set up before the services are built, because the fixture binds a
// reference to services.ads() while its members are constructed.
platform::Services::InMemory withAds() {
    platform::Services::InMemory setup;
    setup.ads = platform::Services::instantAds(true);
    return setup;
}

// Puts the client through connecting, entering a room and visiting the menu, so that a test need
// only call open(). Tests that open the scene again must first call enterRoom(), since ending a
// run leaves the room.
class OnlineRun : public ::testing::Test {
protected:
    OnlineRun() : services(withAds()) {
        e.log().setEcho(false);
        services.install(e);
        e.setService<platform::RoomService>(&room.client());
        e.registerScene(kOnlineScene, buildOnlineScene);
        e.registerScene(kOnlineLobbyScene, [](engine::Engine& en) { en.createObject("lobbyStub"); });
        e.registerScene(kStartScene, [](engine::Engine& en) { ZagruzkaScript::create(en); });
        room.client().setNickname("Ace");
        room.client().connectUsingSettings();
        // Fifty steps of 0.02 s make one simulated second, so a connection that never comes ends
        // the wait instead of hanging the test.
        for (int i = 0; i < 50 && !room.client().isConnected(); ++i) network();
        enterRoom();
        // The loading object comes from the menu, with its adverts loaded.
        e.loadSceneNow(kStartScene);
        frames(2);
    }

    // A room of this client's own, before the scene opens.
    void enterRoom() {
        room.client().createRoom({});
        for (int i = 0; i < 50 && !room.client().inRoom(); ++i) network();
        // The assertion sits in a void helper because a constructor cannot use ASSERT macros. A
        // failure returns from this helper only, and the caller carries on.
        ASSERT_TRUE(room.client().inRoom());
    }
    // Another player's satellite arriving in the room.
    void arrive(const protocol::Object& o) {
        room.send(protocol::Spawned{o});
        network();
    }
    // Moves messages both ways without running an engine frame, which lets the room change before
    // the scene is open. With frames(), delivery is left to the engine.
    void network() {
        room.advance(0.02);
        room.client().deliver();
    }

    // Loads the scene afresh on each call, so a test that opens it twice must work with the newly
    // returned manager and not with the earlier one.
    GameOnlineManager& open() {
        e.loadSceneNow(kOnlineScene);
        frames(1);
        return *GameOnlineManager::instance(e);
    }
    // The network carries what was sent, then a frame runs.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            room.advance(0.02);
            e.frame(0.02f);
        }
    }
    // Flies `seconds` with the battery kept full, so the run ends only when the test says.
    void fly(GameOnlineManager& gm, float seconds) {
        // The added half rounds to the nearest frame count, as the float division may land just
        // under a whole number: 1.9 s gives about 95.5, cut to 95 frames.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            // The battery is refilled before each frame, so even the 30 s flights cannot end by
            // running out of energy.
            if (gm.ballController) gm.ballController->timerBatary = gm.ballController->bataryTime;
            frames(1);
        }
    }
    // Takes two frames, one with the key down and one with it up, so that the next call counts as
    // a new press.
    void pressBack() {
        e.input().setKey(engine::Key::Back, true);
        frames(1);
        e.input().setKey(engine::Key::Back, false);
        frames(1);
    }
    // Finds an object by name only if the player could see it now, and gives null for one that is
    // hidden, destroyed or absent. Tests compare with null to check that a button is not offered.
    engine::GameObject* visible(const std::string& name) {
        for (auto& o : e.objects())
            if (o->name == name && !o->isDestroyed() && engine::Ui::visible(*o)) return o.get();
        return nullptr;
    }
    // Matches on the network id, not the name, and skips objects already marked destroyed. Returns
    // null when no live object carries the id.
    BallControllerOnline* copyOf(std::uint32_t id) {
        for (const auto& g : e.objects())
            if (auto* v = g->getComponent<NetView>(); v && !g->isDestroyed() && v->id == id)
                return g->getComponent<BallControllerOnline>();
        return nullptr;
    }
    // Waits at most ten frames while an advert is showing, closes it, then runs two frames in
    // which the game can react to the outcome.
    void watchAdvert() {
        for (int i = 0; i < 10 && ads.showing(); ++i) frames(1);
        ads.closeAdvert();
        frames(2);
    }

    // The order of these members matters. The engine comes last and so is destroyed first, while
    // the room client and the services it uses still exist; the references must follow the
    // services they are taken from.
    test::ScriptedRoom room;
    platform::Services services;
    platform::SettingsStore& store = services.store();
    platform::MemoryAnalytics& analytics = *services.memoryAnalytics();
    platform::SimulatedAdService& ads = *services.ads();
    engine::Engine e;
};

// --- the run

TEST_F(OnlineRun, StartsWithoutATapAndTheHintsGoTwoSecondsAfterTheFirstTurn) {
    GameOnlineManager& gm = open();
    EXPECT_TRUE(gm.isStartGame);
    EXPECT_GT(gm.timer, 0.0f);
    EXPECT_TRUE(gm.audioSpace->isPlaying());
    EXPECT_EQ(visible("pauseButton"), nullptr);
    EXPECT_EQ(visible("continueButton"), nullptr);
    // The hints stay until someone steers.
    fly(gm, 3);
    EXPECT_TRUE(gm.podskLeft->activeSelf());
    e.input().setKey(engine::Key::Left, true);
    frames(1);
    e.input().setKey(engine::Key::Left, false);
    EXPECT_TRUE(gm.isClosePodsk);
    // Checking at 1.9 s and again at about 2.1 s brackets the two-second delay without depending
    // on the exact frame.
    fly(gm, 1.9f);
    EXPECT_TRUE(gm.podskRight->activeSelf());
    fly(gm, 0.2f);
    EXPECT_FALSE(gm.podskLeft->activeSelf());
    EXPECT_FALSE(gm.podskRight->activeSelf());
}

TEST_F(OnlineRun, FlightTimeBonusesPayFiveToTenOnTheFourthPopUp) {
    store.setInt("coins", 100);
    GameOnlineManager& gm = open();
    // After each 30 s: 5, 6, 7, 8, 9, 10, 10.
    const int paidBy[] = {5, 11, 18, 26, 35, 45, 55};
    // The expected values are running totals: each payment is one coin larger until it reaches 10
    // and stays there, so the sixth brings 35 to 45 and the seventh 45 to 55.
    for (int i = 0; i < 7; ++i) {
        fly(gm, 30);
        EXPECT_EQ(gm.coinsB, paidBy[i]) << "bonus " << i + 1;
        if (i == 0) {
            EXPECT_TRUE(gm.bonusObgect[GameOnlineManager::kBonusVremya]->activeSelf());
            EXPECT_EQ(gm.bonusText[GameOnlineManager::kBonusVremya]->text, "+ 5");
        }
    }
    // Stored as they come, beside whatever the stations paid on the way.
    EXPECT_EQ(store.getInt("coins"), 155 + gm.coinsP);
    // The double multiplier doubles them.
    gm.addTuning(7);
    fly(gm, 30);
    // The payment stays at its ceiling of 10 and is doubled to 20, so 55 becomes 75.
    EXPECT_EQ(gm.coinsB, 75);
}

TEST_F(OnlineRun, StationsPayWithTheMultiplierAndEveryCoinIsStored) {
    GameOnlineManager& gm = open();
    for (int i = 0; i < 4; ++i) gm.addCoinsVishka();  // 1 + 3 + 3 + 5
    EXPECT_EQ(gm.coinsP, 12);
    // The store held no coins before this run, so the stored sum must equal what the stations
    // paid.
    EXPECT_EQ(store.getInt("coins"), 12);
    EXPECT_EQ(gm.mnojitCoins, 5);
}

TEST_F(OnlineRun, ANooseLoopPaysOnlyItsLayer) {
    GameOnlineManager& gm = open();
    // The loop's layer is compared with the own satellite's id; adding 1000 below gives a layer
    // that is not this player's.
    const std::uint64_t own = gm.ballController->getId();
    struct Case {
        const char* what;
        void (GameOnlineManager::*fn)(std::uint64_t);
        std::uint64_t layer;
        int paid;
    };
    const Case cases[] = {
        {"own loop, rocket", &GameOnlineManager::racketKillPetlya, own, 3},
        {"own loop, satellite", &GameOnlineManager::sputnikKillPetlya, own, 3},
        {"another's loop, rocket", &GameOnlineManager::racketKillPetlya, own + 1000, 0},
        {"another's loop, satellite", &GameOnlineManager::sputnikKillPetlya, own + 1000, 0}};
    for (const Case& c : cases) {
        // coinsB keeps growing over the cases, so each one is judged by the difference it makes.
        const int before = gm.coinsB;
        (gm.*c.fn)(c.layer);
        EXPECT_EQ(gm.coinsB - before, c.paid) << c.what;
    }
    // The last two cases paid nothing and must also leave the text of the last paid bonus as it
    // was.
    EXPECT_EQ(gm.bonusText[GameOnlineManager::kBonusPetlya]->text, "+ 3");
}

TEST_F(OnlineRun, APushingSatelliteInPlayRaisesThePushFlag) {
    // Both satellites arrive before the scene opens, so this also covers players who were in the
    // room first.
    arrive(player(1, 2, "Bob"));
    arrive(player(3, 3, "Cy"));
    GameOnlineManager& gm = open();
    frames(2);
    BallControllerOnline* cy = copyOf(3);
    ASSERT_NE(cy, nullptr);
    EXPECT_FALSE(gm.isTolcokIndik);
    // Bob stays at rest, so one pushing satellite among several is enough to raise the flag. It
    // has to follow the value in both directions, each time within a frame.
    cy->tolchok = 0.5f;
    frames(1);
    EXPECT_TRUE(gm.isTolcokIndik);
    cy->tolchok = 0;
    frames(1);
    EXPECT_FALSE(gm.isTolcokIndik);
}

TEST_F(OnlineRun, TheAutopilotFliesTheRoomsRunTowardAStationAndLetsGoAtTheEnd) {
    GameOnlineManager& gm = open();
    Autopilot::setBot(e, true);
    for (const float side : {1.0f, -1.0f}) {
        engine::GameObject& station = e.createObject("station", "vishka");
        // The point is given in the ball's own space, so that 3 and -3 mean its right and left
        // whichever way it has turned.
        station.transform().setPosition(gm.ball->transform().transformPoint(Vec3(side * 3, 1, 0)));
        frames(1);
        EXPECT_TRUE(e.input().getMouseButton(0)) << side;
        // A station on the right is steered to by holding the right half of the screen.
        const bool rightHalf = e.input().mousePosition.x > 0.5f * static_cast<float>(e.input().screenWidth);
        EXPECT_EQ(rightHalf, side > 0) << side;
        // The station goes before the next pass, leaving the autopilot no target on the old side.
        e.destroy(station);
        frames(1);
    }
    gm.exiteGame();
    // The autopilot needs a frame after the run's end to let go of the screen; without that the
    // press would stay held.
    frames(1);
    EXPECT_FALSE(e.input().getMouseButton(0));
}

TEST_F(OnlineRun, AFingerOnAControlHoldsTheFocusUntilItComesUp) {
    GameOnlineManager& gm = open();
    engine::GameObject* ok = e.findIncludingInactive("okButton");
    ASSERT_NE(ok, nullptr);
    gm.panelGameOver->setActive(true);  // shown here during the run so the press can land on it
    // Presses the middle of the button's rectangle on the screen, with the mouse button and the
    // touch count set together as for a real finger.
    const auto r = ok->getComponent<engine::UIRect>()->screenRect();
    e.input().mousePosition = engine::Vec2(r.x + r.w / 2, r.y + r.h / 2);
    e.input().setMouseButton(0, true);
    e.input().touchCount = 1;
    frames(2);
    EXPECT_TRUE(gm.cursorFocus);
    e.input().setMouseButton(0, false);
    e.input().touchCount = 0;
    frames(1);
    EXPECT_FALSE(gm.cursorFocus);
}

// --- the way out

TEST_F(OnlineRun, BackOrTheAppGoingAwayLeavesTheRoomWithTheResultsAndPaysNoMore) {
    for (const bool byBack : {true, false}) {
        GameOnlineManager& gm = open();
        gm.addCoinsVishka();
        if (byBack)
            pressBack();
        else
            e.setApplicationPause(true);
        frames(1);
        EXPECT_EQ(room.count<protocol::LeaveRoom>(), 1) << byBack;
        EXPECT_EQ(gm.tipePanel, GameOnlineManager::kPanelResults) << byBack;
        ASSERT_NE(visible("panelResults"), nullptr) << byBack;
        EXPECT_EQ(gm.resTotal->text, "1");
        EXPECT_TRUE(gm.ballController->stop);
        gm.addCoinsVishka();
        // Both ways of earning are tried after the end: neither the run's sum nor the stored coins
        // may move from 1.
        gm.addBonus(GameOnlineManager::kBonusRacketRyadom, 3);
        EXPECT_EQ(gm.coins, 1) << byBack;
        EXPECT_EQ(store.getInt("coins"), 1) << byBack;
        // A pause after the run has ended changes nothing.
        e.setApplicationPause(true);
        EXPECT_EQ(room.count<protocol::LeaveRoom>(), 1);
        pressBack();
        EXPECT_EQ(e.activeScene(), kOnlineLobbyScene);
        // The second pass expects exactly one leave request again, so the first pass's messages
        // are dropped, a new room is entered and the stored coins go back to zero.
        room.fromClient.clear();
        enterRoom();
        store.setInt("coins", 0);
    }
}

TEST_F(OnlineRun, GameOverLeavesTheRoomShowsTheCauseWithoutAContinueThenTheResults) {
    GameOnlineManager& gm = open();
    // The results count calls and not their arguments: launches with 1 and 3 make two rockets, and
    // one hit with 3 makes one hit.
    gm.zapuskRocket(1);
    gm.zapuskRocket(3);
    gm.damageSnaryad(3);
    gm.StopDamageVzriv(false);
    // The panel appears about four seconds after the satellite is lost: still nothing at 3.9 s,
    // shown by 4.1 s.
    fly(gm, 3.9f);
    EXPECT_EQ(gm.tipePanel, GameOnlineManager::kPanelNone);
    fly(gm, 0.2f);
    EXPECT_EQ(gm.tipePanel, GameOnlineManager::kPanelGameOver);
    EXPECT_TRUE(gm.isEndGame);
    EXPECT_EQ(room.count<protocol::LeaveRoom>(), 1);
    EXPECT_EQ(gm.textGameOver->text, "Sputnik shot down");
    EXPECT_FALSE(gm.audioSpace->isPlaying());
    EXPECT_NE(visible("okButton"), nullptr);
    // A second cause does not replace the first.
    gm.showPanelEnergy();
    EXPECT_EQ(gm.textGameOver->text, "Sputnik shot down");
    // On the game over panel, back leads on to the results and does not leave the scene.
    pressBack();
    EXPECT_EQ(gm.tipePanel, GameOnlineManager::kPanelResults);
    EXPECT_EQ(visible("panelGameOver"), nullptr);
    EXPECT_EQ(gm.resRockets->text, "2");
    EXPECT_EQ(gm.resHits->text, "1");
    ASSERT_TRUE(e.ui().click(*visible("butMenu")));
    frames(1);
    EXPECT_EQ(e.activeScene(), kStartScene);
}

TEST_F(OnlineRun, TheDoublingIsOfferedBelowThreeHundredWhetherOrNotOneWasWatched) {
    struct Case {
        int coinsP, coinsB;
        bool watchedBefore;
        bool offered;
    };
    // The limit is strict: 200 + 99 = 299 is offered, 200 + 100 = 300 is not. An empty run is
    // offered it too, and having watched an advert before makes no difference.
    for (const Case& c : {Case{200, 99, false, true}, Case{200, 100, false, false}, Case{200, 99, true, true},
                          Case{0, 0, false, true}}) {
        GameOnlineManager& gm = open();
        gm.coinsP = c.coinsP;
        gm.coinsB = c.coinsB;
        gm.popitka = !c.watchedBefore;
        gm.exiteGame();
        EXPECT_EQ(gm.total, c.coinsP + c.coinsB);
        EXPECT_EQ(visible("doubleButton") != nullptr, c.offered)
            << c.coinsP + c.coinsB << " " << c.watchedBefore;
        // These frames carry the leave request to the server before another room is asked for.
        frames(2);
        enterRoom();
    }
}

TEST_F(OnlineRun, DoublingPaysTheTotalAgainAndAFailedAdvertWithdrawsIt) {
    store.setInt("coins", 1000);
    GameOnlineManager& gm = open();
    for (int i = 0; i < 3; ++i) gm.addCoinsVishka();  // 1 + 3 + 3
    gm.addBonus(GameOnlineManager::kBonusRacketRyadom, 2);
    pressBack();
    // The stations give 7 and the bonus 2, so the total is 9. It is already stored as 1009 before
    // the advert; doubling adds the same 9 again, showing 18 and storing 1018.
    EXPECT_EQ(gm.total, 9);
    EXPECT_EQ(store.getInt("coins"), 1009);
    ASSERT_TRUE(e.ui().click(*visible("doubleButton")));
    watchAdvert();
    EXPECT_EQ(gm.resTotal->text, "18");
    EXPECT_TRUE(gm.textDouble->activeSelf());
    EXPECT_EQ(visible("doubleButton"), nullptr);
    EXPECT_EQ(store.getInt("coins"), 1018);

    frames(2);
    enterRoom();
    // This run earns nothing, yet 0 is below the limit, so the button is there to be pressed and
    // the failing advert can be reached.
    GameOnlineManager& again = open();
    pressBack();
    ads.settings().failShow = true;
    ASSERT_TRUE(e.ui().click(*visible("doubleButton")));
    frames(2);
    EXPECT_EQ(visible("doubleButton"), nullptr);
    EXPECT_FALSE(again.textDouble->activeSelf());
    EXPECT_EQ(store.getInt("coins"), 1018);
}

TEST_F(OnlineRun, TheLevelEndEventCarriesTheOnlineNamesInOrder) {
    GameOnlineManager& gm = open();
    gm.addCoinsVishka();
    gm.addBonus(GameOnlineManager::kBonusRacketRyadom, 4);
    gm.zapuskRocket(2);
    gm.damageSnaryad(2);
    gm.damageSnaryad(1);
    gm.exiteGame();
    ASSERT_EQ(analytics.events().size(), 1u);
    const auto& ev = analytics.events().front();
    ASSERT_EQ(ev.params.size(), 5u);
    const char* names[] = {"time_online", "coins_online", "rockets_online", "hits_online", "bonus_online"};
    // The first value is a filler: the time is a double compared with the run's timer on its own,
    // and the loop over whole numbers starts at 1. Coins from stations and bonuses are reported
    // separately, as 1 and 4.
    const std::int64_t values[] = {0, 1, 1, 2, 4};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ev.params[i].first, names[i]);
    EXPECT_NEAR(std::get<double>(ev.params[0].second), gm.timer, 1e-4);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(std::get<std::int64_t>(ev.params[i].second), values[i]) << i;
}

// --- the ranking board

class OnlineBoard : public OnlineRun {
protected:
    topScript& board() { return *e.findObjectOfType<topScript>(); }
    // The rows of listSp stand in rank order, while positions are kept by slot. The row's index
    // leads from one to the other, so a rank must not be used to read avoPos.
    float avatarX(BallControllerOnline* sp) {
        const topScript& b = board();
        for (const avoPosition& r : b.listSp)
            if (r.controller == sp) return b.avoPos[static_cast<std::size_t>(r.index)].x;
        // The failure is recorded here because the 0 returned is also a real position, the middle
        // of the track.
        ADD_FAILURE() << "not on the board";
        return 0;
    }
    float labelY(BallControllerOnline* sp) {
        const topScript& b = board();
        for (const avoPosition& r : b.listSp)
            if (r.controller == sp) return b.textPos[static_cast<std::size_t>(r.index)].y;
        return 0;
    }
    // The own satellite's coins are its run's; the others' come with their streams.
    void coinsAre(GameOnlineManager& gm, int own, const std::vector<std::pair<std::uint32_t, int>>& others) {
        // Every id listed must belong to a satellite already in the scene. The flight that follows
        // gives the board time to take up the new counts before positions are read.
        gm.coinsP = own;
        for (const auto& [id, c] : others) copyOf(id)->countCoins = c;
        fly(gm, 1.05f);
    }
};

TEST_F(OnlineBoard, AvatarsSlideByCoinsWithTheLabelsAlternatingInRankOrder) {
    GameOnlineManager& gm = open();
    BallControllerOnline* own = gm.ballController;
    EXPECT_EQ(board().listSp.size(), 1u);
    EXPECT_EQ(board().textAvo[0]->text, "Ace");
    fly(gm, 1.05f);
    // A satellite alone on the board counts as the leader and stands at -250, even with no coins.
    EXPECT_EQ(avatarX(own), -250);
    EXPECT_EQ(labelY(own), -20);

    room.send(protocol::Spawned{player(1, 2, "Bob")});
    room.send(protocol::Spawned{player(3, 3, "Cy")});
    frames(2);
    BallControllerOnline* bob = copyOf(1);
    BallControllerOnline* cy = copyOf(3);
    ASSERT_EQ(board().listSp.size(), 3u);
    EXPECT_EQ(board().textAvo[1]->text, "Bob");

    coinsAre(gm, 0, {{1, 0}, {3, 0}});
    // With everyone level there is no spread to divide by, and all three stand at the far end,
    // 250.
    for (auto* sp : {own, bob, cy}) EXPECT_EQ(avatarX(sp), 250);

    // The track runs from 250 for the fewest coins to -250 for the most, in proportion between:
    // with 0, 5 and 10 coins, Bob is halfway at 0.
    coinsAre(gm, 0, {{1, 5}, {3, 10}});
    EXPECT_EQ(avatarX(own), 250);
    EXPECT_EQ(avatarX(bob), 0);
    EXPECT_EQ(avatarX(cy), -250);
    // The label's side follows the rank, not the slot: first -20, second 20, third -20 again.
    EXPECT_EQ(labelY(cy), -20);
    EXPECT_EQ(labelY(bob), 20);
    EXPECT_EQ(labelY(own), -20);
    EXPECT_EQ(board().listSp.front().controller, cy);
    // The UI track grows downward: the label below the track is at +20 there.
    EXPECT_EQ(board().textAvo[2]->gameObject().getComponent<engine::UIRect>()->anchoredPosition.y, 20);
}

TEST_F(OnlineBoard, ALeaversSlotIsFreedForTheNextAndTheLastOneLeftLeads) {
    arrive(player(1, 2, "Bob"));
    GameOnlineManager& gm = open();
    frames(2);
    BallControllerOnline* own = gm.ballController;
    coinsAre(gm, 10, {{1, 30}});
    EXPECT_EQ(avatarX(copyOf(1)), -250);
    EXPECT_EQ(avatarX(own), 250);

    // With 30 coins against 10 Bob heads the list. His slot number is copied now because his row
    // disappears with him.
    const int bobSlot = board().listSp.front().index;
    room.send(protocol::Removed{1});
    frames(2);
    EXPECT_EQ(board().listSp.size(), 1u);
    EXPECT_FALSE(board().avotars[static_cast<std::size_t>(bobSlot)]->activeSelf());
    EXPECT_EQ(board().ids[static_cast<std::size_t>(bobSlot)], topScript::kFree);
    fly(gm, 1.05f);
    // The own satellite was last at 250 and moves to the leader's end once nobody else is left.
    EXPECT_EQ(avatarX(own), -250);

    room.send(protocol::Spawned{player(4, 4, "Di")});
    frames(2);
    // The newcomer takes the freed slot instead of a new one, so its avatar is switched on again
    // and the text there must change from Bob to Di.
    EXPECT_EQ(board().index, bobSlot);
    EXPECT_TRUE(board().avotars[static_cast<std::size_t>(bobSlot)]->activeSelf());
    EXPECT_EQ(board().textAvo[static_cast<std::size_t>(bobSlot)]->text, "Di");
    // Removing what is not on the board is nothing.
    board().removeSputnik(987654);
    EXPECT_EQ(board().listSp.size(), 2u);
}

// Rows compare without looking at their controllers, so null ones will do here.
TEST(BoardRow, OrdersAndComparesByCoinsOnly) {
    avoPosition a("Ann", nullptr), b("Ben", nullptr);
    a.coins = 10;
    b.coins = 30;
    // CompareTo puts fewer coins first, the reverse of the board's list, which has the leader in
    // front. A missing row ranks below any real one.
    EXPECT_LT(a.CompareTo(&b), 0);
    EXPECT_GT(b.CompareTo(&a), 0);
    EXPECT_EQ(a.CompareTo(nullptr), 1);
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    b.coins = 10;
    EXPECT_EQ(a.CompareTo(&b), 0);
    EXPECT_TRUE(a.Equals(&b));  // different players, equal rows
    // The hash is the coin count, so rows that are equal also share a hash.
    EXPECT_EQ(a.GetHashCode(), 10);
    EXPECT_EQ(a.ToString(), "Ann 10");
}

}  // namespace
}  // namespace game
