// A race run for the tests: the real "GonkiScene" over the in-memory services (memory store, manual
// clock, memory analytics, instant adverts behind the loading object, an embedded records store that keeps
// what it was sent), stepped one physics step per frame.
#pragma once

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

namespace game::test {

using platform::RecordField;

// The embedded store, with every upload kept for the test to read; `silent` answers no query.
class KeepingStore final : public platform::RecordsStore {
public:
    // Holds the wrapped store by reference only, so that store must outlive the wrapper.
    explicit KeepingStore(platform::RecordsStore& inner) : inner_(inner) {}
    bool onDevice() const override { return local; }
    // When silent, `done` is neither called nor kept, so the query stays unanswered even if
    // `silent` is cleared later.
    void get(const platform::RecordQuery& q, QueryDone done) override {
        if (!silent) inner_.get(q, std::move(done));
    }
    void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) override {
        // Copies the fields before the next line moves them into the inner store; in the other
        // order the kept record could be empty.
        adds.emplace_back(collection, fields);
        inner_.add(collection, std::move(fields), std::move(done));
    }
    std::size_t deliver() override { return inner_.deliver(); }

    // A record without the field gives -1, which looks the same as a stored -1. An index past the
    // uploads throws from `at`, and a field that holds another type throws from `std::get`.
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
inline std::vector<RecordField> opponentRun(const std::string& name, std::int64_t time,
                                            std::int64_t points = 14) {
    // Index 1 matches the route given above. All three samples are the same point, so the ghost
    // stays on the start for the whole race.
    const engine::Vec3 start = constants::posStartSp()[1];
    const platform::RecordBytes path = trassaClass::encode({start, start, start});
    // The braces fix the numbers as std::int64_t, the type that KeepingStore::field reads back.
    return {{"name", name},    {"tipe", std::int64_t{1}}, {"dead", std::int64_t{2}},
            {"time", time},    {"day", std::int64_t{69}}, {"year", std::int64_t{2026}},
            {"point", points}, {"score", time},           {"pos", path},
            {"angle", path}};
}

struct Options {
    // Returns a reference so calls can be chained on a temporary; GonkiWorld takes its Options by
    // value, so nothing is left pointing at that temporary. A second call replaces the first
    // function.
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
    // The constructor also uses this to index the collections when it adds opponents, so leave
    // `opponents` empty with -1.
    int route = 1;  // stored as "next_trassa"; -1 stores none
};

class GonkiWorld {
public:
    explicit GonkiWorld(Options opt = {}) : records(*services.records()) {
        e.log().setEcho(false);
        services.install(e);
        // Comes after install, so that the race reaches the keeping wrapper and not the plain
        // store.
        e.setService<platform::RecordsStore>(&records);
        if (opt.route >= 0) store.setInt("next_trassa", opt.route);
        // Runs after the route is stored, so it may overwrite "next_trassa", and before any scene
        // loads, so start-up already sees its settings.
        if (opt.prep) opt.prep(store);
        // Opponents go straight to the inner store, past the wrapper, so `records.adds` starts
        // empty and holds only what is uploaded through the wrapper.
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
        // Each frame is 0.02 s, so 50 frames make one second.
        for (int i = 0; i < n; ++i) e.frame(0.02f);
    }
    void pointer(bool held) {
        auto& in = e.input();
        in.setPointer(engine::Vec2(0.5f * static_cast<float>(in.screenWidth),
                                   0.6f * static_cast<float>(in.screenHeight)),
                      held);
    }
    // The release is only set here; the game sees it in the next frame the caller runs.
    void tap() {
        pointer(true);
        frames(1);
        pointer(false);
    }
    // Tap, then the three seconds of the countdown.
    void startRace() {
        tap();
        // The limit of 200 frames is four seconds, one more than the countdown, so a race that
        // fails to start ends the loop. The assertion below then leaves only this helper, and the
        // calling test goes on.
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
        // Set before the finish call, so that the run ends with `t` and not with the time actually
        // flown.
        gm().timer = t;
        gm().finishTrassa();
    }

    // Looked up on each call and not stored, so it still holds after the scene is loaded again.
    GameGonkiManager& gm() { return *GameGonkiManager::instance(e); }
    BallControllerGonki& ball() { return *gm().ballController; }
    // False for a missing object as well as a hidden one, so a misspelt name passes an
    // EXPECT_FALSE; `inScene` tells the two apart.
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
    // Takes the clips out of the audio queue, so a second call returns only what was played since
    // the first.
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

    // The order of these members matters: the references and `records` are initialised from
    // `services`, and the engine comes last so that it is destroyed first, while the services it
    // uses still exist.
    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    platform::MemoryAnalytics& analytics = *services.memoryAnalytics();
    platform::FixedSystemServices& system = *services.fixedSystem();
    platform::SimulatedAdService& ads = *services.ads();
    KeepingStore records;
    engine::Engine e;
};

}  // namespace game::test
