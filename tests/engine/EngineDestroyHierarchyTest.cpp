// Destroying objects that others hang from: a destroyed object never stays the parent of a living one,
// however the two came together in the frame of the destroy or in a scene load.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Runs a callback when its object goes, and counts that it went.
struct OnGone : Component {
    std::function<void()> fn;
    int* gone = nullptr;
    void onDestroy() override {
        if (gone) ++*gone;
        if (fn) fn();
    }
};

// Runs a callback in update, once.
struct Once : Component {
    std::function<void()> fn;
    void update() override {
        if (auto f = std::exchange(fn, nullptr)) f();
    }
};

// Every parent an object points at is one of the engine's living objects.
::testing::AssertionResult parentsAreLive(const Engine& e) {
    for (const auto& o : e.objects()) {
        const Transform* p = o->transform().parent();
        if (!p) continue;
        const bool known = std::any_of(e.objects().begin(), e.objects().end(), [p](const auto& g) {
            return &g->transform() == p && !g->isDestroyed();
        });
        if (!known) return ::testing::AssertionFailure() << "\"" << o->name << "\" hangs from a freed object";
    }
    return ::testing::AssertionSuccess();
}

// Reads every living object's world pose, which walks its parent chain.
void readPoses(Engine& e) {
    for (const auto& o : e.objects())
        if (!o->isDestroyed()) (void)o->transform().position();
}

bool logged(Engine& e, const std::string& part) {
    const auto& lines = e.log().recent();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != l.npos; });
}

}  // namespace

