// What the engine caches (active flags, start queue, callback lists, tags, world poses, bodies and
// contact pairs) must never show: each test changes the world the way the game does and asks again.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"

using namespace engine;

namespace {

struct Trace : Component {
    std::vector<std::string>* out = nullptr;
    std::string id;
    void start() override { out->push_back(id + ".start"); }
    void fixedUpdate() override { out->push_back(id + ".step"); }
    void onTriggerEnter(Collider& other) override { out->push_back(id + ">" + other.gameObject().name); }
    void onTriggerExit(Collider& other) override { out->push_back(id + "<" + other.gameObject().name); }
};

// Contacts only.
struct Told : Component {
    std::vector<std::string>* out = nullptr;
    void onTriggerEnter(Collider& other) override {
        out->push_back(gameObject().name + ">" + other.gameObject().name);
    }
    void onTriggerExit(Collider& other) override {
        out->push_back(gameObject().name + "<" + other.gameObject().name);
    }
};

Trace& traceOn(GameObject& g, std::vector<std::string>& out, std::string id) {
    auto& l = g.addComponent<Trace>();
    l.out = &out;
    l.id = std::move(id);
    return l;
}

GameObject& ball(Engine& e, const std::string& name, Vec3 pos, bool body, GameObject* parent = nullptr) {
    auto& g = e.createObject(name, "", parent);
    g.transform().setLocalPosition(pos);
    g.addComponent<Collider>().radius = 0.5f;
    if (body) g.addComponent<Rigidbody>();
    return g;
}

// The world matrix composed afresh, with the expressions the engine has always used.
glm::mat4 composed(const Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                      glm::scale(glm::mat4(1), t.localScale());
    return t.parent() ? composed(*t.parent()) * local : local;
}

void expectFresh(const Transform& t) {
    const glm::mat4 m = composed(t);
    EXPECT_EQ(t.localToWorldMatrix(), m);
    if (t.parent()) {
        EXPECT_EQ(t.position(), Vec3(composed(*t.parent()) * Vec4(t.localPosition(), 1)));
    }
    EXPECT_EQ(t.inverseTransformPoint(Vec3(1, 2, 3)), Vec3(glm::inverse(m) * Vec4(1, 2, 3, 1)));
}

}  // namespace

TEST(EngineCache, HidingAParentHidesChildrenAndTheirContactsAtOnce) {
    Engine e;
    std::vector<std::string> log;
    auto& zone = ball(e, "zone", {0, 0, 0}, false);
    auto& holder = e.createObject("holder");
    auto& probe = ball(e, "probe", {0.2f, 0, 0}, true, &holder);
    traceOn(probe, log, "p");
    e.steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p.start", "p.step", "p>zone"}));

    log.clear();
    holder.setActive(false);
    EXPECT_FALSE(probe.activeInHierarchy());
    EXPECT_FALSE(probe.getComponent<Trace>()->isActiveAndEnabled());
    e.steps(2);
    EXPECT_TRUE(log.empty());  // no step, and no exit: a hidden collider is not told
    EXPECT_EQ(e.physics().overlapCount(), 0u);

    holder.setActive(true);
    EXPECT_TRUE(probe.activeInHierarchy());
    e.steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p.step", "p>zone"}));  // a new start of the overlap

    log.clear();
    zone.setActive(false);
    e.steps(1);
    zone.setActive(true);
    probe.transform().setParent(nullptr);  // out from under its parent, in place: still touching
    EXPECT_TRUE(probe.activeInHierarchy());
    e.steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p.step", "p.step", "p>zone"}));
}

TEST(EngineCache, ReparentingAndMovingKeepCachedWorldPosesTrue) {
    Engine e;
    auto& a = e.createObject("a");
    auto& b = e.createObject("b", "", &a);
    auto& c = e.createObject("c", "", &b);
    auto& other = e.createObject("other");
    a.transform().setLocalPosition({3, -2, 7});
    a.transform().setLocalEulerAngles({10, 70, -20});
    b.transform().setLocalPosition({0, 4, 1});
    b.transform().setLocalScale({2, 2, 2});
    c.transform().setLocalPosition({1, 1, 1});
    other.transform().setLocalPosition({-5, 0, 0});
    other.transform().setLocalEulerAngles({0, 0, 90});
    for (const Transform* t : {&a.transform(), &b.transform(), &c.transform()}) expectFresh(*t);

    // A change high up reaches the bottom of the subtree.
    a.transform().rotateLocal({0, 1, 0}, 33);
    expectFresh(c.transform());
    // Reparenting keeps the world pose by default, and the subtree moves with its new parent.
    const Vec3 before = c.transform().position();
    b.transform().setParent(&other.transform());
    EXPECT_NEAR(glm::distance(c.transform().position(), before), 0.0f, 1e-4f);
    other.transform().setLocalPosition({-6, 0, 0});
    expectFresh(b.transform());
    expectFresh(c.transform());
    b.transform().setParent(nullptr, false);
    EXPECT_EQ(c.transform().position(), Vec3(composed(b.transform()) * Vec4(1, 1, 1, 1)));
    expectFresh(c.transform());
}

