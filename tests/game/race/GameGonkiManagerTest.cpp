// The race run headless: the real "GonkiScene" over the in-memory services (memory store, manual clock,
// memory analytics, instant adverts behind the loading object, an embedded records store that keeps
// what it was sent), stepped one physics step per frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/OwnBestRun.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/dopRaceScript.h"
#include "game/scenes/gonkiScene.h"
#include "platform/Clock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsSchema.h"
#include "platform/RecordsStore.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"
#include "platform/SystemServices.h"

namespace game {
namespace {

using platform::RecordField;

// The embedded store, with every upload kept for the test to read; `silent` answers no query.
class KeepingStore final : public platform::RecordsStore {
public:
    explicit KeepingStore(platform::RecordsStore& inner) : inner_(inner) {}
    bool onDevice() const override { return local; }
    void get(const platform::RecordQuery& q, QueryDone done) override {
        if (!silent) inner_.get(q, std::move(done));
    }
    void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) override {
        adds.emplace_back(collection, fields);
        inner_.add(collection, std::move(fields), std::move(done));
    }
    std::size_t deliver() override { return inner_.deliver(); }

    std::int64_t field(std::size_t i, const std::string& name) const {
        for (const auto& f : adds.at(i).second)
            if (f.name == name) return std::get<std::int64_t>(f.value);
        return -1;
    }

    bool local = true;
    bool silent = false;
    std::vector<std::pair<std::string, std::vector<RecordField>>> adds;

private:
    platform::RecordsStore& inner_;
};

// Another player's completed run on route 1, of the given time and score, starting where the player does.
std::vector<RecordField> opponentRun(const std::string& name, std::int64_t time, std::int64_t points = 14) {
    const engine::Vec3 start = constants::posStartSp()[1];
    const platform::RecordBytes path = trassaClass::encode({start, start, start});
    return {{"name", name},    {"tipe", std::int64_t{1}}, {"dead", std::int64_t{2}},
            {"time", time},    {"day", std::int64_t{69}}, {"year", std::int64_t{2026}},
            {"point", points}, {"score", time},           {"pos", path},
            {"angle", path}};
}

struct Options {
    Options& with(std::function<void(platform::MemorySettingsStore&)> f) {
        prep = std::move(f);
        return *this;
    }
    Options& against(std::vector<std::vector<RecordField>> runs) {
        opponents = std::move(runs);
        return *this;
    }

    std::function<void(platform::MemorySettingsStore&)> prep;
    std::vector<std::vector<RecordField>> opponents;  // on the race's route
    bool withZagruzka = true;
    int route = 1;  // stored as "next_trassa"; -1 stores none
};

class GonkiWorld {
public:
    explicit GonkiWorld(Options opt = {}) : records(*services.records()) {
        e.log().setEcho(false);
        services.install(e);
        e.setService<platform::RecordsStore>(&records);
        if (opt.route >= 0) store.setInt("next_trassa", opt.route);
        if (opt.prep) opt.prep(store);
        for (auto& doc : opt.opponents)
            services.records()->add(
                platform::RecordsSchema::kCollections[static_cast<std::size_t>(opt.route)], doc, {});
        services.records()->deliver();
        e.registerScene(kGonkiScene, buildGonkiScene);
        e.registerScene(kStartScene, [](engine::Engine& en) { ZagruzkaScript::create(en); });
        e.registerScene(kGonkiLobbyScene, [](engine::Engine& en) { en.createObject("lobbyStub"); });
        if (opt.withZagruzka) {
            e.loadSceneNow(kStartScene);
            frames(2);
        }
        e.loadSceneNow(kGonkiScene);
        frames(3);  // start-up, then the opponents' answer
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02f);
    }
    void pointer(bool held) {
        auto& in = e.input();
        in.setPointer(engine::Vec2(0.5f * static_cast<float>(in.screenWidth),
                                   0.6f * static_cast<float>(in.screenHeight)),
                      held);
    }
    void tap() {
        pointer(true);
        frames(1);
        pointer(false);
    }
    // Tap, then the three seconds of the countdown.
    void startRace() {
        tap();
        for (int i = 0; i < 200 && !gm().isStartGame; ++i) frames(1);
        ASSERT_TRUE(gm().isStartGame);
    }
    void backKey() {
        e.input().setKey(engine::Key::Back, true);
        frames(1);
        e.input().setKey(engine::Key::Back, false);
        frames(1);
    }
    // Every city passed in order, as the markers report them, then the finish gate at race time `t`.
    void completeAt(double t) {
        dopRaceScript& route = *gm().raceScript;
        while (!route.allPassed()) route.next();
        gm().timer = t;
        gm().finishTrassa();
    }

