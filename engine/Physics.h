// Rigid bodies, the two joints the game uses, trigger colliders, and the physics step that
// integrates them and reports trigger contacts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/BroadPhase.h"
#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace engine {

class SphereJoint;

class Rigidbody : public Component {
public:
    Vec3 velocity{0, 0, 0};
    // World-space angular velocity in degrees per second.
    Vec3 angularVelocity{0, 0, 0};
    float mass = 1.0f;
    bool useGravity = false;
    // A kinematic body is moved only by its transform; it still takes part in contacts.
    bool isKinematic = false;

    void addForce(Vec3 f) { force_ += f; }
    void clearForces() { force_ = Vec3(0); }
    Vec3 pendingForce() const { return force_; }

private:
    friend class Physics;
    Vec3 force_{0, 0, 0};
    // The joint on the same object, looked up again only when the hierarchy changes.
    SphereJoint* joint_ = nullptr;
    std::uint64_t jointVersion_ = ~std::uint64_t{0};
};

// Holds a body at its distance from a centre and keeps its local z axis toward the centre,
// carrying its heading (and velocity) along by the smallest rotation: parallel transport.
class SphereJoint : public Component {
public:
    Vec3 center{0, 0, 0};
    float radius = 21.0f;
    // Take the radius from the body's position when the joint first runs (else keep `radius`).
    bool radiusFromStart = false;

private:
    friend class Physics;
    bool initialised_ = false;
};

// Keeps a body's pose fixed relative to another object (camera and light on the satellite).
class FixedJoint : public Component {
public:
    GameObject* connectedBody = nullptr;
    // Captures the current relative pose; called automatically on the first step.
    void capture();

private:
    friend class Physics;
    bool captured_ = false;
    Vec3 relPos_{0};
    Quat relRot_{1, 0, 0, 0};
};

class Collider : public Component {
public:
    enum class Shape { Sphere, Box, Capsule };
    Shape shape = Shape::Sphere;
    Vec3 center{0, 0, 0};
    float radius = 0.5f;  // sphere and capsule
    Vec3 size{1, 1, 1};   // box, full extents
    float height = 2.0f;  // capsule, end to end including the caps
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    bool isTrigger = true;

    // World-space description used by the contact test.
    struct World {
        Shape shape;
        Vec3 c;         // centre
        Vec3 axes[3];   // box axes (unit) or capsule axis in axes[0]
        Vec3 half;      // box half extents
        float r;        // sphere / capsule radius
        float halfSeg;  // capsule half segment length
        float bound;    // bounding sphere radius
    };
    // Kept until the transform's pose or the shape changes.
    const World& world() const;
    // The body this collider moves with (on its object or a parent), or null.
    Rigidbody* attachedRigidbody() const;
    std::uint64_t colliderId() const { return id_; }

private:
    friend class Physics;
    std::uint64_t id_ = 0;
    mutable Rigidbody* body_ = nullptr;
    mutable std::uint64_t bodyVersion_ = ~std::uint64_t{0};
    // The shape the kept world() was made from, and the pose version (0: none yet).
    struct ShapeOf {
        Shape shape;
        Vec3 center;
        float radius;
        Vec3 size;
        float height;
        int direction;
        bool operator==(const ShapeOf&) const = default;
    };
    mutable ShapeOf worldShape_{};
    mutable std::uint64_t worldPose_ = 0;
    mutable World world_{};
};

bool overlaps(const Collider::World& a, const Collider::World& b);

class Engine;

class Physics {
public:
    explicit Physics(Engine& engine) : engine_(engine) {}
    // Body integration, joints, then trigger contacts.
    void step(float dt);
    void forgetAll() { overlapping_.clear(); }
    // The engine tells the physics about new and dead components, so a step needs no searching.
    void track(Component* c);
    void purge();
    // An object with bodies, colliders or joints was shown or hidden: the lists a step walks are
    // made again before the next one.
    void activityChanged() { liveStale_ = true; }
    std::size_t overlapCount() const { return overlapping_.size(); }

private:
    void integrate(float dt);
    void contacts();
    Engine& engine_;
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<Key> overlapping_;  // sorted
    struct Touch {
        Key key;
        BroadPhase::Pair items;
    };
    std::vector<Touch> now_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<FixedJoint*> fixedJoints_;
    // The same, in the same order, less those whose object is hidden: most of a scene's colliders
    // wait hidden in their pools, and a step need not look at each of them.
    void refreshLive();
    std::vector<Rigidbody*> liveBodies_;
    std::vector<Collider*> liveColliders_;
    std::vector<FixedJoint*> liveFixedJoints_;
    bool liveStale_ = true;
    // Scratch buffers kept between steps.
    struct Item {
        Collider* col;
        Rigidbody* body;
        Collider::World w;
    };
    std::vector<Item> items_;
    std::vector<BroadPhase::Bounds> bounds_;
    std::vector<std::uint8_t> moving_;
    std::vector<BroadPhase::Pair> candidates_;
    std::vector<BroadPhase::Pair> entered_;
    std::vector<std::pair<Collider*, Collider*>> exited_;
    BroadPhase broadPhase_;
    std::uint64_t nextColliderId_ = 0;
};

}  // namespace engine
