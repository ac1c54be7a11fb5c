// The room's shared world on several game clients meeting through one in-process room service: the
// stations and pick-ups the master client places, the launches it paces and every client's own rocket
// copies, the saucer it drives, and what carries on when the master leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/SceneNames.h"
#include "game/core/StationTable.h"
#include "game/flight/scaleScript.h"
#include "game/flight/tarelkaScript.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/online/RocketOnlineController.h"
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

using engine::Vec3;

struct Player {
    Player(test::SimulatedRoomHub& hub, const std::string& nick) : room(hub.client()) {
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
    template <class T>
    T& in(const char* object) const {
        return *e.findIncludingInactive(object)->getComponent<T>();
    }
    dopOnlineScript& stations() const { return in<dopOnlineScript>("vishkaManager"); }
    tunOnlineScript& pickUps() const { return in<tunOnlineScript>("tuningManager"); }
    engine::GameObject* saucer() const {
        for (const auto& g : e.objects())
            if (!g->isDestroyed() && g->name == kTarelkaTemplate) return g.get();
        return nullptr;
    }
    dopOnlineScriptRacket& launcher() const { return *saucer()->getComponent<dopOnlineScriptRacket>(); }
    TarelkaOnlineController& hunter() const { return *saucer()->getComponent<TarelkaOnlineController>(); }
    RocketOnlineController& rocket(int pool) const {
        return *gm()->rackets[static_cast<std::size_t>(pool)]->getComponent<RocketOnlineController>();
    }
    engine::GameObject* byId(std::uint32_t id) const {
        for (const auto& g : e.objects())
            if (auto* v = g->getComponent<NetView>(); v && !g->isDestroyed() && v->id == id) return g.get();
        return nullptr;
    }
    std::multiset<int> litStations() const {
        std::multiset<int> out;
        const dopOnlineScript& s = stations();
        for (int i = 0; i < s.totalCount; ++i)
            if (s.sost[static_cast<std::size_t>(i)] == 1) out.insert(s.position[static_cast<std::size_t>(i)]);
        return out;
    }
    void leave() {
        e.input().setKey(engine::Key::Back, true);
        e.frame(0.02f);
        e.input().setKey(engine::Key::Back, false);
    }

    platform::RoomClient& room;
    std::int32_t actor() const { return room.localPlayer()->actor; }
    platform::Services services;
    engine::Engine e;
};

class RoomWorldTest : public ::testing::Test {
protected:
    Player& join(const std::string& nick) {
        players.push_back(std::make_unique<Player>(hub, nick));
        Player& p = *players.back();
        until([&p] { return p.room.isConnected(); });
        p.e.ui().click(*p.e.findIncludingInactive("butStart"));
        until([&p] { return p.gm() != nullptr && p.gm()->ballController != nullptr; });
        // What the newcomer spawned reaches the others, and theirs reach it.
        frames(5);
        EXPECT_EQ(p.e.activeScene(), kOnlineScene);
        return p;
    }
    // One physics step on every client, the network and its clock moving with them.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& p : players)
                if (p) p->e.frame(0.02f);
            hub.advance(0.02);
        }
    }
    // Steps until `done`, at most 10 simulated seconds.
    template <class F>
    void until(F done) {
        for (int i = 0; i < 500 && !done(); ++i) frames(1);
        ASSERT_TRUE(done());
    }
    std::vector<const test::SimulatedRoomHub::Event*> eventsOf(std::uint8_t code) const {
        std::vector<const test::SimulatedRoomHub::Event*> out;
        for (const auto& ev : hub.events)
            if (ev.code == code) out.push_back(&ev);
        return out;
    }

    test::SimulatedRoomHub hub;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(RoomWorldTest, TheMastersStationsAndPickUpsAreTheSameOnEveryClientAndALateJoinerSeesOnlyNewOnes) {
    Player& a = join("Ace");
    Player& b = join("Bob");
    frames(200);
    // A station a second from the master alone, to the others only.
    const auto lit = eventsOf(12);
    ASSERT_GE(lit.size(), 3u);
    for (const auto* ev : lit) {
        EXPECT_EQ(ev->sender, a.actor());
        EXPECT_EQ(ev->receivers, platform::EventReceivers::Others);
    }
    EXPECT_FALSE(a.litStations().empty());
    EXPECT_EQ(b.litStations(), a.litStations());
    // Both pick-ups out, with a kind of their slot's range, at the same rows on both clients.
    for (int k = 0; k < 2; ++k) {
        const auto s = static_cast<std::size_t>(k);
        EXPECT_EQ(a.pickUps().sost[s], 1);
        EXPECT_EQ(b.pickUps().sost[s], 1);
        EXPECT_EQ(b.pickUps().position[s], a.pickUps().position[s]);
        const int kind = b.pickUps().gTuningScript[s]->tipe;
        EXPECT_EQ(kind, a.pickUps().gTuningScript[s]->tipe);
        EXPECT_GE(kind, k == 0 ? 0 : 5);
        EXPECT_LE(kind, k == 0 ? 4 : 8);
        EXPECT_EQ(b.pickUps().g[s]->transform().position(), a.pickUps().g[s]->transform().position());
    }

    // A station taken on one client goes out there only; a taken pick-up is put out again at the next
    // tick, with a kind of its slot's range.
    const int takenSlot = [&] {
        for (int i = 0; i < b.stations().totalCount; ++i)
            if (b.stations().sost[static_cast<std::size_t>(i)] == 1) return i;
        return -1;
    }();
    ASSERT_GE(takenSlot, 0);
    const int takenRow = b.stations().position[static_cast<std::size_t>(takenSlot)];
    b.stations().g[static_cast<std::size_t>(takenSlot)]->setActive(false);
    const std::size_t placed = eventsOf(18).size();
    a.pickUps().g[0]->setActive(false);
    frames(1);
    EXPECT_EQ(b.stations().sost[static_cast<std::size_t>(takenSlot)], 0);
    EXPECT_EQ(a.litStations().count(takenRow), b.litStations().count(takenRow) + 1);
    EXPECT_EQ(a.pickUps().sost[0], 0);
    frames(55);
    const auto refills = eventsOf(18);
    ASSERT_EQ(refills.size(), placed + 1);
    const auto& refill = std::get<std::vector<std::int32_t>>(refills.back()->payload.at(0));
    EXPECT_LE(refill.at(1), 4);
    EXPECT_EQ(b.pickUps().position[0], refill.at(0));
    EXPECT_EQ(a.pickUps().sost[0], 1);

    // A late joiner has none of what was placed before it came.
    Player& c = join("Cy");
    EXPECT_TRUE(c.litStations().empty());
    EXPECT_EQ(c.pickUps().sost[0] + c.pickUps().sost[1], 0);
    frames(60);
    EXPECT_FALSE(c.litStations().empty());
    for (int row : c.litStations()) EXPECT_EQ(a.litStations().count(row), c.litStations().count(row));
}