    GameGonkiManager& gm() { return *GameGonkiManager::instance(e); }
    BallControllerGonki& ball() { return *gm().ballController; }
    bool shown(const std::string& name) {
        engine::GameObject* g = e.findIncludingInactive(name);
        return g && engine::Ui::visible(*g);
    }
    std::string text(const std::string& name) {
        engine::GameObject* g = e.findIncludingInactive(name);
        auto* t = g ? g->getComponent<engine::UIText>() : nullptr;
        return t ? t->text : "<no " + name + ">";
    }
    bool click(const std::string& name) {
        engine::GameObject* g = e.findIncludingInactive(name);
        if (!g || !engine::Ui::visible(*g) || !e.ui().click(*g)) return false;
        frames(1);
        return true;
    }
    std::vector<std::string> oneShots() {
        std::vector<std::string> out;
        for (auto& s : e.audio().takeOneShots()) out.push_back(s.clip);
        return out;
    }
    bool active(const std::string& name) {
        engine::GameObject* g = e.findIncludingInactive(name);
        return g && g->activeInHierarchy();
    }
    bool inScene(const std::string& name) { return e.findIncludingInactive(name) != nullptr; }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    platform::MemoryAnalytics& analytics = *services.memoryAnalytics();
    platform::FixedSystemServices& system = *services.fixedSystem();
    platform::SimulatedAdService& ads = *services.ads();
    KeepingStore records;
    engine::Engine e;
};

// --- start

