// The room's satellite on one client: an owner copy and proxies side by side under a run manager, with
// the contacts between satellites and with noose loops, the push, the rocket take-over, the state
// stream and the ways out of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/flight/Sputnik2ScriptPaneli.h"
#include "game/flight/scaleScript.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/flight/udavkaScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/online/RocketOnlineController.h"
#include "game/online/dopOnlineScript.h"
#include "game/online/dopOnlineScriptRacket.h"
#include "game/online/forTextScript.h"
#include "platform/Services.h"
#include "tests/platform/ScriptedRoom.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

// The far side of the globe from the owner copy's spawn, facing the globe as a satellite does.
constexpr Vec3 kFar(0, 0, 21);

struct Sat {
    GameObject* g = nullptr;
    BallControllerOnline* c = nullptr;
    NetView* v = nullptr;
};

class SatelliteTest : public ::testing::Test {
protected:
    SatelliteTest() {
        e.log().setEcho(false);
        services.install(e);
        platform::RoomClient& c = room.client();
        e.setService<platform::RoomService>(&c);
        c.connectUsingSettings();
        for (int i = 0; i < 50 && !c.isConnected(); ++i) network(0.02);
        c.createRoom({});
        for (int i = 0; i < 50 && !c.inRoom(); ++i) network(0.02);
        EXPECT_TRUE(c.inRoom());
        gm = &e.createObject("GameOnlineManager").addComponent<GameOnlineManager>();
        own = sat(true, c.instantiate("Player", {}, 0, {}), Vec3(0, 0, -21));
        gm->ball = own.g;
        gm->ballController = own.c;
        gm->listSp.push_back(own.g);
        frames(1);
    }

    Sat sat(bool mine, std::uint32_t id, Vec3 at) {
        GameObject& g = e.createObject("Sputnik", "sputnik");
        auto& body = g.addComponent<engine::Rigidbody>();
        body.useGravity = false;
        auto& view = g.addComponent<NetView>();
        view.id = id;
        view.isMine = mine;
        view.ownerNickname = mine ? "Ace" : "Bob" + std::to_string(id);
        auto& c = g.addComponent<BallControllerOnline>();
        c.rb = &body;
        c.netView = &view;
        GameObject& model = e.createObject("apparat0", "sputnik", &g);
        auto& col = model.addComponent<engine::Collider>();
        col.radius = 0.6f;
        c.apparat[0] = &model;
        c.apparatCollider[0] = &col;
        c.damagePS = &e.createObject("damagePS", "", &g);
        c.damageFire = &e.createObject("damageFire", "", &g);
        c.damagePS->setActive(false);
        c.damageFire->setActive(false);
        for (auto& m : c.cvR) {
            m = &e.createObject("cvR", "", &g);
            m->setActive(false);
        }
        g.transform().setPosition(at);
        if (at.z > 0) g.transform().setEulerAngles(Vec3(0, 180, 0));
        return {&g, &c, &view};
    }
    // A frame, the room client's round (the scene has no pump of its own) and the network.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e.frame(0.02f);
            network(0.02);
        }
    }
    void network(double seconds) {
        room.client().deliver();
        room.advance(seconds);
    }
    // The owner copy's latest stream as the server received it.
    std::optional<platform::NetValues> streamed() const {
        std::optional<platform::NetValues> out;
        for (const auto& m : room.all<protocol::StreamWrite>())
            if (m.id == own.v->id) out = m.values;
        return out;
    }
    // Past the first second, when satellites start to collide.
    void pastSpawn() { frames(60); }
    // Puts `g` where the owner copy is now (in its frame at local point `local`).
    void onOwn(GameObject& g, Vec3 local = Vec3(0)) {
        g.transform().setPosition(own.g->transform().transformPoint(local));
    }
    bool inList(const GameObject* g) const {
        return std::find(gm->listSp.begin(), gm->listSp.end(), g) != gm->listSp.end();
    }

    platform::Services services;
    test::ScriptedRoom room;
    engine::Engine e;
    GameOnlineManager* gm = nullptr;
    Sat own;
};

