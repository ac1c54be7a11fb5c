#include "engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"

namespace engine {

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1));
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    setLocalPosition(Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(world, 1)));
}

void Transform::setRotation(Quat world) {
    setLocalRotation(glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world));
}

void Transform::rotateLocal(Vec3 localAxis, float angleDeg) {
    setLocalRotation(glm::normalize(localRotation_ * angleAxisDeg(angleDeg, localAxis)));
}

void Transform::rotateAround(Vec3 point, Vec3 worldAxis, float angleDeg) {
    Quat q = angleAxisDeg(angleDeg, worldAxis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1));
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    if (p == parent_ || p == this) return;
    Vec3 wp = position();
    Quat wr = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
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