TEST(GonkiRun, CountdownShowsThreeTwoOneThenTheRaceStartsAtZero) {
    GonkiWorld w(Options().against({opponentRun("Vega", 95000)}));
    GameGonkiManager& gm = w.gm();
    ASSERT_TRUE(gm.isZagruzka);
    EXPECT_TRUE(w.shown("tapToStart"));
    EXPECT_FALSE(w.shown("textOtschet"));

    // A finger on a control holds the focus: the press starts nothing.
    gm.cursorFocus = true;
    w.tap();
    w.frames(5);
    EXPECT_FALSE(gm.otschet);
    EXPECT_TRUE(w.shown("tapToStart"));
    gm.cursorFocus = false;

    w.tap();
    ASSERT_TRUE(gm.otschet);
    EXPECT_EQ(w.text("textOtschet"), "3");
    EXPECT_TRUE(w.shown("textOtschet"));
    EXPECT_TRUE(w.shown("butPause"));
    EXPECT_TRUE(w.shown("tapToLeft"));
    EXPECT_FALSE(w.shown("tapToStart"));

    const engine::Vec3 start = constants::posStartSp()[1];
    const engine::Vec3 beside = constants::posStartSpPrizr1()[1];
    engine::GameObject& ghost = *gm.prizrakSp[0];
    std::vector<std::string> seen{w.text("textOtschet")};
    int steps = 0;
    while (!gm.isStartGame && steps < 200) {
        w.frames(1);
        ++steps;
        if (w.shown("textOtschet") && w.text("textOtschet") != seen.back())
            seen.push_back(w.text("textOtschet"));
        if (steps == 125) {  // half a second left: halfway from its place beside the player
            EXPECT_NEAR(glm::distance(ghost.transform().position(), (start + beside) * 0.5f), 0, 0.05f);
        }
        if (steps == 50) {
            EXPECT_FALSE(gm.isStartGame);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(steps, 150) << "three seconds of 0.02 s steps";
    EXPECT_NEAR(gm.timer, 0.02, 1e-3) << "the clock runs on from 0 in the step that started it";
    EXPECT_NEAR(glm::distance(ghost.transform().position(), start), 0, 1e-3) << "on the player's start point";
    EXPECT_FALSE(w.shown("textOtschet"));
    EXPECT_FALSE(w.shown("tapToLeft"));
    EXPECT_TRUE(w.shown("MapIcon"));
    EXPECT_EQ(w.text("MapText"), RouteTable::instance().cities(1).front().name);
    EXPECT_TRUE(w.active("startFlag"));
    w.frames(151);
    EXPECT_FALSE(w.active("startFlag")) << "hidden three seconds after the start";
    gm.raceScript->next();
    EXPECT_EQ(w.text("MapText"), RouteTable::instance().cities(1)[1].name)
        << "the next city once one is passed";
    EXPECT_GT(gm.indexPos, 0);
    EXPECT_EQ(gm.indexPos, static_cast<int>((gm.timer + 1e-3) / 0.1));
}

TEST(GonkiRun, PlacesEverythingAtTheRoutesStart) {
    GonkiWorld w;
    GameGonkiManager& gm = w.gm();
    EXPECT_EQ(gm.tipeTrassa, 1);
    EXPECT_NEAR(glm::distance(w.ball().transform().position(), constants::posStartSp()[1]), 0, 1e-4);
    EXPECT_NEAR(glm::distance(gm.camTransform->position(), constants::posStartCam()[1]), 0, 1e-3);
    EXPECT_NEAR(glm::distance(gm.lightTransform->position(), constants::posStartLight()[1]), 0, 1e-3);
    EXPECT_EQ(gm.raceScript->tipeTrassa, 1);
    EXPECT_EQ(gm.raceScript->cityCount(), RouteTable::kCityCounts[1]);
}

TEST(GonkiRun, AFirstRaceDrawsItsRouteFromTheFirstTen) {
    std::set<int> routes;
    for (int i = 0; i < 12; ++i) {
        Options o;
        o.route = -1;
        GonkiWorld w(o);
        routes.insert(w.gm().tipeTrassa);
        EXPECT_EQ(w.store.getInt("next_trassa"), w.gm().tipeTrassa);
    }
    EXPECT_LT(*routes.rbegin(), 10);
}

// --- opponents

TEST(GonkiRun, OpponentsFillTheGhostSlotsAndTheRestGo) {
    GonkiWorld w(Options().against({opponentRun("Vega", 95000), opponentRun("Orion", 99000)}));
    GameGonkiManager& gm = w.gm();
    ASSERT_EQ(gm.protivn.size(), 2u);
    EXPECT_FALSE(w.shown("imageZagr"));
    ASSERT_NE(gm.prizrakSp[0], nullptr);
    EXPECT_TRUE(gm.prizrakSp[0]->activeSelf());
    EXPECT_TRUE(gm.prizrakSp[1]->activeSelf());
    EXPECT_EQ(gm.prizracContr[0]->trassa->name, "Vega");
    EXPECT_EQ(gm.prizrakSp[2], nullptr);
    EXPECT_FALSE(w.inScene("prizrak2"));
}

TEST(GonkiRun, WithoutTheNetworkWhileWaitingItGoesBackToTheLobby) {
    GonkiWorld w;
    // A second scene whose fetch never comes back, on a device that has lost its network.
    w.records.silent = true;
    w.records.local = false;
    w.system.reachable = false;
    w.e.loadSceneNow(kGonkiScene);
    w.frames(3);
    ASSERT_FALSE(w.gm().isZagruzka);
    EXPECT_TRUE(w.shown("imageZagr"));
    w.tap();
    EXPECT_FALSE(w.gm().otschet) << "no start while waiting";
    w.frames(60);
    EXPECT_TRUE(w.inScene("lobbyStub"));
}

TEST(GonkiRun, WithoutCloudServicesTheRaceRunsWithoutGhosts) {
    Options o = Options().against({opponentRun("Vega", 95000)});
    o.withZagruzka = false;
    GonkiWorld w(o);
    EXPECT_TRUE(w.gm().isZagruzka);
    EXPECT_TRUE(w.gm().protivn.empty());
    EXPECT_FALSE(w.inScene("prizrak0"));
}

// --- coins

TEST(GonkiRun, TowerCoinsPayOneThreeThreeFiveAndFallBack) {
    GonkiWorld w(Options().with([](platform::MemorySettingsStore& s) { s.setInt("coins", 100); }));
    w.startRace();
    w.ball().stop = true;  // held at the start, away from the route's own towers
    GameGonkiManager& gm = w.gm();
    std::vector<int> paid;
    for (int i = 0; i < 5; ++i) {
        const int before = gm.coinsP;
        gm.addCoinsVishka();
        paid.push_back(gm.coinsP - before);
        w.frames(100);  // 2 s
    }
    EXPECT_EQ(paid, (std::vector<int>{1, 3, 3, 5, 5}));
    EXPECT_EQ(w.store.getInt("coins"), 117);
    EXPECT_EQ(w.text("tCoins"), "117");
    w.frames(8 * 50 + 5);  // 10 s after the last tower
    EXPECT_EQ(gm.mnojitCoins, 3);
    w.frames(15 * 50 + 5);
    EXPECT_EQ(gm.mnojitCoins, 1);
}

// --- endings

TEST(GonkiRun, ACompletedRunOf65042ShowsItsTimeRanksAndUploads) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    gm.addCoinsVishka();
    w.completeAt(65.042);
    EXPECT_TRUE(gm.isEndGame);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelFinish);
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_TRUE(w.shown("panelFinish"));
    EXPECT_EQ(w.text("textPanelFinish"), "Finish");
    EXPECT_EQ(w.text("tPFtime"), "1:05:42");
    EXPECT_EQ(w.text("tPFcoins"), "1");
    EXPECT_EQ(w.text("tPFcities"), std::to_string(RouteTable::kCityCounts[1]));
    EXPECT_EQ(w.text("tPFtimeB"), "none");
    EXPECT_EQ(w.text("tPFcitiesB"), "none");
    const int next = w.store.getInt("next_trassa");
    EXPECT_NE(next, 1);
    EXPECT_LT(next, 10);

    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_FALSE(w.shown("panelFinish"));
    EXPECT_TRUE(w.shown("panelResults"));
    // No opponents: one row, first place, three points.
    EXPECT_EQ(w.text("tPRname1"), w.store.getString("nickname"));
    EXPECT_EQ(w.text("tPRtime1"), "1:05:42");
    EXPECT_EQ(w.text("tPRcities1"), std::to_string(RouteTable::kCityCounts[1]));
    EXPECT_TRUE(w.shown("rowPlayer1"));
    EXPECT_FALSE(w.shown("tPRname2"));
    EXPECT_EQ(gm.place, 0);
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 3);
    EXPECT_EQ(w.store.getInt("count_gonki_for_ochki"), 1);

    ASSERT_EQ(w.records.adds.size(), 1u);
    EXPECT_EQ(w.records.adds[0].first, "ostrova");
    EXPECT_EQ(w.records.field(0, "time"), 65042);
    EXPECT_EQ(w.records.field(0, "dead"), 2);
    EXPECT_EQ(w.store.getInt("time_trassa_1_0"), 65042);

    ASSERT_EQ(w.analytics.events().size(), 1u);
    const platform::AnalyticsParams want{{"trassa", std::string("ostrova")},
                                         {"time", std::int64_t{65042}},
                                         {"points", std::int64_t{RouteTable::kCityCounts[1]}},
                                         {"apparat", std::int64_t{0}},
                                         {"place", std::int64_t{0}}};
    EXPECT_EQ(w.analytics.events()[0].params, want);

    // A second press pays nothing more.
    gm.showPanelResults();
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 3);
    EXPECT_EQ(w.records.adds.size(), 1u);
}