TEST_F(SatelliteTest, CollisionsHurtByTheOtherSatellitesDamage) {
    struct Case {
        float ownDamage, otherDamage;
        bool destroyed;
        float damageAfter;  // when not destroyed
    };
    for (const Case c : {Case{0, 0, true, 0}, Case{40, 70, false, 70}, Case{70, 40, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.ownDamage) + " against " + std::to_string(c.otherDamage));
        Sat o = sat(false, 2, kFar);
        gm->listSp.push_back(o.g);
        pastSpawn();
        own.c->damage = c.ownDamage;
        o.c->damage = c.otherDamage;
        const std::uint64_t seen = e.feedback().lastSerial();
        onOwn(*o.g);
        frames(1);
        EXPECT_EQ(own.c->stop, c.destroyed);
        const auto told = e.feedback().since(seen);
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                [](const engine::FeedbackEvent& ev) {
                                    return ev.kind == engine::FeedbackEvent::Kind::Destroyed;
                                }),
                  c.destroyed ? 1 : 0)
            << "the front end hears of the own satellite's destruction";
        if (c.destroyed) {
            EXPECT_GE(own.c->damage, 100.0f);
            EXPECT_TRUE(own.c->damageFire->activeSelf());
        } else {
            // 100 minus the other's damage, on what decay left of its own.
            EXPECT_NEAR(own.c->damage, c.damageAfter, 0.5f);
            EXPECT_TRUE(std::any_of(own.c->cvR.begin(), own.c->cvR.end(),
                                    [](GameObject* m) { return m->activeSelf(); }));
        }
        // Nothing is decided on this client for the other satellite: its owner's client does that.
        EXPECT_FALSE(o.c->stop);
        e.destroy(*o.g);
        frames(1);
        // Fresh owner copy for the next case.
        own.c->damage = 0;
        own.c->stop = false;
        own.c->cancelInvoke();
        own.c->enaibleSputnik();
    }
}

TEST_F(SatelliteTest, ArmourTakesACollisionAndSatellitesAtTheirSpawnDoNotCollide) {
    // A proxy arriving where the owner copy is (all satellites spawn at one place) is no collision.
    Sat o = sat(false, 2, Vec3(0));
    onOwn(*o.g);
    frames(2);
    EXPECT_FALSE(own.c->stop);
    EXPECT_EQ(own.c->damage, 0.0f);

    o.g->transform().setPosition(kFar);
    pastSpawn();
    ASSERT_TRUE(own.c->addTuning(0));
    onOwn(*o.g);
    frames(1);
    EXPECT_FALSE(own.c->stop);
    EXPECT_EQ(own.c->damage, 0.0f);
    EXPECT_EQ(own.c->bronya, 0.0f);
}

TEST_F(SatelliteTest, PushFromTheFirstPushingSatelliteInTheList) {
    Sat a = sat(false, 2, kFar);
    Sat b = sat(false, 3, kFar);
    gm->listSp.push_back(a.g);
    gm->listSp.push_back(b.g);
    gm->isTolcokIndik = true;
    a.c->tolchok = 1;
    // Depth of the pusher in front of the owner copy -> factor on the thrust.
    for (const auto& [z, factor] : std::vector<std::pair<float, float>>{
             {0.05f, -0.5f}, {0.0f, 0.0f}, {0.08f, -0.8f}, {0.15f, 0.5f}, {0.2f, 1.0f}, {3.0f, 1.0f}}) {
        SCOPED_TRACE(z);
        onOwn(*a.g, Vec3(0, 0, z));
        EXPECT_NEAR(own.c->pushFactor(), factor, 1e-3f);
    }

    // It drives the owner copy backwards at half its speed.
    a.c->tunTolchok = true;  // the proxy keeps its push from the stream
    onOwn(*a.g, Vec3(0, 0, 0.05f));
    const Vec3 up = own.g->transform().up();
    frames(1);
    EXPECT_NEAR(own.c->poprTolch, -0.5f, 0.02f);
    EXPECT_NEAR(glm::dot(own.c->rb->velocity, up), -0.5f * own.c->speed, 0.1f);

    // Only the first pushing satellite in the list is measured, even when a later one is nearer.
    onOwn(*a.g, Vec3(0, 0, 3));
    b.c->tolchok = 1;
    onOwn(*b.g, Vec3(0, 0, 0.05f));
    EXPECT_EQ(own.c->pushFactor(), 1.0f);
    std::swap(gm->listSp[1], gm->listSp[2]);
    EXPECT_NEAR(own.c->pushFactor(), -0.5f, 1e-3f);
    // No push runs anywhere: nothing is measured.
    gm->isTolcokIndik = false;
    EXPECT_EQ(own.c->pushFactor(), 1.0f);
}

