/*
 * Moves the bodies, pulls jointed objects into place, then finds which colliders overlap and
 * reports the changes since the last step. Components enter through track and leave through purge;
 * each step works on filtered lists of those whose objects are shown, rebuilt only when marked
 * stale. Contacts run from cached world shapes through the broad phase to an exact overlap test,
 * and the resulting sorted pairs are compared with those of the previous step. Handlers are called
 * last, after the new set of pairs has been stored.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/Engine.h"

namespace engine {

// Stores this object's pose in the local frame of the connected one, so that integrate can rebuild
// it by applying the other's current pose. Without a connected object nothing is marked captured,
// and a later call can still do it.
void FixedJoint::capture() {
    if (!connectedBody) return;
    const Transform& other = connectedBody->transform();
    Quat inv = glm::inverse(other.rotation());
    relPos_ = inv * (transform().position() - other.position());
    relRot_ = inv * transform().rotation();
    captured_ = true;
}

Rigidbody* Collider::attachedRigidbody() const {
    const std::uint64_t version = engine().hierarchyVersion();
    // The search up the parents is repeated only after the hierarchy has changed. A null result is
    // kept too, so colliders without a body do not search again each step.
    if (bodyVersion_ != version) {
        body_ = gameObject().getComponentInParent<Rigidbody>();
        bodyVersion_ = version;
    }
    return body_;
}

const Collider::World& Collider::world() const {
    const Transform& t = transform();
    const std::uint64_t pose = t.poseVersion();
    const ShapeOf now{shape, center, radius, size, height, direction};
    // Both must match: the public shape fields can be edited without moving the transform, and the
    // reverse.
    if (pose == worldPose_ && now == worldShape_) return world_;
    worldPose_ = pose;
    worldShape_ = now;
    const glm::mat4 m = t.localToWorldMatrix();
    World& w = world_;
    // Clears what an earlier shape left behind, since each case below fills only the fields it
    // uses.
    w = World{};
    w.shape = shape;
    w.c = Vec3(m * Vec4(center, 1));
    // The lengths of the matrix columns are the world scale along each local axis.
    Vec3 ax(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    Quat r = t.rotation();
    switch (shape) {
        case Shape::Sphere:
            // A sphere stays a sphere under uneven scale by taking the largest: radius 0.5 with
            // scale (1, 2, 1) becomes 1.
            w.r = radius * std::max({ax.x, ax.y, ax.z});
            w.bound = w.r;
            break;
        case Shape::Box:
            w.axes[0] = r * Vec3(1, 0, 0);
            w.axes[1] = r * Vec3(0, 1, 0);
            w.axes[2] = r * Vec3(0, 0, 1);
            w.half = 0.5f * size * ax;
            w.bound = glm::length(w.half);
            break;
        case Shape::Capsule: {
            // Clamped because it is used as an index into the vectors below.
            int d = std::clamp(direction, 0, 2);
            Vec3 axis(0);
            axis[d] = 1;
            w.axes[0] = r * axis;
            // The radius follows the larger of the two scales across the axis; the scale along it
            // affects only the length.
            float other = d == 0   ? std::max(ax.y, ax.z)
                          : d == 1 ? std::max(ax.x, ax.z)
                                   : std::max(ax.x, ax.y);
            w.r = radius * other;
            // The height includes both caps: height 2 and radius 0.5 at unit scale give 1 - 0.5 =
            // 0.5, and a bound of 1. A height below the diameter gives 0, which leaves a sphere.
            w.halfSeg = std::max(0.0f, 0.5f * height * ax[d] - w.r);
            w.bound = w.halfSeg + w.r;
            break;
        }
    }
    return w;
}

namespace {

Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float l2 = glm::dot(ab, ab);
    // A capsule with no straight part gives a segment of zero length, which would divide by zero
    // below.
    if (l2 <= 0) return a;
    float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
    return a + t * ab;
}

// Squared distance between segments p1q1 and p2q2.
float segmentDistance2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    // Segments shrunk to points are handled apart, because the general formula divides by both
    // squared lengths.
    if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Solves for the nearest points of the two infinite lines. For parallel lines denom is
            // about 0 and many points are equally near, so s starts at 0 and t is fitted to it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When the best t lies beyond an end of the second segment, t is fixed at that end and
            // s is solved again for that point; keeping the old s could give too large a distance.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    Vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

Vec3 closestOnBox(const Collider::World& b, Vec3 p) {
    Vec3 d = p - b.c, q = b.c;
    // Each coordinate along a box axis is limited to the half extent: with half extent 1, a point
    // 3 out is brought back to 1. A point inside is returned as it is, so its distance is 0 and it
    // counts as overlapping.
    for (int i = 0; i < 3; ++i) q += std::clamp(glm::dot(d, b.axes[i]), -b.half[i], b.half[i]) * b.axes[i];
    return q;
}

bool sphereBox(Vec3 c, float r, const Collider::World& b) {
    Vec3 q = closestOnBox(b, c);
    return glm::dot(q - c, q - c) <= r * r;
}

bool capsuleBox(const Collider::World& cap, const Collider::World& b) {
    // Closest approach by a few rounds of alternating projection (converges fast for convex pairs).
    Vec3 a = cap.c - cap.axes[0] * cap.halfSeg, e = cap.c + cap.axes[0] * cap.halfSeg;
    // Starts from the point of the capsule's core nearest to the box centre; each round then moves
    // to the nearest box point and back to the core.
    Vec3 p = closestOnSegment(a, e, b.c);
    for (int i = 0; i < 6; ++i) {
        Vec3 q = closestOnBox(b, p);
        p = closestOnSegment(a, e, q);
    }
    // The last round moved p, so its nearest box point is taken once more before measuring.
    Vec3 q = closestOnBox(b, p);
    return glm::dot(q - p, q - p) <= cap.r * cap.r;
}

bool boxBox(const Collider::World& a, const Collider::World& b) {
    // Separating axis test over the 15 candidate axes.
    Vec3 t = b.c - a.c;
    Vec3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = a.axes[i];
    for (int i = 0; i < 3; ++i) axes[n++] = b.axes[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[n++] = glm::cross(a.axes[i], b.axes[j]);
    for (int k = 0; k < n; ++k) {
        Vec3 L = axes[k];
        // Parallel edges have a cross product near zero, which separates nothing but rounding
        // noise; the face axes cover that case.
        if (glm::dot(L, L) < 1e-10f) continue;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(glm::dot(a.axes[i], L));
            rb += b.half[i] * std::fabs(glm::dot(b.axes[i], L));
        }
        // The cross-product axes are not unit length, but both sides grow with the length of L, so
        // the comparison still holds. One separating axis is enough to prove the boxes apart.
        if (std::fabs(glm::dot(t, L)) > ra + rb) return false;
    }
    return true;
}

}  // namespace

// Rejects distant pairs by their bounding spheres, then picks the exact test for the two shapes.
// Touching counts as overlap. The result does not depend on which shape is passed first.
bool overlaps(const Collider::World& a, const Collider::World& b) {
    using S = Collider::Shape;
    Vec3 d = a.c - b.c;
    float rb = a.bound + b.bound;
    if (glm::dot(d, d) > rb * rb) return false;
    if (a.shape == S::Sphere && b.shape == S::Sphere) return true;  // the bound is the sphere
    // Swapping puts spheres before capsules and capsules before boxes, so each mixed pair needs
    // one test only. The swapped call does not swap again.
    if (a.shape == S::Box && b.shape != S::Box) return overlaps(b, a);
    if (a.shape == S::Capsule && b.shape == S::Sphere) return overlaps(b, a);
    if (a.shape == S::Sphere) {
        if (b.shape == S::Capsule) {
            Vec3 p = closestOnSegment(b.c - b.axes[0] * b.halfSeg, b.c + b.axes[0] * b.halfSeg, a.c);
            float r = a.r + b.r;
            return glm::dot(p - a.c, p - a.c) <= r * r;
        }
        return sphereBox(a.c, a.r, b);
    }
    if (a.shape == S::Capsule) {
        if (b.shape == S::Capsule) {
            float r = a.r + b.r;
            return segmentDistance2(a.c - a.axes[0] * a.halfSeg, a.c + a.axes[0] * a.halfSeg,
                                    b.c - b.axes[0] * b.halfSeg, b.c + b.axes[0] * b.halfSeg) <= r * r;
        }
        return capsuleBox(a, b);
    }
    return boxBox(a, b);
}

void Physics::step(float dt) {
    integrate(dt);
    contacts();
}

void Physics::track(Component* c) {
    bool part = false;
    if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
        bodies_.push_back(rb);
        part = true;
    }
    if (auto* col = dynamic_cast<Collider*>(c)) {
        // Ids rise in the order of tracking and start at 1. Contacts needs colliders_ to stay
        // sorted by id, so new ones must go at the end.
        col->id_ = ++nextColliderId_;
        colliders_.push_back(col);
        part = true;
    }
    if (auto* fj = dynamic_cast<FixedJoint*>(c)) {
        fixedJoints_.push_back(fj);
        part = true;
    }
    if (!part) return;
    ++c->owner_->physicsParts_;
    liveStale_ = true;
}

void Physics::purge() {
    auto dead = [](Component* c) { return c->destroyed_; };
    // remove_if keeps the order of the survivors, which leaves the colliders sorted by id.
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), dead), bodies_.end());
    colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(), dead), colliders_.end());
    fixedJoints_.erase(std::remove_if(fixedJoints_.begin(), fixedJoints_.end(), dead), fixedJoints_.end());
    // The live lists may still point at the removed components, so they must be rebuilt before
    // their next use.
    liveStale_ = true;
}

void Physics::refreshLive() {
    if (!liveStale_) return;
    liveStale_ = false;
    // Filters on the object only. A component's own enabled state is tested in each step, so
    // switching it does not make the lists stale.
    auto shown = [](const Component* c) { return !c->destroyed_ && c->owner_->activeInHierarchy(); };
    liveBodies_.clear();
    std::copy_if(bodies_.begin(), bodies_.end(), std::back_inserter(liveBodies_), shown);
    liveColliders_.clear();
    std::copy_if(colliders_.begin(), colliders_.end(), std::back_inserter(liveColliders_), shown);
    liveFixedJoints_.clear();
    std::copy_if(fixedJoints_.begin(), fixedJoints_.end(), std::back_inserter(liveFixedJoints_), shown);
}

void Physics::integrate(float dt) {
    refreshLive();
    for (Rigidbody* rb : liveBodies_) {
        if (!rb->isActiveAndEnabled()) continue;
        if (rb->isKinematic) {
            // Dropped so that forces do not pile up and strike all at once when the body stops
            // being kinematic.
            rb->clearForces();
            continue;
        }
        Transform& t = rb->transform();
        if (rb->jointVersion_ != engine_.hierarchyVersion()) {
            rb->joint_ = rb->getComponent<SphereJoint>();
            rb->jointVersion_ = engine_.hierarchyVersion();
        }
        SphereJoint* sj = rb->joint_;
        if (sj && !sj->initialised_) {
            // The radius is where the body stood before it ever moved.
            float r0 = glm::length(t.position() - sj->center);
            if (sj->radiusFromStart && r0 > 0) sj->radius = r0;
            sj->initialised_ = true;
        }
        Vec3 accel = rb->pendingForce() / std::max(rb->mass, 1e-6f);
        if (rb->useGravity) accel += Vec3(0, -9.81f, 0);
        // The velocity is updated before the position uses it: from rest, an acceleration of 10
        // over 0.02 s gives speed 0.2 and a move of 0.004. Swapping the two would change how
        // bodies move.
        rb->velocity += accel * dt;
        rb->clearForces();
        t.setPosition(t.position() + rb->velocity * dt);
        float w = glm::length(rb->angularVelocity);
        // The vector's length is the speed and its direction the axis. Multiplying on the left
        // turns the body about the world axis, not its own.
        if (w > 0) t.setRotation(glm::normalize(angleAxisDeg(w * dt, rb->angularVelocity) * t.rotation()));
        if (sj && sj->isActiveAndEnabled()) {
            Vec3 p = t.position() - sj->center;
            float len = glm::length(p);
            if (len > 1e-6f) {
                Vec3 inward = -p / len;
                // A straight step along the tangent leaves the sphere, so the body is pulled back:
                // at radius 21, a step of 0.4 ends at about 21.004 and returns to 21.
                t.setPosition(sj->center + (p / len) * sj->radius);
                Quat r = t.rotation();
                Quat fix = rotationBetween(glm::normalize(forwardOf(r)), inward);
                t.setRotation(glm::normalize(fix * r));
                // The velocity turns with the body, so a coasting body stays on its great circle.
                rb->velocity = fix * rb->velocity;
                // Removes what is left of the velocity toward or away from the centre, so it stays
                // tangent to the sphere.
                rb->velocity -= inward * glm::dot(rb->velocity, inward);
            }
        }
    }
    // Fixed joints follow after every body has moved.
    for (FixedJoint* fj : liveFixedJoints_) {
        if (!fj->isActiveAndEnabled() || !fj->connectedBody || fj->connectedBody->isDestroyed()) continue;
        // On the first step this runs after the bodies have moved, so the pose kept is the one at
        // that moment.
        if (!fj->captured_) fj->capture();
        const Transform& other = fj->connectedBody->transform();
        Quat r = other.rotation();
        fj->transform().setPosition(other.position() + r * fj->relPos_);
        fj->transform().setRotation(r * fj->relRot_);
    }
}

void Physics::contacts() {
    items_.clear();
    bounds_.clear();
    moving_.clear();
    refreshLive();
    for (Collider* col : liveColliders_) {
        if (!col->isActiveAndEnabled()) continue;
        items_.push_back({col, col->attachedRigidbody(), col->world()});
        bounds_.push_back({items_.back().w.c, items_.back().w.bound});
        moving_.push_back(items_.back().body != nullptr);
    }
    // Two colliders without a body never report, so their pairs are not looked for.
    broadPhase_.findMovingPairs(bounds_, moving_, candidates_);
    now_.clear();
    for (auto [i, j] : candidates_) {
        const Item& a = items_[i];
        const Item& b = items_[j];
        // Colliders carried by the same body do not report each other. Two null bodies are not
        // stopped by this test.
        if (a.body && a.body == b.body) continue;
        if (!overlaps(a.w, b.w)) continue;
        // The smaller id goes first, so a pair has the same key in each step and can be matched
        // with the stored ones.
        now_.push_back({std::minmax(a.col->colliderId(), b.col->colliderId()), {i, j}});
    }
    // Items are in collider order, which is creation order, so ordering by the ids orders by the
    // items too: enter events come in the same order every run, as do exits.
    std::sort(now_.begin(), now_.end(), [](const Touch& a, const Touch& b) { return a.key < b.key; });
    auto itemOf = [this](std::uint64_t id) -> Collider* {
        // The binary search relies on items_ being in ascending id order, as built above.
        auto it = std::lower_bound(items_.begin(), items_.end(), id, [](const Item& item, std::uint64_t v) {
            return item.col->colliderId() < v;
        });
        return it != items_.end() && it->col->colliderId() == id ? it->col : nullptr;
    };
    // An exit is told only when both colliders are still there.
    exited_.clear();
    auto gone = [&](const Key& key) {
        // Items hold only shown and enabled colliders, so hiding or disabling one ends its
        // contacts without an exit event.
        Collider* ca = itemOf(key.first);
        Collider* cb = itemOf(key.second);
        if (ca && cb) exited_.emplace_back(ca, cb);
    };
    entered_.clear();
    auto was = overlapping_.begin();
    // Walks two sorted lists together. With 1-2 and 3-4 before, and 1-2 and 5-6 now, 1-2 goes on
    // silently, 3-4 is passed over as an exit and 5-6 is an enter.
    for (const Touch& t : now_) {
        for (; was != overlapping_.end() && *was < t.key; ++was) gone(*was);
        if (was != overlapping_.end() && *was == t.key)
            ++was;
        else
            entered_.push_back(t.items);
    }
    for (; was != overlapping_.end(); ++was) gone(*was);
    overlapping_.clear();
    // Stored before any handler runs, so forgetAll called from a handler clears this step's pairs
    // and they are reported as new in the next.
    for (const Touch& t : now_) overlapping_.push_back(t.key);

    auto tell = [](Collider* self, Collider* other, bool enter) {
        // The collider's own object, and the object of the body it moves with.
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        // A collider on a child object informs the body's object as well; when both are the same
        // object it is told once.
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0])
            targets[1] = &rb->gameObject();
        for (GameObject* g : targets) {
            if (!g) continue;
            // Goes by index and reads the size each time, because a handler may add components and
            // so move the list's storage.
            for (std::size_t k = 0; k < g->components().size(); ++k) {
                Component* c = g->components()[k].get();
                // Tested again for each component, since an earlier handler may have disabled or
                // hidden either side.
                if (!c->isActiveAndEnabled() || !self->isActiveAndEnabled() || !other->isActiveAndEnabled())
                    continue;
                if (enter)
                    c->onTriggerEnter(*other);
                else
                    c->onTriggerExit(*other);
            }
        }
    };
    // Enters are told before exits, and each pair is told from both sides.
    for (auto [ia, ib] : entered_) {
        tell(items_[ia].col, items_[ib].col, true);
        tell(items_[ib].col, items_[ia].col, true);
    }
    for (auto [a, b] : exited_) {
        tell(a, b, false);
        tell(b, a, false);
    }
}

}  // namespace engine