TEST(GonkiRun, ResultsRankByScoreAndPayByPlace) {
    GonkiWorld w(Options().against(
        {opponentRun("Vega", 91000), opponentRun("Orion", 95000), opponentRun("Lyra", 99000)}));
    w.startRace();
    w.completeAt(93.0);
    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_EQ(w.text("tPRname1"), "Vega");
    EXPECT_EQ(w.text("tPRname2"), w.store.getString("nickname"));
    EXPECT_EQ(w.text("tPRname3"), "Orion");
    EXPECT_EQ(w.text("tPRname4"), "Lyra");
    EXPECT_EQ(w.text("tPRtime3"), "1:35:0");
    EXPECT_TRUE(w.shown("rowPlayer2"));
    EXPECT_EQ(w.gm().place, 1);
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 2);
}

TEST(GonkiRun, AnEmptyBatteryEndsInSlowMotionForTwoSeconds) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    w.frames(100);
    w.ball().timerBatary = 0.01f;
    for (int i = 0; i < 10 && gm.tipeFinished == GameGonkiManager::kRacing; ++i) w.frames(1);
    ASSERT_EQ(gm.tipeFinished, GameGonkiManager::kBatteryEmpty);
    EXPECT_FLOAT_EQ(w.e.time().timeScale, 0.1f);
    EXPECT_FLOAT_EQ(w.e.time().fixedDeltaTime, 0.002f);
    w.frames(98);  // just under 2 s of real time
    EXPECT_FALSE(gm.isEndGame);
    w.frames(3);
    ASSERT_TRUE(gm.isEndGame);
    EXPECT_EQ(w.text("textPanelFinish"), "Energy is over");
    EXPECT_EQ(w.text("tPFtime"), "none");
    const std::string realTime = GameGonkiManager::getTime(static_cast<int>(gm.timer * 1000));
    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_EQ(w.text("tPRtime1"), realTime);
    EXPECT_NE(realTime, "none");
    ASSERT_EQ(w.records.adds.size(), 1u);
    EXPECT_EQ(w.records.field(0, "dead"), 1);
}