TEST(EngineCache, TagChangesAreFoundByTag) {
    Engine e;
    auto& first = e.createObject("first", "racket");
    auto& second = e.createObject("second", "musor");
    auto& third = e.createObject("third", "racket");
    second.setTag("racket");
    EXPECT_EQ(second.tag(), "racket");
    // Still in creation order, whatever the order of the tag changes.
    EXPECT_EQ(e.findGameObjectsWithTag("racket"), (std::vector<GameObject*>{&first, &second, &third}));
    EXPECT_TRUE(e.findGameObjectsWithTag("musor").empty());
    first.setTag("");
    EXPECT_EQ(e.findWithTag("racket"), &second);
    second.setActive(false);
    EXPECT_EQ(e.findWithTag("racket"), &third);
    e.destroy(third);
    e.frame(0.0f);
    EXPECT_EQ(e.findWithTag("racket"), nullptr);
    EXPECT_EQ(e.findWithTag(""), &first);
}

TEST(EngineCache, StartsComeBeforeTheFirstStepInCreationOrder) {
    Engine e;
    std::vector<std::string> log;
    // Adds a component in its first step, and shows two hidden objects from its start(): one made
    // before it, one after.
    struct Maker : Trace {
        GameObject *early = nullptr, *late = nullptr;
        bool made = false;
        void start() override {
            Trace::start();
            early->setActive(true);
            late->setActive(true);
        }
        void fixedUpdate() override {
            Trace::fixedUpdate();
            if (made) return;
            made = true;
            auto& l = gameObject().addComponent<Trace>();
            l.out = out;
            l.id = "added";
        }
    };
    auto& early = e.createObject("early");
    traceOn(early, log, "early");
    early.setActive(false);
    auto& maker = e.createObject("maker").addComponent<Maker>();
    maker.out = &log;
    maker.id = "maker";
    auto& late = e.createObject("late");
    traceOn(late, log, "late");
    late.setActive(false);
    maker.early = &early;
    maker.late = &late;

    e.steps(2);
    // The one shown that was made later starts in the same pass; the earlier one waits for the next
    // pass, before the next step, as does the added component: each starts before its first step.
    EXPECT_EQ(log, (std::vector<std::string>{"maker.start", "late.start", "maker.step", "late.step",
                                             "early.start", "added.start", "early.step", "maker.step",
                                             "late.step", "added.step"}));
}

TEST(EngineCache, DestroyInAContactCallbackTakesEffectAtTheEndOfTheFrame) {
    Engine e;
    std::vector<std::string> log;
    struct Killer : Component {
        void onTriggerEnter(Collider& other) override { engine().destroy(other.gameObject()); }
    };
    auto& mover = ball(e, "mover", {-2.5f, 0, 0}, true);
    mover.addComponent<Killer>();
    mover.getComponent<Rigidbody>()->velocity = {50, 0, 0};
    // More colliders than the few tested pair by pair, so the grid finds these.
    for (int i = 0; i < 30; ++i)
        ball(e, "far" + std::to_string(i), {0, 10.0f + 3 * static_cast<float>(i), 0}, false);
    auto& a = ball(e, "a", {0, 0, 0}, false);
    auto& b = ball(e, "b", {0, 0.3f, 0}, false);
    a.addComponent<Told>().out = &log;
    b.addComponent<Told>().out = &log;
    for (int i = 0; i < 3; ++i) e.frame(0.02f);
    // Both were told in the step they were hit, in creation order, though the first was doomed before
    // the second was told; both went at the end of that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a>mover", "b>mover"}));
    EXPECT_EQ(e.find("a"), nullptr);
    EXPECT_EQ(e.find("b"), nullptr);
    EXPECT_EQ(e.physics().overlapCount(), 0u);
    for (int i = 0; i < 5; ++i) e.frame(0.02f);  // nothing of them is left to be asked
    EXPECT_EQ(e.physics().overlapCount(), 0u);
}

