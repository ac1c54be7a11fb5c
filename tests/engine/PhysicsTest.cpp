// Bodies, joints and trigger contacts.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Keeps each enter in order of arrival, repeats included, so a contact reported twice shows as a
// longer list.
struct Recorder : Component {
    std::vector<std::string> entered;
    void onTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name); }
};

// Without a Rigidbody the collider is static, and two static colliders report no contact to each
// other.
GameObject& sphereAt(Engine& e, const std::string& name, Vec3 pos, float r, bool body) {
    auto& g = e.createObject(name, name);
    g.transform().setLocalPosition(pos);
    auto& c = g.addComponent<Collider>();
    c.radius = r;
    if (body) g.addComponent<Rigidbody>();
    return g;
}

}  // namespace

TEST(Contacts, EnterComesOncePerOverlapStartOnBothSides) {
    Engine e;
    auto& mover = sphereAt(e, "mover", {-3, 0, 0}, 0.5f, true);
    auto& rm = mover.addComponent<Recorder>();
    auto& target = sphereAt(e, "target", {0, 0, 0}, 0.5f, false);
    auto& rt = target.addComponent<Recorder>();
    mover.getComponent<Rigidbody>()->velocity = {5, 0, 0};
    // At 0.02 s a step the mover goes 0.1 per step, from x = -3 to 3. It overlaps the target
    // between about -1 and 1, some 20 steps, yet each side may be told once.
    e.steps(60);  // passes through once
    EXPECT_EQ(rm.entered, std::vector<std::string>{"target"});
    EXPECT_EQ(rt.entered, std::vector<std::string>{"mover"});

    // Hiding and showing again while overlapping is a new start.
    auto& still = sphereAt(e, "still", {10, 10, 10}, 0.5f, true);
    auto& rs = still.addComponent<Recorder>();
    sphereAt(e, "zone", {10, 10, 10}, 1.0f, false);
    e.steps(3);
    EXPECT_EQ(rs.entered.size(), 1u);
    still.setActive(false);
    // The hidden collider needs a step of its own, in which the overlap is dropped; the next one
    // then counts as new.
    e.steps(1);
    still.setActive(true);
    e.steps(3);
    EXPECT_EQ(rs.entered.size(), 2u);
}

TEST(Contacts, StaticPairsAndOneBodyReportNothing) {
    Engine e;
    auto& a = sphereAt(e, "a", {0, 0, 0}, 1, false);
    auto& ra = a.addComponent<Recorder>();
    sphereAt(e, "b", {0.5f, 0, 0}, 1, false);
    // Two colliders on one body never touch each other.
    auto& body = sphereAt(e, "body", {5, 0, 0}, 1, true);
    // The part has no Rigidbody, so its collider belongs to the parent's body. It sits at the same
    // place as the body's own collider and overlaps it fully.
    auto& part = e.createObject("part", "part", &body);
    part.addComponent<Collider>().radius = 1;
    auto& rb = body.addComponent<Recorder>();
    e.steps(2);
    EXPECT_TRUE(ra.entered.empty());
    EXPECT_TRUE(rb.entered.empty());
}

TEST(Contacts, ShapesOverlapAsGeometryDemands) {
    auto world = [](Collider::Shape s, Vec3 c, float r, Vec3 half, Quat rot = Quat(1, 0, 0, 0),
                    float halfSeg = 0) {
        Collider::World w{};
        w.shape = s;
        w.c = c;
        w.r = r;
        w.half = half;
        w.axes[0] = rot * Vec3(1, 0, 0);
        w.axes[1] = rot * Vec3(0, 1, 0);
        w.axes[2] = rot * Vec3(0, 0, 1);
        // For a capsule, axes[0] is the direction of its segment, which is local y.
        if (s == Collider::Shape::Capsule) w.axes[0] = rot * Vec3(0, 1, 0);
        w.halfSeg = halfSeg;
        // The radius of a sphere around the whole shape: half the diagonal for a box, 1.73 for
        // half sizes of 1, and for a capsule the distance to the tip of its cap, 0.5 + 2 = 2.5.
        w.bound = s == Collider::Shape::Box ? glm::length(half) : r + halfSeg;
        return w;
    };
    using S = Collider::Shape;
    Quat r45 = angleAxisDeg(45, {0, 0, 1});
    struct Case {
        const char* what;
        Collider::World a, b;
        bool hit;
    };
    // Many cases lie close to the limit. The missed corner is 0.707 from the sphere's centre,
    // beyond its radius of 0.6, though the two overlap along each axis. A box turned by 45 degrees
    // reaches 1.414 along x, so a sphere reaching in to 1.3 hits it, and two such boxes 2.9 apart
    // miss, as 2.828 is less. The last capsule runs along z from -3 to 3, with both ends outside
    // the box it crosses.
    Case cases[] = {
        {"sphere touches box face", world(S::Sphere, {1.4f, 0, 0}, 0.5f, {}), world(S::Box, {}, 0, {1, 1, 1}),
         true},
        {"sphere misses box corner", world(S::Sphere, {1.5f, 1.5f, 0}, 0.6f, {}),
         world(S::Box, {}, 0, {1, 1, 1}), false},
        {"sphere reaches rotated box corner", world(S::Sphere, {1.6f, 0, 0}, 0.3f, {}),
         world(S::Box, {}, 0, {1, 1, 1}, r45), true},
        {"capsule side meets sphere", world(S::Capsule, {}, 0.5f, {}, Quat(1, 0, 0, 0), 2),
         world(S::Sphere, {0.9f, 1.5f, 0}, 0.5f, {}), true},
        {"capsule end misses sphere", world(S::Capsule, {}, 0.5f, {}, Quat(1, 0, 0, 0), 2),
         world(S::Sphere, {0, 3.6f, 0}, 0.5f, {}), false},
        {"crossed capsules", world(S::Capsule, {}, 0.2f, {}, Quat(1, 0, 0, 0), 2),
         world(S::Capsule, {0, 0, 0.3f}, 0.2f, {}, angleAxisDeg(90, {0, 0, 1}), 2), true},
        {"rotated boxes apart", world(S::Box, {}, 0, {1, 1, 1}, r45),
         world(S::Box, {2.9f, 0, 0}, 0, {1, 1, 1}, r45), false},
        {"boxes overlapping", world(S::Box, {}, 0, {1, 1, 1}),
         world(S::Box, {1.9f, 0.5f, 0}, 0, {1, 1, 1}, r45), true},
        {"capsule through box", world(S::Capsule, {0, 0, 0}, 0.1f, {}, angleAxisDeg(90, {1, 0, 0}), 3),
         world(S::Box, {0, 0, 2}, 0, {0.5f, 0.5f, 0.5f}), true},
    };
    for (auto& c : cases) EXPECT_EQ(overlaps(c.a, c.b), c.hit) << c.what;
}