TEST_F(RoomWorldTest, ReceivedWorldEventsArePlacedAndBadOnesChangeNothing) {
    join("Ace");
    Player& b = join("Bob");
    frames(100);
    tunOnlineScript& pu = b.pickUps();
    ASSERT_EQ(pu.sost[1], 1);
    // An event for an occupied slot moves its pick-up to the new place and kind.
    pu.onEvent(18, {std::vector<std::int32_t>{700, 6}}, 1);
    EXPECT_EQ(pu.position[1], 700);
    EXPECT_EQ(pu.gTuningScript[1]->tipe, 6);
    EXPECT_EQ(pu.g[1]->transform().position(), StationTable::instance().position(700));
    EXPECT_TRUE(pu.g[1]->activeSelf());

    const std::multiset<int> lit = b.litStations();
    const int count = b.stations().count;
    const int inFlight = b.launcher().inFlight();
    struct Bad {
        std::uint8_t code;
        platform::NetValues payload;
    };
    const std::vector<Bad> bad{
        {12, {813}},
        {12, {-1}},
        {12, {2.5f}},
        {12, {}},
        {18, {std::vector<std::int32_t>{813, 1}}},
        {18, {std::vector<std::int32_t>{5, 9}}},
        {18, {std::vector<std::int32_t>{5}}},
        {18, {5, 1}},
        {15, {std::vector<std::int32_t>{4, 0}}},
        {15, {std::vector<std::int32_t>{0, 0}}},
        {15, {std::vector<std::int32_t>{1, 12}}},
        {15, {std::string("boom")}},
    };
    for (const Bad& ev : bad) {
        b.stations().onEvent(ev.code, ev.payload, 1);
        pu.onEvent(ev.code, ev.payload, 1);
        b.launcher().onEvent(ev.code, ev.payload, 1);
    }
    EXPECT_EQ(b.litStations(), lit);
    EXPECT_EQ(b.stations().count, count);
    EXPECT_EQ(pu.position[1], 700);
    EXPECT_EQ(pu.gTuningScript[1]->tipe, 6);
    EXPECT_EQ(b.launcher().inFlight(), inFlight);

    // More stations than slots (a late expiry here, a jittery line): the ones that find no slot are not
    // counted, so the count still matches what is lit, then and once they have all gone out.
    auto litSlots = [&b] {
        int n = 0;
        for (int i = 0; i < b.stations().totalCount; ++i) n += b.stations().sost[static_cast<std::size_t>(i)];
        return n;
    };
    for (int i = 0; i < dopOnlineScript::kSlots; ++i) b.stations().onEvent(12, {i}, 1);
    EXPECT_EQ(litSlots(), b.stations().totalCount);
    EXPECT_EQ(b.stations().count, b.stations().totalCount);
    frames(300);
    EXPECT_EQ(b.stations().count, litSlots());
}

