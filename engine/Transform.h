// Position, rotation and scale of a game object, local to its parent. The world pose and its
// inverse are cached: a change of the local pose or of the parent marks the subtree stale, and
// the cache is rebuilt by the same expressions on the next read, so every result stays the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MathUtil.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        localStale_ = true;
        markStale();
    }
    void setLocalRotation(Quat r) {
        localRotation_ = r;
        localStale_ = true;
        markStale();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        localStale_ = true;
        markStale();
    }

    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    // Pointers and markers are set to the same whole-degree angle step after step: the rotation
    // those angles gave last time is kept and reused while it is still the local rotation.
    void setLocalEulerAngles(Vec3 e);

    // World pose.
    Vec3 position() const {
        if (!parent_) return localPosition_;
        refresh();
        return worldPosition_;
    }
    Quat rotation() const {
        if (!parent_) return localRotation_;
        refresh();
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 e) { setRotation(eulerToQuat(e)); }
    glm::mat4 localToWorldMatrix() const { return world(); }
    // Changes whenever the world pose is recomputed, so what is derived from it can be kept till then.
    std::uint64_t poseVersion() const {
        refresh();
        return poseVersion_;
    }

    Vec3 up() const { return upOf(rotation()); }
    Vec3 right() const { return rightOf(rotation()); }
    Vec3 forward() const { return forwardOf(rotation()); }

    // Rotates by Euler angles about the object's own axes.
    void rotate(Vec3 eulerDeg) { setLocalRotation(glm::normalize(localRotation_ * eulerToQuat(eulerDeg))); }
    // Rotates by angle degrees about an axis given in the object's own frame.
    void rotateLocal(Vec3 localAxis, float angleDeg);
    // Rotates about an axis in world space, through a world point.
    void rotateAround(Vec3 point, Vec3 worldAxis, float angleDeg);

    // A world point in this object's local frame (its z is the depth) and back.
    Vec3 inverseTransformPoint(Vec3 worldPoint) const { return Vec3(worldInverse() * Vec4(worldPoint, 1)); }
    Vec3 transformPoint(Vec3 local) const { return Vec3(world() * Vec4(local, 1)); }
    Vec3 transformDirection(Vec3 localDir) const { return rotation() * localDir; }
    Vec3 inverseTransformDirection(Vec3 worldDir) const { return glm::inverse(rotation()) * worldDir; }

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays is true. A destroyed parent is refused (and logged):
    // it is freed at the end of the frame.
    void setParent(Transform* p, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    Transform* find(const std::string& childName) const;

private:
    friend class GameObject;
    const glm::mat4& world() const {
        refresh();
        return world_;
    }
    const glm::mat4& worldInverse() const;
    void refresh() const {
        if (stale_) rebuild();
    }
    void rebuild() const;
    // A fresh node has fresh parents, so a stale one has a stale subtree: the walk stops there.
    void markStale() {
        if (!stale_) markSubtreeStale();
    }
    void markSubtreeStale();

    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool stale_ = true;
    // The local matrix, rebuilt only when the local pose changes: children carried along by a
    // moving parent keep theirs.
    mutable bool localStale_ = true;
    mutable std::uint64_t poseVersion_ = 0;
    mutable glm::mat4 local_{1};
    // The last Euler angles set and the rotation they gave; the last turn and its quaternion.
    Vec3 eulerIn_{0};
    Quat eulerOut_{1, 0, 0, 0};
    bool eulerKnown_ = false;
    Vec3 turnAxis_{0};
    float turnAngle_ = 0;
    Quat turn_{1, 0, 0, 0};
    bool turnKnown_ = false;
    mutable bool inverseStale_ = true;
    mutable glm::mat4 world_{1};
    mutable glm::mat4 worldInverse_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldPosition_{0, 0, 0};
};

}  // namespace engine
