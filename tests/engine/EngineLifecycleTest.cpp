// Object lifecycle, time, delayed calls and scene loads as the game relies on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Counts each callback. destroyedFlag points at a counter outside the component, because destroys
// goes away with the component and can't be read after a destroy.
struct Counter : Component {
    int awakes = 0, starts = 0, steps = 0, updates = 0, destroys = 0;
    int* destroyedFlag = nullptr;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void fixedUpdate() override { ++steps; }
    void update() override { ++updates; }
    void onDestroy() override {
        ++destroys;
        if (destroyedFlag) ++*destroyedFlag;
    }
};

struct Manager : SceneSingleton<Manager> {
    void awake() override { claimInstance(); }
};

}  // namespace

// 60 frames of 1/60 s make 1 s of game time, and 50 steps in it put a step at 0.02 s. Some frames
// therefore run no step, while update() runs in each.
TEST(EngineTime, SixtyFramesRunFiftySteps) {
    Engine e;
    auto& c = e.createObject("a").addComponent<Counter>();
    for (int i = 0; i < 60; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(c.steps, 50);
    EXPECT_EQ(c.updates, 60);
    EXPECT_EQ(c.awakes, 1);
    EXPECT_EQ(c.starts, 1);
    EXPECT_NEAR(e.time().time, 1.0, 1e-6);
}

// A manager that builds parts of its scene in start(): each part wakes before it starts, as a part
// built by a scene builder does.
TEST(EngineObjects, ObjectsMadeInStartWakeBeforeTheyStart) {
    struct Part : Component {
        std::vector<std::string>* log = nullptr;
        void awake() override { log->push_back("awake"); }
        void start() override { log->push_back("start"); }
    };
    struct Builder : Component {
        std::vector<std::string> log;
        // log is assigned after addComponent() has returned, so awake() must not run inside that
        // call: it would push to a null pointer. The part has to wake later, yet still before its
        // start().
        void start() override { engine().createObject("part").addComponent<Part>().log = &log; }
    };
    Engine e;
    auto& b = e.createObject("builder").addComponent<Builder>();
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(b.log, (std::vector<std::string>{"awake", "start"}));
}

TEST(EngineTime, TimeScaleZeroStopsStepsAndDelayedCalls) {
    Engine e;
    auto& c = e.createObject("a").addComponent<Counter>();
    int fired = 0;
    e.frame(1.0f / 60.0f);
    // Due after 0.1 s of game time. The 120 frames at scale 0 last 2 s of frame time, far beyond
    // that, and must not bring it nearer; the ten frames at scale 1 add 0.167 s and do.
    c.invoke("later", 0.1f, [&] { ++fired; });
    e.time().timeScale = 0;
    int stepsBefore = c.steps;
    for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(c.steps, stepsBefore);
    EXPECT_EQ(fired, 0);
    EXPECT_GT(c.updates, 100);  // frames still run
    e.time().timeScale = 1;
    for (int i = 0; i < 10; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(fired, 1);
}

TEST(EngineTime, HalfTimeScaleHalvesTheSteps) {
    Engine e;
    auto& c = e.createObject("a").addComponent<Counter>();
    e.time().timeScale = 0.5f;
    // 120 frames are 2 s, which half scale turns into 1 s of game time, hence 50 steps.
    for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(c.steps, 50);
}

TEST(EngineInvoke, NamedCallsRunOnGameTimeAndCancelByName) {
    Engine e;
    auto& c = e.createObject("a").addComponent<Counter>();
    std::vector<std::string> order;
    // Scheduled out of order on purpose: the calls must run by due time, not in the order they
    // were made.
    c.invoke("b", 0.5f, [&] { order.push_back("b"); });
    c.invoke("a", 0.25f, [&] { order.push_back("a"); });
    c.invoke("gone", 0.3f, [&] { order.push_back("gone"); });
    EXPECT_TRUE(c.isInvoking("gone"));
    c.cancelInvoke("gone");
    EXPECT_FALSE(c.isInvoking("gone"));
    for (int i = 0; i < 14; ++i) e.frame(1.0f / 60.0f);  // 0.233 s
    EXPECT_TRUE(order.empty());
    // 44 frames in all come to 0.733 s, past the last due time of 0.5 s. A cancelled call that
    // still ran at 0.3 s would show up between "a" and "b".
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST(EngineObjects, DestroyTakesEffectAtTheEndOfTheFrame) {
    Engine e;
    int destroyed = 0;
    auto& parent = e.createObject("parent", "t");
    auto& child = e.createObject("child", "t", &parent);
    // The counter sits on the child while the parent is the one destroyed, so a count of 1 shows
    // that the child goes with its parent and gets onDestroy() once.
    child.addComponent<Counter>().destroyedFlag = &destroyed;
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawAlive = false;
        void update() override {
            if (!victim) return;
            engine().destroy(*victim);
            sawAlive = engine().find("child") != nullptr;  // still there in this frame
            // Cleared so that a later update() doesn't touch an object that is gone by then.
            victim = nullptr;
        }
    };
    auto& k = e.createObject("killer").addComponent<Killer>();
    k.victim = &parent;
    e.frame(1.0f / 60.0f);
    EXPECT_TRUE(k.sawAlive);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(e.find("parent"), nullptr);
    EXPECT_EQ(e.find("child"), nullptr);
    EXPECT_TRUE(e.findGameObjectsWithTag("t").empty());
}

TEST(EngineObjects, FindSeesActiveObjectsOnly) {
    Engine e;
    auto& a = e.createObject("station", "vishka");
    auto& b = e.createObject("station2", "vishka");
    a.setActive(false);
    EXPECT_EQ(e.find("station"), nullptr);
    EXPECT_EQ(e.findIncludingInactive("station"), &a);
    // Both carry the tag and the hidden one was made first, so the search has to skip it rather
    // than stop at the first match.
    EXPECT_EQ(e.findWithTag("vishka"), &b);
    auto& child = e.createObject("inner", "", &a);
    // The child was never hidden itself; it is inactive through its parent.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_NE(a.instanceId(), b.instanceId());
}

TEST(EngineScenes, LoadAtEndOfFrameKeepsSurvivorsAndDropsDuplicates) {
    // Before the engine, which still destroys objects (and counts them) when it goes.
    int builds = 0;
    int oldDestroyed = 0;
    Engine e;
    // Both scenes use this builder, so loading the second one makes a second Manager while the
    // first lives on through dontDestroyOnLoad(). That is how the duplicate arises.
    auto build = [&](Engine& en) {
        ++builds;
        en.createObject("sceneObj").addComponent<Counter>().destroyedFlag = &oldDestroyed;
        auto& m = en.createObject("zagruzka", "zagruzka");
        m.addComponent<Manager>();
        en.dontDestroyOnLoad(m);
    };
    e.registerScene("one", build);
    e.registerScene("two", build);
    e.loadSceneNow("one");
    Manager* first = Manager::instance(e);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(e.activeScene(), "one");

    e.loadScene("two");
    EXPECT_EQ(e.activeScene(), "one");  // not before the end of the frame
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(e.activeScene(), "two");
    EXPECT_EQ(builds, 2);
    // Both scenes' objects add to this same counter, so 1 also means that the new scene's object
    // is still alive.
    EXPECT_EQ(oldDestroyed, 1);  // the first scene's object went
    e.frame(1.0f / 60.0f);       // the duplicate removes itself at the end of its first frame
    EXPECT_EQ(Manager::instance(e), first);
    EXPECT_EQ(e.findGameObjectsWithTag("zagruzka").size(), 1u);
}

TEST(EngineScenes, InstanceResolvesWithinTheRunningEngine) {
    Engine a, b;
    auto& ma = a.createObject("m").addComponent<Manager>();
    auto& mb = b.createObject("m").addComponent<Manager>();
    struct Probe : Component {
        Manager* seen = nullptr;
        // Called without an engine, instance() has to find the one whose frame is running, so the
        // probe asks from inside update().
        void update() override { seen = Manager::instance(); }
    };
    auto& pa = a.createObject("p").addComponent<Probe>();
    auto& pb = b.createObject("p").addComponent<Probe>();
    // Both engines exist before either runs. One instance shared by the whole process would give
    // both probes the same Manager.
    a.frame(0.02f);
    b.frame(0.02f);
    EXPECT_EQ(pa.seen, &ma);
    EXPECT_EQ(pb.seen, &mb);
}

TEST(EngineRandom, RangesAreInclusiveAndReseedable) {
    Random r;
    bool sawMin = false, sawMax = false;
    // With four equally likely values, 5000 draws leave practically no chance of missing 0 or 3.
    // The float draws are checked just for staying within their bounds.
    for (int i = 0; i < 5000; ++i) {
        int v = r.rangeInt(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        sawMin |= v == 0;
        sawMax |= v == 3;
        float f = r.rangeFloat(0.1f, 0.8f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.8f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    r.initState(42);
    float a = r.rangeFloat(0, 1);
    r.initState(42);
    EXPECT_EQ(a, r.rangeFloat(0, 1));
}

TEST(EngineRandom, ReseedsDrawWhatAFreshGeneratorDraws) {
    // Seeding waits for the next draw and copies a kept fresh state: no draw may show it.
    auto draws = [](Random& g) {
        std::vector<float> v;
        for (int i = 0; i < 700; ++i) v.push_back(g.value());  // past the twister's first block
        return v;
    };
    Random fresh3(3), fresh9(9);
    const auto from3 = draws(fresh3), from9 = draws(fresh9);
    Random r;
    r.initState(3);
    EXPECT_EQ(draws(r), from3);
    // Two seeds with no draw between them: the first must leave no trace.
    r.initState(9);
    r.initState(3);
    EXPECT_EQ(draws(r), from3);  // the last seed counts
    // The generator has made 700 draws from seed 3 by now. If those had advanced the kept fresh
    // state, this run would differ from from3.
    r.initState(3);
    EXPECT_EQ(draws(r), from3);  // from the start again, not from where it stopped
    r.initState(9);
    EXPECT_EQ(draws(r), from9);
}