TEST(EngineCache, ACollidersNewSizeOrPlaceCountsAtOnce) {
    Engine e;
    std::vector<std::string> log;
    auto& zone = ball(e, "zone", {0, 0, 0}, false);
    auto& holder = e.createObject("holder");
    auto& probe = ball(e, "probe", {2, 0, 0}, true, &holder);
    probe.addComponent<Told>().out = &log;
    e.steps(1);
    zone.getComponent<Collider>()->radius = 1.6f;  // grows where it stands
    e.steps(1);
    holder.transform().setLocalPosition({5, 0, 0});  // the parent moves, the probe with it
    e.steps(1);
    holder.transform().setLocalPosition({0, 0, 0});
    zone.getComponent<Collider>()->center = {-3, 0, 0};  // the same size, off to the side
    e.steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"probe>zone", "probe<zone"}));
}

TEST(EngineCache, BodiesAndJointsOfHiddenObjectsHoldStillTillShown) {
    Engine e;
    auto& mover = e.createObject("mover");
    mover.addComponent<Rigidbody>().velocity = {1, 0, 0};
    auto& follower = e.createObject("follower");
    follower.transform().setLocalPosition({0, 2, 0});
    follower.addComponent<FixedJoint>().connectedBody = &mover;
    e.steps(1);
    // The joint takes its offset in its first step, after the body has moved.
    EXPECT_FLOAT_EQ(mover.transform().position().x, 0.02f);
    EXPECT_FLOAT_EQ(follower.transform().position().x, 0.0f);

    mover.setActive(false);
    follower.setActive(false);
    e.steps(5);
    EXPECT_FLOAT_EQ(mover.transform().position().x, 0.02f);
    mover.setActive(true);
    follower.setActive(true);
    e.steps(1);
    EXPECT_FLOAT_EQ(mover.transform().position().x, 0.04f);
    EXPECT_NEAR(follower.transform().position().x, 0.02f, 1e-6f);

    // A body added to a hidden object, and one added in play, each moves from when it is shown.
    auto& late = e.createObject("late");
    late.setActive(false);
    late.addComponent<Rigidbody>().velocity = {0, 1, 0};
    e.steps(1);
    EXPECT_EQ(late.transform().position().y, 0.0f);
    late.setActive(true);
    auto& fresh = e.createObject("fresh");
    fresh.addComponent<Rigidbody>().velocity = {0, 0, 1};
    e.steps(1);
    EXPECT_FLOAT_EQ(late.transform().position().y, 0.02f);
    EXPECT_FLOAT_EQ(fresh.transform().position().z, 0.02f);
}

TEST(EngineCache, KeptRotationsNeverOutliveAChangeMadeAnotherWay) {
    Engine e;
    Transform& t = e.createObject("pointer").transform();
    auto same = [](Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const Vec3 tilt(0, 0, 37);
    t.setLocalEulerAngles(tilt);
    const Quat q = t.localRotation();
    t.setLocalRotation(eulerToQuat({0, 0, 80}));
    t.setLocalEulerAngles(tilt);  // the same angles again after another rotation
    EXPECT_TRUE(same(t.localRotation(), q));
    t.setLocalEulerAngles({0, 0, -0.0f});
    EXPECT_TRUE(same(t.localRotation(), eulerToQuat({0, 0, -0.0f})));
    expectFresh(t);

    // The same turn twice, then another: each from the rotation it is applied to.
    Transform& s = e.createObject("hunter").transform();
    Quat r = s.localRotation();
    for (float step : {3.0f, 3.0f, -3.0f, 3.0f}) {
        s.rotateLocal({0, 0, 1}, step);
        r = glm::normalize(r * angleAxisDeg(step, {0, 0, 1}));
        EXPECT_TRUE(same(s.localRotation(), r)) << step;
    }
    s.rotateLocal({1, 0, 0}, 3.0f);  // the same angle about another axis
    EXPECT_TRUE(same(s.localRotation(), glm::normalize(r * angleAxisDeg(3.0f, {1, 0, 0}))));
    expectFresh(s);
}

TEST(EngineCache, ATagListOutlivesItsObjects) {
    Engine e;
    const std::vector<GameObject*>& rackets = e.taggedObjects("racket");
    EXPECT_TRUE(rackets.empty());
    auto& first = e.createObject("first", "racket");
    EXPECT_EQ(rackets, (std::vector<GameObject*>{&first}));
    first.setActive(false);  // listed still: the caller filters
    EXPECT_EQ(rackets.size(), 1u);
    e.destroy(first);
    e.frame(0.0f);
    EXPECT_TRUE(rackets.empty());
    auto& second = e.createObject("second", "musor");
    second.setTag("racket");
    EXPECT_EQ(rackets, (std::vector<GameObject*>{&second}));
    EXPECT_EQ(&e.taggedObjects("racket"), &rackets);
}