TEST(SphereJointTest, LongFlightKeepsRadiusAndDepthAxis) {
    Engine e;
    auto& sat = e.createObject("sat");
    sat.transform().setLocalPosition({0, 0, -21});  // local z (+z) points at the centre
    auto& rb = sat.addComponent<Rigidbody>();
    sat.addComponent<SphereJoint>().radius = 21;
    // Fly along the up axis and turn about the local z axis, as the satellite does.
    struct Pilot : Component {
        int n = 0;
        void fixedUpdate() override {
            ++n;
            float turn = (n / 500) % 2 == 0 ? 100.0f : -60.0f;
            // Turning about local z leaves the depth axis alone. The velocity is set after the
            // turn, so it follows the new heading in the same step.
            transform().rotateLocal({0, 0, 1}, turn * engine().time().deltaTime);
            getComponent<Rigidbody>()->velocity = transform().up() * 4.5f;
        }
    };
    sat.addComponent<Pilot>();
    (void)rb;
    float worstR = 0, worstZ = 0;
    // 100000 steps of 0.09 make a path of 9000, about 68 times the circumference, so tiny errors
    // have time to add up. The worst value over all steps is kept, since a passing error could be
    // gone by the end.
    for (int i = 0; i < 100000; ++i) {
        e.steps(1);
        Vec3 p = sat.transform().position();
        worstR = std::max(worstR, std::fabs(glm::length(p) - 21.0f));
        Vec3 toCentre = -glm::normalize(p);
        worstZ = std::max(worstZ, 1.0f - glm::dot(sat.transform().forward(), toCentre));
    }
    EXPECT_LT(worstR, 1e-4f);
    // 1 - cos below 1e-4 keeps the axis within about 0.8 degrees of the centre.
    EXPECT_LT(worstZ, 1e-4f);
}

TEST(SphereJointTest, CoastingBodyStaysOnItsGreatCircle) {
    Engine e;
    auto& g = e.createObject("debris");
    g.transform().setLocalPosition({21, 0, 0});
    g.transform().setRotation(rotationBetween({0, 0, 1}, {-1, 0, 0}));
    auto& rb = g.addComponent<Rigidbody>();
    g.addComponent<SphereJoint>();
    g.getComponent<SphereJoint>()->radiusFromStart = true;
    rb.velocity = g.transform().up() * 3.0f;
    // The normal of the starting plane through the centre. Its dot product with a later position
    // is the distance from that plane. The body covers about 300 units, more than two laps.
    Vec3 normal = glm::normalize(glm::cross(g.transform().position(), rb.velocity));
    e.steps(5000);
    EXPECT_NEAR(glm::dot(g.transform().position(), normal), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rb.velocity), 3.0f, 1e-3f);
}

TEST(FixedJointTest, CameraFollowsTheSatellite) {
    Engine e;
    auto& sat = e.createObject("sat");
    sat.transform().setLocalPosition({0, 0, -21});
    sat.addComponent<Rigidbody>().velocity = {0, 3, 0};
    sat.addComponent<SphereJoint>().radius = 21;
    auto& cam = e.createObject("cam");
    cam.transform().setLocalPosition({0, -15, -50});
    cam.addComponent<FixedJoint>().connectedBody = &sat;
    // The first step lets the joint take hold before the offset is measured.
    e.steps(1);
    Vec3 rel0 = sat.transform().inverseTransformPoint(cam.transform().position());
    e.steps(400);
    // Measured in the satellite's own frame, so the camera has to turn with it as well as move. In
    // 400 steps the satellite goes about 24 units, some 65 degrees around the globe.
    Vec3 rel1 = sat.transform().inverseTransformPoint(cam.transform().position());
    EXPECT_LT(glm::length(rel1 - rel0), 1e-3f);
}
