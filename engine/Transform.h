// Position, rotation and scale of a game object, local to its parent.
#pragma once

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
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat r) { localRotation_ = r; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(eulerToQuat(e)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 e) { setRotation(eulerToQuat(e)); }
    glm::mat4 localToWorldMatrix() const;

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
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 transformDirection(Vec3 localDir) const { return rotation() * localDir; }
    Vec3 inverseTransformDirection(Vec3 worldDir) const { return glm::inverse(rotation()) * worldDir; }

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays is true.
    void setParent(Transform* p, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    Transform* find(const std::string& childName) const;

private:
    friend class GameObject;
    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