TEST_F(SatelliteTest, ANearerSatelliteTakesOverTheRocketInEverySlot) {
    Sat o = sat(false, 2, kFar);
    gm->listSp.push_back(o.g);
    auto& launcher = e.createObject("launcher").addComponent<dopOnlineScriptRacket>();
    std::vector<RocketOnlineController*> rockets;
    for (int s = 0; s < dopOnlineScriptRacket::kRockets; ++s) {
        GameObject& g = e.createObject("racket", "racket");
        auto& rc = g.addComponent<RocketOnlineController>();
        g.transform().setPosition(Vec3(0, -50, 0));
        launcher.g[static_cast<std::size_t>(s)] = &g;
        launcher.gRC[static_cast<std::size_t>(s)] = &rc;
        launcher.gTr[static_cast<std::size_t>(s)] = &g.transform();
        rockets.push_back(&rc);
    }
    own.c->dopScriptRackets = &launcher;
    o.c->dopScriptRackets = &launcher;
    auto state = [&](int s) -> int& {
        if (s < 6) return launcher.sostW[static_cast<std::size_t>(s)];
        if (s < 10) return launcher.sostY[static_cast<std::size_t>(s - 6)];
        return launcher.sostR[static_cast<std::size_t>(s - 10)];
    };
    for (const int s : {0, 5, 6, 9, 10, 11}) {
        SCOPED_TRACE(s);
        RocketOnlineController& rc = *rockets[static_cast<std::size_t>(s)];
        // Launched at the owner copy, it passes close to the proxy.
        rc.sputnikId = own.c->getId();
        rc.sputnikController = own.c;
        rc.trSputnik = &own.g->transform();
        rc.lastZ = 50;
        state(s) = 1;
        rc.transform().setPosition(o.g->transform().transformPoint(Vec3(0.3f, 0, 0.4f)));
        frames(1);
        EXPECT_EQ(rc.sputnikId, o.c->getId());
        EXPECT_EQ(rc.sputnikController, o.c);
        EXPECT_EQ(rc.trSputnik, &o.g->transform());
        EXPECT_NEAR(rc.lastZ, 0.4f, 1e-3f);
        // The target keeps the depth current; the owner copy, deeper, does not take it back...
        frames(1);
        EXPECT_EQ(rc.sputnikId, o.c->getId());
        // ...until the rocket is nearer to it.
        rc.transform().setPosition(own.g->transform().transformPoint(Vec3(0, 0.5f, 0.2f)));
        frames(1);
        EXPECT_EQ(rc.sputnikId, own.c->getId());
        state(s) = 0;
        rc.transform().setPosition(Vec3(0, -50, 0));
        frames(1);
    }
}

TEST_F(SatelliteTest, NooseLoopsHurtOthersAndPayTheirLayer) {
    Sat o = sat(false, 2, kFar);
    gm->listSp.push_back(o.g);
    GameObject& loopObject = e.createObject("petlya", "petlya");
    loopObject.addComponent<engine::Collider>().radius = 0.3f;
    auto& loop = loopObject.addComponent<scaleScript>();
    loop.scaleSpeed = 0;
    pastSpawn();
    auto touch = [&](GameObject& sp, bool marked, std::uint64_t id) {
        loopObject.transform().setPosition(kFar * 2.0f);
        frames(1);
        loop.activate = marked;
        loop.id = id;
        loopObject.transform().setPosition(sp.transform().position());
        frames(1);
    };
    // Own loop, and an unmarked one: nothing.
    touch(*own.g, true, own.c->getId());
    touch(*own.g, false, o.c->getId());
    EXPECT_EQ(own.c->damage, 0.0f);
    // Another player's: 33.3 points, or the armour.
    ASSERT_TRUE(own.c->addTuning(0));
    touch(*own.g, true, o.c->getId());
    EXPECT_EQ(own.c->damage, 0.0f);
    EXPECT_EQ(own.c->bronya, 0.0f);
    frames(1);  // the armour ends
    touch(*own.g, true, o.c->getId());
    EXPECT_NEAR(own.c->damage, 33.3f, 0.5f);
    // Another player caught in the local player's loop pays the local player; in someone else's, not.
    touch(*o.g, true, 999);
    EXPECT_EQ(gm->coinsB, 0);
    touch(*o.g, true, own.c->getId());
    EXPECT_EQ(gm->coinsB, 3);
    EXPECT_EQ(o.c->damage, 0.0f);
}