TEST_F(RoomWorldTest, LaunchPacingAloneAndInCompany) {
    EXPECT_EQ(dopOnlineScriptRacket::factor(1, 0), 3.0f);
    EXPECT_EQ(dopOnlineScriptRacket::factor(1, 29.9f), 3.0f);
    EXPECT_EQ(dopOnlineScriptRacket::factor(1, 30), 2.4f);
    EXPECT_EQ(dopOnlineScriptRacket::factor(1, 60), 2.0f);
    EXPECT_EQ(dopOnlineScriptRacket::factor(1, 120), 1.5f);
    EXPECT_EQ(dopOnlineScriptRacket::factor(1, 180), 1.0f);
    EXPECT_EQ(dopOnlineScriptRacket::factor(2, 0), 1.0f);
    EXPECT_EQ(dopOnlineScriptRacket::factor(5, 10), 1.0f);

    // Alone in the room: the first launches at about 6 s (white), 9 (yellow), 12 (white) and 15 (red),
    // each sent to everyone and carried out when it comes back.
    Player& a = join("Ace");
    struct Launch {
        int colour;
        float at;
    };
    std::vector<Launch> seen;
    while (seen.size() < 4 && a.launcher().timer < 20) {
        const std::size_t before = hub.events.size();
        frames(1);
        for (std::size_t i = before; i < hub.events.size(); ++i) {
            const auto& ev = hub.events[i];
            if (ev.code != 15) continue;
            EXPECT_EQ(ev.receivers, platform::EventReceivers::All);
            const auto& v = std::get<std::vector<std::int32_t>>(ev.payload.at(0));
            seen.push_back({v.at(0), a.launcher().timer});
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    const std::vector<int> colours{1, 2, 1, 3};
    const std::vector<float> times{6, 9, 12, 15};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].colour, colours[i]) << i;
        // A decision falls on the first step a second after the last, so each is a step late.
        EXPECT_NEAR(seen[i].at, times[i], 0.2f) << i;
    }
    frames(2);
    EXPECT_EQ(a.launcher().sostW[0] + a.launcher().sostW[1], 2);
    EXPECT_EQ(a.launcher().sostY[0], 1);
    EXPECT_EQ(a.launcher().sostR[0], 1);
    EXPECT_TRUE(a.rocket(10).gameObject().activeSelf());
    EXPECT_EQ(a.rocket(10).sputnikId, a.gm()->ball->instanceId());
}

