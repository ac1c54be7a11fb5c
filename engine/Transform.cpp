/*
 * Turns local poses into world poses on demand and moves nodes between parents. Setters store
 * local values and mark the subtree stale; the next read that needs the cache goes through
 * rebuild(), which brings stale ancestors up to date first. World-space setters convert through
 * the parent and end in the local ones. Small caches skip repeated angle conversions.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"

namespace engine {

void Transform::rebuild() const {
    // The same expressions as composing the chain on every call, so the cached values are the same bits.
    if (localStale_) {
        local_ = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(glm::mat4(1), localScale_);
        localStale_ = false;
    }
    const glm::mat4& local = local_;
    if (parent_) {
        // world() refreshes the parent first, recursing up while ancestors are stale. A fresh node
        // thus has only fresh ancestors, the rule that lets markStale() stop early.
        const glm::mat4& parentWorld = parent_->world();
        world_ = parentWorld * local;
        worldPosition_ = Vec3(parentWorld * Vec4(localPosition_, 1));
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    }
    stale_ = false;
    // The inverse waits for worldInverse(), so nodes that never need one skip its cost.
    inverseStale_ = true;
    ++poseVersion_;
}

const glm::mat4& Transform::worldInverse() const {
    refresh();
    if (inverseStale_) {
        worldInverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return worldInverse_;
}

void Transform::markSubtreeStale() {
    stale_ = true;
    for (Transform* c : children_) c->markStale();
}

void Transform::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Under a parent at (10, 0, 0) with no turn or scale, world (12, 0, 0) becomes local (2, 0,
    // 0).
    setLocalPosition(Vec3(parent_->worldInverse() * Vec4(world, 1)));
}

void Transform::setRotation(Quat world) {
    setLocalRotation(glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world));
}

namespace {
// Bit for bit: -0 and 0 give different rotations downstream, NaN never equals itself.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::setLocalEulerAngles(Vec3 e) {
    // The rotation is compared too, since rotate() or setRotation() may have changed it in
    // between. Returning here marks nothing stale, so an unchanged pose costs no rebuild.
    if (eulerKnown_ && sameBits(e, eulerIn_) && sameBits(localRotation_, eulerOut_)) return;
    const Quat q = eulerToQuat(e);
    setLocalRotation(q);
    eulerIn_ = e;
    eulerOut_ = q;
    eulerKnown_ = true;
}

void Transform::rotateLocal(Vec3 localAxis, float angleDeg) {
    // A hunter or the satellite turns by the same step again and again.
    if (!turnKnown_ || !sameBits(angleDeg, turnAngle_) || !sameBits(localAxis, turnAxis_)) {
        turn_ = angleAxisDeg(angleDeg, localAxis);
        turnAngle_ = angleDeg;
        turnAxis_ = localAxis;
        turnKnown_ = true;
    }
    setLocalRotation(glm::normalize(localRotation_ * turn_));
}

void Transform::rotateAround(Vec3 point, Vec3 worldAxis, float angleDeg) {
    Quat q = angleAxisDeg(angleDeg, worldAxis);
    // Half a turn about z through (1, 0, 0) flips the offset (2, 0, 0), taking (3, 0, 0) to (-1,
    // 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    if (p == parent_ || p == this) return;
    // A destroyed object is freed at the end of the frame: a child hung on it would keep a dangling parent.
    if (p && p->owner_->isDestroyed()) {
        owner_->engine().log().error("\"" + owner_->name + "\" not put under \"" + p->owner_->name +
                                     "\": a destroyed parent");
        return;
    }
    // Read before relinking: afterwards both would be computed from the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    markStale();
    owner_->refreshActiveInHierarchy();
    owner_->engine().hierarchyChanged();
    // Only position and rotation are restored; the local scale is kept, so a scaled parent changes
    // the world size.
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
    }
}

Transform* Transform::find(const std::string& childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

}  // namespace engine