TEST_F(SatelliteTest, TheStreamCarriesEightValuesAndAProxyMirrorsThem) {
    own.c->damage = 12.5f;
    own.c->naprP = -1;
    own.c->timerBatary = 7.25f;
    own.c->tunMagnit = true;
    own.c->tunTolchok = true;
    own.c->countCoins = 42;
    const platform::NetValues rec = own.c->writeStream();
    ASSERT_EQ(rec.size(), BallControllerOnline::kStreamSize);
    const platform::NetValues want{12.5f, std::int32_t{-1}, 7.25f, true, false, true,
                                   false, std::int32_t{42}};
    EXPECT_EQ(rec, want);

    Sat o = sat(false, 2, kFar);
    frames(1);
    o.c->onStream(2, rec);
    EXPECT_EQ(o.c->damage, 12.5f);
    EXPECT_EQ(o.c->naprP, -1);
    EXPECT_EQ(o.c->timerBatary, 7.25f);
    EXPECT_TRUE(o.c->tunMagnit);
    EXPECT_FALSE(o.c->tunBronya);
    EXPECT_TRUE(o.c->tunTolchok);
    EXPECT_FALSE(o.c->tunUdavka);
    EXPECT_EQ(o.c->countCoins, 42);
    frames(1);
    // Its push counts for the others on this client, and its smoke shows.
    EXPECT_EQ(o.c->tolchok, 1.0f);
    EXPECT_TRUE(o.c->damagePS->activeSelf());

    // Another object's record, and records of the wrong shape, change nothing.
    platform::NetValues other = want;
    other[0] = 90.0f;
    o.c->onStream(3, other);
    platform::NetValues shortRec(want.begin(), want.end() - 1);
    platform::NetValues wrongType = want;
    wrongType[1] = 1.0f;
    platform::NetValues nan = want;
    nan[0] = std::numeric_limits<float>::quiet_NaN();
    for (const auto& bad : {shortRec, wrongType, nan}) o.c->onStream(2, bad);
    EXPECT_EQ(o.c->damage, 12.5f);
    EXPECT_EQ(o.c->naprP, -1);
    // Out-of-range values are clamped.
    platform::NetValues wild = want;
    wild[1] = std::int32_t{7};
    wild[7] = std::int32_t{-5};
    o.c->onStream(2, wild);
    EXPECT_EQ(o.c->naprP, 1);
    EXPECT_EQ(o.c->countCoins, 0);
    // The owner copy ignores records about itself.
    const float mine = own.c->damage;
    own.c->onStream(1, other);
    EXPECT_EQ(own.c->damage, mine);
}

TEST_F(SatelliteTest, AProxyShowsTheOwnersEffectsAsTheStreamSaysAndNoMore) {
    Sat o = sat(false, 2, kFar);
    auto hidden = [&](const char* name) {
        GameObject* g = &e.createObject(name, "", o.g);
        g->setActive(false);
        return g;
    };
    o.c->bronyaEffect[0] = hidden("bronyaEffect0");
    o.c->magnitEffect = hidden("magnitEffect");
    o.c->tolchokEffect = hidden("tolchokEffect");
    o.c->udavkaEffect = &e.createObject("udavka").addComponent<udavkaScript>();
    frames(1);
    auto rec = [](bool magnit, bool bronya, bool tolchok, bool udavka) {
        return platform::NetValues{0.0f,   std::int32_t{0}, 10.0f,  magnit,
                                   bronya, tolchok,         udavka, std::int32_t{0}};
    };
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        o.c->onStream(2, rec(on, on, on, on));
        frames(1);
        EXPECT_EQ(o.c->bronyaEffect[0]->activeSelf(), on);
        EXPECT_EQ(o.c->magnitEffect->activeSelf(), on);
        EXPECT_EQ(o.c->tolchokEffect->activeSelf(), on);
        EXPECT_EQ(o.c->tolchok, on ? 1.0f : 0.0f);
        EXPECT_EQ(o.c->udavkaEffect->isStart, on);
    }
    // It flies nothing of its own: no battery drain, no power-up countdown.
    EXPECT_EQ(o.c->timerBatary, 10.0f);
}