TEST_F(RoomWorldTest, TwoPlayersGetFactorOneFromTheStartAndTheSameRocketsOnBothClients) {
    Player& a = join("Ace");
    Player& b = join("Bob");
    const std::size_t before = eventsOf(15).size();
    const float start = a.launcher().timer;
    frames(static_cast<int>((5.2f - start) / 0.02f));
    const auto launches = eventsOf(15);
    std::vector<int> colours;
    for (std::size_t i = before; i < launches.size(); ++i)
        colours.push_back(std::get<std::vector<std::int32_t>>(launches[i]->payload.at(0)).at(0));
    // White at about 2 s, yellow 3, white 4, red 5.
    EXPECT_EQ(colours, (std::vector<int>{1, 2, 1, 3}));
    frames(2);
    for (int p = 0; p < dopOnlineScriptRacket::kRockets; ++p)
        EXPECT_EQ(b.rocket(p).gameObject().activeSelf(), a.rocket(p).gameObject().activeSelf()) << p;
    EXPECT_EQ(b.launcher().inFlight(), a.launcher().inFlight());
    EXPECT_GE(b.launcher().inFlight(), 3);
}

TEST_F(RoomWorldTest, ARocketChasingALeaversSatelliteExplodesAtTheNextStep) {
    Player& a = join("Ace");
    Player& b = join("Bob");
    const std::uint32_t bobId = b.gm()->ball->getComponent<NetView>()->id;
    frames(5);
    engine::GameObject* bobOnA = a.byId(bobId);
    ASSERT_NE(bobOnA, nullptr);
    // A white rocket on the master's client, set on Bob's copy there.
    a.launcher().napr = 0;
    a.launcher().setPosRacket(1);
    RocketOnlineController& r = a.rocket(0);
    ASSERT_FALSE(r.stop);
    r.sputnikId = bobOnA->instanceId();
    r.sputnikController = bobOnA->getComponent<BallControllerOnline>();
    r.trSputnik = &bobOnA->transform();
    frames(2);
    EXPECT_FALSE(r.stop);

    b.leave();
    // Its copy here goes when the room says so; at the next step the rocket has lost its target.
    for (int i = 0; i < 10 && a.byId(bobId); ++i) frames(1);
    ASSERT_EQ(a.byId(bobId), nullptr);
    EXPECT_FALSE(r.stop);
    frames(1);
    EXPECT_TRUE(r.stop);
    EXPECT_EQ(r.trSputnik, nullptr);
    // Its launcher entry is free once the blast is over.
    frames(110);
    EXPECT_EQ(a.launcher().sostW[0], 0);
    EXPECT_FALSE(r.gameObject().activeSelf());
}

TEST_F(RoomWorldTest, FlightLimitsEndRocketsOnTheMasterOnly) {
    Player& a = join("Ace");
    Player& b = join("Bob");
    for (Player* p : {&a, &b}) {
        p->launcher().napr = 3;
        p->launcher().setPosRacket(2);
        p->launcher().timeStartY[0] = p->launcher().timer - p->launcher().liveTimeY;
    }
    frames(1);
    EXPECT_TRUE(a.rocket(6).stop);
    EXPECT_FALSE(b.rocket(6).stop);
}