TEST(GonkiRun, AWreckShowsItsPanelAfterFourSecondsAndRecordsDeadZero) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    w.frames(50);
    w.ball().damageSnaryad(100, false, 0);
    ASSERT_EQ(gm.tipeFinished, GameGonkiManager::kWrecked);
    w.frames(199);
    EXPECT_FALSE(gm.isEndGame) << "the clock runs on until the panel";
    w.frames(2);
    ASSERT_TRUE(gm.isEndGame);
    EXPECT_NEAR(gm.timer, 5.04, 0.03) << "wrecked at 1.04 s";
    EXPECT_EQ(w.text("textPanelFinish"), "Sputnik is crash");
    EXPECT_EQ(w.text("tPFtime"), "none");
    EXPECT_EQ(w.text("tPFcities"), "none");
    ASSERT_TRUE(w.click("butContinue"));
    ASSERT_EQ(w.records.adds.size(), 1u);
    EXPECT_EQ(w.records.field(0, "dead"), 0);
    EXPECT_EQ(w.records.field(0, "score"), 149999 + 1) << "ranked by its cities, stored one higher";
}

TEST(GonkiRun, OnlyRunsUnder150sAreUploadedOrKeptAsBests) {
    GonkiWorld w(Options().with([](platform::MemorySettingsStore& s) {
        s.setInt("dead_trassa_1_0", 2);
        s.setInt("time_trassa_1_0", 160000);
        s.setInt("point_trassa_1_0", 14);
    }));
    w.startRace();
    w.completeAt(150.0);
    EXPECT_EQ(w.text("tPFtimeB"), "2:40:0");
    EXPECT_EQ(w.text("tPFcitiesB"), "14");
    ASSERT_TRUE(w.click("butContinue"));
    EXPECT_TRUE(w.records.adds.empty());
    EXPECT_EQ(w.store.getInt("time_trassa_1_0"), 160000);
    EXPECT_EQ(w.store.getInt("ochki_gonki"), 3) << "places and points still count";
}