TEST_F(SatelliteTest, AProxyLeavesPlayAtDamage100OrAnEmptyBattery) {
    Sat shot = sat(false, 2, kFar);
    Sat flat = sat(false, 3, kFar * -1.0f);
    gm->listSp.push_back(shot.g);
    gm->listSp.push_back(flat.g);
    frames(1);
    shot.c->onStream(2, {100.0f, std::int32_t{0}, 10.0f, false, false, false, false, std::int32_t{3}});
    flat.c->onStream(3, {0.0f, std::int32_t{0}, 0.0f, false, false, false, false, std::int32_t{3}});
    frames(1);
    // The empty battery: hidden and out at once.
    EXPECT_TRUE(flat.c->stop);
    EXPECT_FALSE(flat.c->apparat[0]->activeSelf());
    EXPECT_FALSE(inList(flat.g));
    EXPECT_TRUE(flat.c->remooveFromGOM);
    // Shot down: it burns, and goes half a second later.
    EXPECT_TRUE(shot.c->stop);
    EXPECT_TRUE(shot.c->damageFire->activeSelf());
    EXPECT_TRUE(inList(shot.g));
    frames(30);
    EXPECT_FALSE(inList(shot.g));
    EXPECT_FALSE(shot.c->apparat[0]->activeSelf());
    // A destroyed object leaves the list once, also when it never left play.
    Sat gone = sat(false, 4, kFar);
    gm->listSp.push_back(gone.g);
    frames(1);
    e.destroy(*gone.g);
    frames(1);
    EXPECT_FALSE(inList(gone.g));
    EXPECT_EQ(gm->listSp.size(), 1u);
}

TEST_F(SatelliteTest, TheOwnerCopyWritesItsStreamEveryStep) {
    own.c->countCoins = 0;
    gm->coinsP = 9;
    frames(2);
    ASSERT_TRUE(streamed().has_value());
    const platform::NetValues rec = *streamed();
    ASSERT_EQ(rec.size(), BallControllerOnline::kStreamSize);
    EXPECT_EQ(std::get<std::int32_t>(rec[7]), 9);
    // Once out of play it still tells the others why.
    own.c->damageSnaryad(100, false, 0);
    frames(4);  // the next stream out
    EXPECT_GE(std::get<float>(streamed()->at(0)), 100.0f);
}

TEST_F(SatelliteTest, ARoomRocketOnAWingBreaksItOffAndSparesTheHull) {
    pastSpawn();
    GameObject& wing = e.createObject("panel0", "panel", own.c->apparat[0]);
    auto& col = wing.addComponent<engine::Collider>();
    col.shape = engine::Collider::Shape::Box;
    col.center = Vec3(1.6f, 0, 0);
    col.size = Vec3(0.8f, 0.3f, 0.1f);
    auto& rule = wing.addComponent<Sputnik2ScriptPaneli>();
    rule.tipe = Sputnik2ScriptPaneli::kTipeOnline;
    rule.ballControllerOnline = own.c;
    for (auto& piece : rule.paneli) piece = &e.createObject("paneli", "", &wing);
    GameObject& rocket = e.createObject("racket", "racket");
    rocket.addComponent<engine::Collider>().radius = 0.1f;
    auto& rc = rocket.addComponent<RocketOnlineController>();
    rc.tipe = 3;
    // Chasing this satellite: a rocket without a target ends at its next step.
    rc.sputnikId = own.c->getId();
    rc.sputnikController = own.c;
    rc.trSputnik = &own.g->transform();
    frames(1);
    // On the wing's far end, clear of the hull (Sputnik 1's model spins, and the wing with it).
    rocket.transform().setPosition(wing.transform().transformPoint(Vec3(1.8f, 0, 0)));
    frames(1);
    EXPECT_TRUE(rule.damage);
    EXPECT_EQ(own.c->countPanelDamage, 1);
    EXPECT_EQ(own.c->damage, 0.0f);
    EXPECT_FALSE(own.c->stop);
    // The wing's rocket explodes there; another on the hull is a hit: red takes 100.
    EXPECT_TRUE(rc.stop);
    GameObject& second = e.createObject("racket", "racket");
    second.addComponent<engine::Collider>().radius = 0.1f;
    auto& rc2 = second.addComponent<RocketOnlineController>();
    rc2.tipe = 3;
    rc2.sputnikId = own.c->getId();
    rc2.sputnikController = own.c;
    rc2.trSputnik = &own.g->transform();
    second.transform().setPosition(kFar * 2.0f);
    frames(1);
    second.transform().setPosition(own.g->transform().position());
    frames(1);
    EXPECT_TRUE(own.c->stop);
}