// A living object put under one that is going, in the frame of its destroy: at the end of the frame it
// either went with its parent (it was still a parent that could take children) or was refused and stays
// on its own (the parent was already destroyed).
TEST(EngineDestroyHierarchy, ALivingObjectParentedToADyingOneNeverKeepsAFreedParent) {
    struct Case {
        const char* name;
        // Puts `l` under `dying` (or a new object made there), given the engine; called in the frame.
        std::function<void(Engine&, GameObject& dying, GameObject& other, GameObject& l)> setUp;
        bool livingStays;  // else it goes with the parent
        bool refusalLogged;
    };
    const Case cases[] = {
        {"parented in update after the destroy was asked",
         [](Engine& e, GameObject& dying, GameObject&, GameObject& l) {
             e.destroy(dying);
             l.transform().setParent(&dying.transform());
         },
         false, false},
        {"parented in the dying object's own onDestroy",
         [](Engine& e, GameObject& dying, GameObject&, GameObject& l) {
             dying.addComponent<OnGone>().fn = [&l, &dying] { l.transform().setParent(&dying.transform()); };
             e.destroy(dying);
         },
         true, true},
        {"parented in another dying object's onDestroy, before its own turn",
         [](Engine& e, GameObject& dying, GameObject& other, GameObject& l) {
             other.addComponent<OnGone>().fn = [&l, &dying] { l.transform().setParent(&dying.transform()); };
             e.destroy(other);
             e.destroy(dying);
         },
         false, false},
        {"parented in a child's onDestroy, the parent already gone",
         [](Engine& e, GameObject& dying, GameObject& other, GameObject& l) {
             other.transform().setParent(&dying.transform());
             other.addComponent<OnGone>().fn = [&l, &dying] { l.transform().setParent(&dying.transform()); };
             e.destroy(dying);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int lGone = 0;  // outlives the engine, whose end destroys what is left
        Engine e;
        e.log().setEcho(false);
        GameObject& dying = e.createObject("dying");
        GameObject& other = e.createObject("other");
        GameObject& l = e.createObject("living");
        l.addComponent<OnGone>().gone = &lGone;
        e.createObject("driver").addComponent<Once>().fn = [&] { c.setUp(e, dying, other, l); };
        e.frame(0.02f);

        EXPECT_TRUE(parentsAreLive(e));
        readPoses(e);
        EXPECT_EQ(e.findIncludingInactive("living") != nullptr, c.livingStays);
        EXPECT_EQ(lGone, c.livingStays ? 0 : 1);
        EXPECT_EQ(logged(e, "destroyed parent"), c.refusalLogged);
        if (c.livingStays) {
            EXPECT_EQ(l.transform().parent(), nullptr);
            // Its pose is read through its parent chain: it has to be there.
            l.transform().setLocalPosition(Vec3(1, 2, 3));
            EXPECT_EQ(l.transform().position(), Vec3(1, 2, 3));
        }
        e.frame(0.02f);
        EXPECT_TRUE(parentsAreLive(e));
    }
}

// Something made under a dying object while it is being torn down (a spark, a label) is refused a parent
// that is already gone and stands on its own, with a log line.
TEST(EngineDestroyHierarchy, AnObjectMadeUnderADestroyedOneIsRefusedItsParent) {
    Engine e;
    e.log().setEcho(false);
    GameObject& ship = e.createObject("ship");
    ship.transform().setLocalPosition(Vec3(5, 0, 0));
    GameObject* spark = nullptr;
    ship.addComponent<OnGone>().fn = [&] { spark = &e.createObject("spark", "", &ship); };
    e.destroy(ship);
    e.frame(0.02f);
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(parentsAreLive(e));
    readPoses(e);
    EXPECT_EQ(e.findIncludingInactive("spark"), spark);
    EXPECT_EQ(spark->transform().parent(), nullptr);
    EXPECT_EQ(spark->transform().position(), Vec3(0));
    EXPECT_TRUE(logged(e, "destroyed parent"));
}

// A grandchild added under a doomed subtree by a destroy called from onDestroy goes with it as well.
TEST(EngineDestroyHierarchy, DestroysAskedFromOnDestroyTakeTheChildrenTheyHaveThen) {
    int lateGone = 0;
    Engine e;
    GameObject& a = e.createObject("a");
    GameObject& b = e.createObject("b");
    GameObject& late = e.createObject("late");
    late.addComponent<OnGone>().gone = &lateGone;
    a.addComponent<OnGone>().fn = [&] {
        late.transform().setParent(&b.transform());
        e.destroy(b);
    };
    e.destroy(a);
    e.frame(0.02f);
    EXPECT_EQ(e.objectCount(), 0u);
    EXPECT_EQ(lateGone, 1);
}

// Kept objects are roots: one marked to be kept and then put under an object of the scene is that
// object's child, and goes with it at the load rather than keep a freed parent; so does a survivor's child
// that a dying scene object moves under another one on its way out. What is made under a dying object
// during the load is refused the parent.
TEST(EngineDestroyHierarchy, ASceneLoadLeavesNoObjectUnderAFreedOne) {
    int keptGone = 0, movedGone = 0;
    Engine e;
    e.log().setEcho(false);
    e.registerScene("one", [&](Engine& en) {
        GameObject& kept = en.createObject("kept");
        en.dontDestroyOnLoad(kept);
        kept.addComponent<OnGone>().gone = &keptGone;
        GameObject& scenery = en.createObject("scenery");
        kept.transform().setParent(&scenery.transform());
        GameObject& keeper = en.createObject("keeper");
        en.dontDestroyOnLoad(keeper);
        GameObject& moved = en.createObject("moved", "", &keeper);
        moved.addComponent<OnGone>().gone = &movedGone;
        en.createObject("keptChild", "", &keeper);
        // Scene objects that, on their way out, move the survivor's child under the next one to go and
        // make a spark under themselves.
        GameObject& grabber = en.createObject("grabber");
        GameObject& later = en.createObject("later");
        grabber.addComponent<OnGone>().fn = [&en, &moved, &grabber, &later] {
            moved.transform().setParent(&later.transform());
            en.createObject("spark", "", &grabber);
        };
    });
    e.registerScene("two", [](Engine& en) { en.createObject("fresh"); });
    e.loadSceneNow("one");
    e.loadScene("two");
    e.frame(0.02f);

    EXPECT_TRUE(parentsAreLive(e));
    readPoses(e);
    EXPECT_EQ(keptGone, 1);
    EXPECT_EQ(e.findIncludingInactive("kept"), nullptr);
    EXPECT_EQ(movedGone, 1);
    EXPECT_EQ(e.findIncludingInactive("moved"), nullptr);
    GameObject* keeper = e.findIncludingInactive("keeper");
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(e.findIncludingInactive("keptChild"), nullptr);
    EXPECT_EQ(e.findIncludingInactive("keptChild")->transform().parent(), &keeper->transform());
    GameObject* spark = e.findIncludingInactive("spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->transform().parent(), nullptr);
    EXPECT_TRUE(logged(e, "destroyed parent"));
    EXPECT_NE(e.findIncludingInactive("fresh"), nullptr);
    e.frame(0.02f);
    EXPECT_TRUE(parentsAreLive(e));
}