// --- the player's own best

// A kept best of route 1 and model 0: a completed run of `time` ms standing still at `at`.
void keepBest(platform::MemorySettingsStore& s, std::int32_t time, engine::Vec3 at) {
    trassaClass r;
    r.name = "Nova";
    r.dead = 2;
    r.time = time;
    r.points = RouteTable::kCityCounts[1];
    r.score = time;
    const trassaClass::Path path(static_cast<std::size_t>(time / 100), at);
    r.serializePos(path);
    r.serializeAngle(trassaClass::Path(path.size(), engine::Vec3(0)));
    OwnBestRun::save(s, r, 1);
    s.setInt("dead_trassa_1_0", 2);
    s.setInt("time_trassa_1_0", time);
    s.setInt("point_trassa_1_0", r.points);
}

TEST(GonkiRun, ARunThatBeatsTheBestIsKeptWithItsPathAndAWorseOneIsNot) {
    const struct {
        std::int32_t best;  // 0: none yet
        double run;
        std::int32_t kept;
    } cases[] = {{0, 65.042, 65042}, {70000, 65.042, 65042}, {70000, 80.0, 70000}, {70000, 150.5, 70000}};
    for (const auto& c : cases) {
        GonkiWorld w(Options().with([&c](platform::MemorySettingsStore& s) {
            if (c.best) keepBest(s, c.best, engine::Vec3(0));
        }));
        w.startRace();
        w.frames(20);
        w.completeAt(c.run);
        ASSERT_TRUE(w.click("butContinue"));
        const auto kept = OwnBestRun::load(w.store, 1, 0, {});
        ASSERT_NE(kept, nullptr) << c.run;
        EXPECT_EQ(kept->time, c.kept) << c.run;
        EXPECT_EQ(w.store.getInt("time_trassa_1_0"), c.kept) << "the kept run is the stored best";
        if (c.kept != c.best) {
            // The very path that was uploaded.
            ASSERT_EQ(w.records.adds.size(), 1u);
            const auto& pos = std::get<platform::RecordBytes>(w.records.adds[0].second.at(8).value);
            EXPECT_EQ(*kept->dataPos, pos);
            EXPECT_FALSE(kept->position->empty());
            EXPECT_FALSE(kept->isPlayer);
        }
    }
}