// Rocket contacts, by the other side's tag, on one client.
TEST_F(RoomWorldTest, RocketContactRules) {
    Player& a = join("Ace");
    Player& b = join("Bob");
    frames(5);
    dopOnlineScriptRacket& l = b.launcher();
    auto launch = [&](int tipe) {
        l.setPosRacket(tipe);
        for (int p = 0; p < dopOnlineScriptRacket::kRockets; ++p) {
            RocketOnlineController& r = b.rocket(p);
            if (r.tipe == tipe && r.gameObject().activeSelf() && r.timer == 0 && !r.stop) {
                r.timer = 1;  // old enough to meet other rockets
                return &r;
            }
        }
        return static_cast<RocketOnlineController*>(nullptr);
    };
    auto col = [](RocketOnlineController& r) -> engine::Collider& { return *r.collider; };

    // A yellow rocket meets a white one: the white one explodes, the yellow one flies on.
    RocketOnlineController* w = launch(1);
    RocketOnlineController* y = launch(2);
    ASSERT_TRUE(w && y);
    y->onTriggerEnter(col(*w));
    w->onTriggerEnter(col(*y));
    EXPECT_TRUE(w->stop);
    EXPECT_FALSE(y->stop);
    // Two of one colour: the one handled first explodes, the other sees it stopped.
    RocketOnlineController* w2 = launch(1);
    RocketOnlineController* w3 = launch(1);
    ASSERT_TRUE(w2 && w3);
    w2->onTriggerEnter(col(*w3));
    w3->onTriggerEnter(col(*w2));
    EXPECT_TRUE(w2->stop);
    EXPECT_FALSE(w3->stop);
    // Fresh from the saucer, rockets pass through each other.
    RocketOnlineController* w4 = launch(1);
    ASSERT_TRUE(w4);
    w4->timer = 0.1f;
    w4->onTriggerEnter(col(*w3));
    EXPECT_FALSE(w4->stop);

    // Into an unarmoured satellite it vanishes, its entry freed at once; an armoured proxy copy (the flag
    // alone) still takes it in, the owner copy with armour running makes it explode.
    BallControllerOnline& own = *b.gm()->ballController;
    engine::GameObject* aceOnB = b.byId(a.gm()->ball->getComponent<NetView>()->id);
    ASSERT_NE(aceOnB, nullptr);
    BallControllerOnline& proxy = *aceOnB->getComponent<BallControllerOnline>();
    ASSERT_NE(&proxy, &own);
    auto hullOf = [](BallControllerOnline& s) -> engine::Collider& {
        return *s.apparatCollider[static_cast<std::size_t>(s.tipeApparat)];
    };
    proxy.tunBronya = true;
    const int index = w3->index;
    w3->onTriggerEnter(hullOf(proxy));
    EXPECT_TRUE(w3->stop);
    EXPECT_EQ(l.sostW[static_cast<std::size_t>(index)], 0);
    own.bronya = 3;
    y->onTriggerEnter(hullOf(own));
    EXPECT_TRUE(y->stop);
    EXPECT_EQ(l.sostY[static_cast<std::size_t>(y->index)], 1);  // freed when the blast is over

    // A noose loop: the rocket explodes and the loop is gone.
    engine::GameObject& loop = b.e.createObject("petlyaTest", "petlya");
    auto& loopCol = loop.addComponent<engine::Collider>();
    loop.addComponent<scaleScript>().id = own.getId();
    w4->timer = 1;
    w4->onTriggerEnter(loopCol);
    EXPECT_TRUE(w4->stop);
    EXPECT_FALSE(loop.activeSelf());
}