TEST_F(SatelliteTest, StationsTouchedOrDrawnInGoOutOnEveryCopyAndPayOnlyTheOwner) {
    Sat o = sat(false, 2, kFar);
    auto& stations = e.createObject("stations").addComponent<dopOnlineScript>();
    stations.totalCount = 2;
    for (std::size_t j = 0; j < 2; ++j) {
        GameObject& g = e.createObject("vishka", "vishka");
        g.addComponent<engine::Collider>().radius = 0.2f;
        g.transform().setPosition(kFar * 3.0f);
        stations.g[j] = &g;
        stations.sost[j] = 1;
    }
    for (auto& fx : o.c->forCoins) {
        fx = &e.createObject("forCoins", "", o.g);
        fx->setActive(false);
    }
    own.c->dopScriptVishki = &stations;
    o.c->dopScriptVishki = &stations;
    frames(1);
    own.c->timerBatary = 3;
    // Flown through by the owner copy: hidden, a coin and a full battery.
    onOwn(*stations.g[0]);
    frames(1);
    EXPECT_FALSE(stations.g[0]->activeSelf());
    EXPECT_EQ(gm->coinsP, 1);
    EXPECT_GT(own.c->timerBatary, 19.0f);
    // A proxy's magnet draws in a station within 2 units on this client: hidden, its coin effect shown,
    // and nothing paid here.
    o.c->tunMagnit = true;
    stations.g[1]->transform().setPosition(o.g->transform().transformPoint(Vec3(1.5f, 1.0f, 0.3f)));
    frames(1);
    EXPECT_FALSE(stations.g[1]->activeSelf());
    EXPECT_TRUE(o.c->forCoins[0]->activeSelf());
    EXPECT_EQ(gm->coinsP, 1);
    // Out of its reach on one axis: it stays.
    stations.g[1]->setActive(true);
    stations.g[1]->transform().setPosition(o.g->transform().transformPoint(Vec3(2.5f, 0, 0.3f)));
    frames(1);
    EXPECT_TRUE(stations.g[1]->activeSelf());
    // Flown through by a proxy: hidden, nothing paid.
    o.c->tunMagnit = false;
    stations.g[1]->transform().setPosition(o.g->transform().position());
    frames(1);
    EXPECT_FALSE(stations.g[1]->activeSelf());
    EXPECT_EQ(gm->coinsP, 1);
}

TEST_F(SatelliteTest, PickUpsGrantOnlyTheOwnerAndAFullHudRefusesAllButTheRepair) {
    Sat o = sat(false, 2, kFar);
    GameObject& pickUp = e.createObject("tuning", "tuning");
    pickUp.addComponent<engine::Collider>().radius = 0.2f;
    auto& kind = pickUp.addComponent<tuningOnlineScript>();
    pickUp.transform().setPosition(kFar * 3.0f);
    frames(1);
    auto touch = [&](GameObject& sp, int tipe) {
        kind.tipe = tipe;
        pickUp.setActive(true);
        pickUp.transform().setPosition(kFar * 3.0f);
        frames(1);
        pickUp.transform().setPosition(sp.transform().position());
        frames(1);
    };
    touch(*own.g, 5);
    EXPECT_TRUE(own.c->tunMagnit);
    EXPECT_EQ(own.c->countTuning, 1);
    EXPECT_FALSE(pickUp.activeSelf());
    // Three running: a power-up stays where it is, the repair is taken.
    own.c->countTuning = 3;
    touch(*own.g, 6);
    EXPECT_FALSE(own.c->tunTolchok);
    EXPECT_TRUE(pickUp.activeSelf());
    own.c->damage = 20;
    touch(*own.g, 4);
    EXPECT_EQ(own.c->damage, 0.0f);
    EXPECT_FALSE(pickUp.activeSelf());
    // A proxy takes it off this client's world and gains nothing here.
    touch(*o.g, 6);
    EXPECT_FALSE(pickUp.activeSelf());
    EXPECT_FALSE(o.c->tunTolchok);
}

TEST_F(SatelliteTest, TheNameLabelFacesTheCameraWhileTheRunIsOn) {
    GameObject& cam = e.createObject("cam");
    cam.transform().setEulerAngles(Vec3(30, 40, 0));
    gm->camTransform = &cam.transform();
    GameObject& label = e.createObject("nameObgect", "", own.g);
    label.addComponent<forTextScript>();
    frames(1);
    EXPECT_LT(glm::length(label.transform().eulerAngles() - Vec3(30, 40, 0)), 1e-2f);
    gm->isEndGame = true;
    cam.transform().setEulerAngles(Vec3(10, 0, 0));
    frames(1);
    EXPECT_LT(glm::length(label.transform().eulerAngles() - Vec3(30, 40, 0)), 1e-2f);
}

}  // namespace
}  // namespace game