TEST(GonkiRun, WithTheSwitchOnTheOwnBestTakesTheThirdSlotReplaysAndRanks) {
    const engine::Vec3 spot = constants::posStartSp()[3];
    GonkiWorld w(
        Options()
            .with([&spot](platform::MemorySettingsStore& s) {
                s.setString("nickname", "Nova");
                s.setString("raceOwnBest", "yes");
                keepBest(s, 92000, spot);
            })
            .against({opponentRun("Vega", 97000), opponentRun("Orion", 98000), opponentRun("Lyra", 99000)}));
    GameGonkiManager& gm = w.gm();
    ASSERT_EQ(gm.protivn.size(), 3u);
    ASSERT_NE(gm.prizracContr[2], nullptr);
    EXPECT_EQ(gm.prizracContr[2]->trassa->name, "Nova (best)");
    EXPECT_EQ(gm.prizracContr[1]->trassa->name, "Orion") << "the last fetched record made room";
    w.startRace();
    w.frames(30);
    EXPECT_NEAR(glm::distance(gm.prizrakSp[2]->transform().position(), spot), 0, 1e-3) << "its path replays";
    w.completeAt(93.0);
    ASSERT_TRUE(w.click("butContinue"));
    // The opponents are fetched behind the best, so the best leads here.
    EXPECT_EQ(w.text("tPRname1"), "Nova (best)");
    EXPECT_EQ(w.text("tPRtime1"), "1:32:0");
    EXPECT_EQ(w.text("tPRname2"), "Nova");
    EXPECT_EQ(w.text("tPRname3"), "Vega");
    EXPECT_EQ(w.text("tPRname4"), "Orion");
    EXPECT_TRUE(w.shown("rowPlayer2"));
    EXPECT_FALSE(w.shown("rowPlayer1"));
    EXPECT_EQ(gm.place, 1);
}

TEST(GonkiRun, TheOwnBestFillsAFreeSlotAndStaysOutWhenOffOrDamaged) {
    const auto world = [](const char* on, bool damaged) {
        return std::make_unique<GonkiWorld>(Options()
                                                .with([=](platform::MemorySettingsStore& s) {
                                                    s.setString("nickname", "Nova");
                                                    s.setInt("lang", 1);
                                                    s.setString("raceOwnBest", on);
                                                    keepBest(s, 92000, engine::Vec3(0));
                                                    if (damaged) s.setString("ownBest_ostrova_0", "5a4252");
                                                })
                                                .against({opponentRun("Vega", 96000)}));
    };
    auto w = world("yes", false);
    ASSERT_EQ(w->gm().protivn.size(), 2u);
    EXPECT_EQ(w->gm().prizracContr[1]->trassa->name, "Nova (рекорд)");
    for (auto [on, damaged] : {std::pair{"no", false}, std::pair{"yes", true}}) {
        auto off = world(on, damaged);
        EXPECT_EQ(off->gm().protivn.size(), 1u) << on << damaged;
        EXPECT_EQ(off->gm().prizrakSp[1], nullptr);
    }
}

TEST(GonkiRun, BackOnTheFinishPanelLeavesWithoutResults) {
    GonkiWorld w;
    w.startRace();
    w.completeAt(70.0);
    const int next = w.store.getInt("next_trassa");
    w.backKey();
    EXPECT_TRUE(w.inScene("lobbyStub"));
    EXPECT_FALSE(w.store.hasKey("ochki_gonki"));
    EXPECT_TRUE(w.records.adds.empty());
    EXPECT_TRUE(w.analytics.events().empty());
    EXPECT_EQ(w.store.getInt("next_trassa"), next);
    EXPECT_NE(next, 1);
}

// --- pause, quit, leaving

TEST(GonkiRun, AControllerStartPausesAndResumesAndEastWalksLikeTheBackKey) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    engine::Input& in = w.e.input();
    auto pad = [&](engine::PadButton b) {
        in.setPadButton(b, true);
        w.frames(1);
        in.setPadButton(b, false);
        w.frames(1);
    };
    in.padConnected = true;
    // Racing, the controller steers: no focus on the pause button.
    pad(engine::PadButton::DpadUp);
    EXPECT_FALSE(w.e.ui().focus().shown());
    // Pulled out and plugged in again: the race pauses.
    in.unplugPad();
    w.frames(1);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    in.padConnected = true;
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    w.frames(1);
    EXPECT_EQ(w.e.ui().focus().current(), w.e.find("butResume"));
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    pad(engine::PadButton::East);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    pad(engine::PadButton::East);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelQuit);
    // Start does not resume from the quit question.
    pad(engine::PadButton::Start);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelQuit);
}