TEST_F(RoomWorldTest, TheSaucerChasesTheNearestSatelliteStreamsItsTurnAndHumsByTheOwnDepth) {
    Player& a = join("Ace");
    Player& b = join("Bob");
    frames(5);
    TarelkaOnlineController& t = a.hunter();
    ASSERT_TRUE(t.isMine());
    const engine::Transform& st = t.transform();
    // Three satellites at depths 4, 3 and 3 in the saucer's frame, in list order: the second one.
    std::vector<engine::GameObject*> three;
    for (float d : {4.0f, 3.0f, 3.0f}) {
        engine::GameObject& g = a.e.createObject("depth", "sputnik");
        g.transform().setPosition(st.position() + st.rotation() * Vec3(0.5f, 0.5f, d));
        three.push_back(&g);
    }
    const std::vector<engine::GameObject*> kept = a.gm()->listSp;
    a.gm()->listSp = three;
    EXPECT_EQ(t.nearest(), three[1]);
    t.timer = TarelkaOnlineController::kChoiceInterval;
    t.step(0.02f);
    EXPECT_EQ(t.sputnik, three[1]);
    EXPECT_EQ(t.sputnikId, three[1]->instanceId());
    a.gm()->listSp = kept;

    // The turn reaches the other copies, a stream and a step's latency later, whose model spins the
    // same way.
    std::deque<int> turns;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        turns.push_back(t.naprP);
        if (turns.size() > 6) turns.pop_front();
    }
    TarelkaOnlineController& tb = b.hunter();
    EXPECT_FALSE(tb.isMine());
    EXPECT_NE(std::find(turns.begin(), turns.end(), tb.naprP), turns.end());
    tarelkaScript& spin = *tb.air->getComponent<tarelkaScript>();
    for (int turn : {-1, 1, 0}) {
        tb.onStream(b.saucer()->getComponent<NetView>()->id, {turn});
        const float before = spin.rotSpeed;
        tb.step(0.02f);
        if (turn == 0)
            EXPECT_EQ(spin.rotSpeed, before);
        else
            EXPECT_EQ(spin.rotSpeed > 0, turn > 0);
    }

    // The hum on each client by its own satellite's depth: silent beyond 7.
    struct Case {
        float depth;
        float volume;
    };
    for (const Case c :
         {Case{8, 0}, Case{-8, 0}, Case{7, 0}, Case{3, 0.2f}, Case{-3, 0.2f}, Case{0, 0.35f}}) {
        engine::Transform& sb = b.saucer()->transform();
        const Vec3 own = b.gm()->ball->transform().position();
        sb.setPosition(own - sb.rotation() * Vec3(0, 0, c.depth));
        tb.step(0.02f);
        EXPECT_NEAR(tb.audioVolum, c.volume, 1e-4f) << c.depth;
        EXPECT_NEAR(tb.audio->volume, c.volume, 1e-4f) << c.depth;
    }
}

TEST_F(RoomWorldTest, WhenTheMasterLeavesTheNextOneDrivesTheSaucerAndKeepsTheWorldComing) {
    Player& a = join("Ace");
    Player& b = join("Bob");
    Player& c = join("Cy");
    // Long enough for every colour's interval to have passed on the next master's launcher.
    frames(350);
    const std::size_t stationsBefore = eventsOf(12).size();
    a.leave();
    frames(5);
    ASSERT_TRUE(b.room.isMasterClient());
    ASSERT_TRUE(b.hunter().isMine());
    // The rhythm goes on from the last tick the new master heard of.
    EXPECT_GT(b.stations().lastTickTime, 0);
    const Vec3 saucerAt = b.saucer()->transform().position();
    frames(250);
    const auto lit = eventsOf(12);
    ASSERT_GT(lit.size(), stationsBefore + 3);
    for (std::size_t i = stationsBefore; i < lit.size(); ++i) EXPECT_EQ(lit[i]->sender, b.actor());
    EXPECT_EQ(c.litStations(), b.litStations());
    EXPECT_FALSE(c.litStations().empty());
    EXPECT_GT(glm::length(b.saucer()->transform().position() - saucerAt), 1.0f);
    // The new master's launcher has never sent: red first, then yellow, then white.
    std::vector<int> colours;
    for (const auto& ev : hub.events)
        if (ev.code == 15 && ev.sender == b.actor())
            colours.push_back(std::get<std::vector<std::int32_t>>(ev.payload.at(0)).at(0));
    ASSERT_GE(colours.size(), 3u);
    EXPECT_EQ(std::vector<int>(colours.begin(), colours.begin() + 3), (std::vector<int>{3, 2, 1}));
    // Pick-ups keep coming on every client.
    for (int k = 0; k < 2; ++k) {
        const auto s = static_cast<std::size_t>(k);
        EXPECT_EQ(c.pickUps().position[s], b.pickUps().position[s]);
        EXPECT_EQ(c.pickUps().sost[s], 1);
    }
}

}  // namespace
}  // namespace game