TEST(GonkiRun, BackKeyWalksPausePanelQuitConfirmationAndBack) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    EXPECT_TRUE(w.shown("panelPause"));
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_FALSE(w.shown("butPause"));
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelQuit);
    EXPECT_TRUE(w.shown("panelQuit"));
    EXPECT_FALSE(w.shown("panelPause"));
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    EXPECT_FALSE(w.shown("panelQuit"));
    const double t = gm.timer;
    ASSERT_TRUE(w.click("butResume"));
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
    EXPECT_TRUE(w.shown("butPause"));
    w.frames(5);
    EXPECT_GT(gm.timer, t);

    w.e.setApplicationPause(true);
    w.frames(1);
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    w.e.setApplicationPause(false);
    ASSERT_TRUE(w.click("butQuit"));
    ASSERT_TRUE(w.click("butExit"));
    EXPECT_TRUE(w.e.quitRequested());
}

// The pause button shows the pause panel without touching the panel state: the back key then counts
// from "no panel" and puts the pause panel up properly, so one press never reaches the quit question.
TEST(GonkiRun, ThePauseButtonPausesAndOneBackKeyStaysOnThePausePanel) {
    GonkiWorld w;
    w.startRace();
    GameGonkiManager& gm = w.gm();
    ASSERT_TRUE(w.click("butPause"));
    EXPECT_TRUE(w.shown("panelPause"));
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_FALSE(w.shown("butPause"));
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    w.backKey();
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelPause);
    EXPECT_TRUE(w.shown("panelPause"));
    EXPECT_FALSE(w.shown("panelQuit"));
    ASSERT_TRUE(w.click("butResume"));
    EXPECT_EQ(gm.tipePanel, GameGonkiManager::kPanelNone);
    EXPECT_EQ(w.e.time().timeScale, 1);
}

TEST(GonkiRun, LeavingShowsAnInterstitialAtOnceThenAtMostEveryFourMinutes) {
    GonkiWorld w;
    ASSERT_FALSE(w.store.hasKey("lastAds"));
    const auto watch = [&w] {
        for (int i = 0; i < 10 && w.ads.showing(); ++i) w.frames(1);
        w.ads.closeAdvert();
        w.frames(2);
    };
    auto leave = [&w](bool toMenu) {
        w.e.loadSceneNow(kGonkiScene);
        w.frames(3);
        w.e.audio().takeOneShots();
        if (toMenu)
            w.gm().exite();
        else
            w.gm().GoToMenu();
        const bool shown = w.ads.showing().has_value();
        w.frames(1);
        return shown;
    };
    EXPECT_TRUE(leave(false));
    EXPECT_TRUE(w.inScene("lobbyStub"));
    watch();
    w.clock.advance(std::chrono::seconds(100));
    EXPECT_FALSE(leave(true));
    w.clock.advance(std::chrono::seconds(140));
    EXPECT_TRUE(leave(false));
}

// --- texts and draws

TEST(GonkiRun, TimeTexts) {
    const std::vector<std::pair<int, std::string>> cases{
        {0, "none"},     {-5, "none"},        {65042, "1:05:42"}, {9500, "09:500"},
        {12007, "12:7"}, {600000, "10:00:0"}, {59999, "59:999"},  {60000, "1:00:0"}};
    for (const auto& [ms, want] : cases) EXPECT_EQ(GameGonkiManager::getTime(ms), want) << ms;
}

TEST(GonkiRun, TheNextRouteIsNeverTheSameAndNeverTen) {
    engine::Random r;
    r.initState(7);
    for (int current = 0; current <= 10; ++current) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int next = GameGonkiManager::nextRoute(current, r);
            EXPECT_NE(next, current);
            EXPECT_GE(next, 0);
            EXPECT_LE(next, 9);
            seen.insert(next);
        }
        EXPECT_EQ(seen.size(), current == 10 ? 10u : 9u) << "every other route can come";
    }
}

}  // namespace
}  // namespace game
