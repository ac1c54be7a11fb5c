/*
 * Carries a change of active flag, tag or component list from one object to the engine that
 * indexes it. Activity flows down the transform tree, and a component's delayed calls go to its
 * owner's engine with the component itself as key.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::uint64_t id, std::string n, std::string t)
    : name(std::move(n)), tag_(std::move(t)), engine_(&engine), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    // Switched on under a hidden parent, an object gets true && false = false and stays hidden
    // until the parent is shown.
    const bool now = active_ && (!p || p->gameObject().activeInHierarchy_);
    // Below an object whose state stays, nothing changes either.
    if (now == activeInHierarchy_) return;
    // Stored before the recursion, because each child reads its parent's flag.
    activeInHierarchy_ = now;
    if (physicsParts_) engine_->physics().activityChanged();
    if (now) engine_->shown(*this);
    for (Transform* c : transform_.children()) c->gameObject().refreshActiveInHierarchy();
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    // The engine receives the object while it still bears the old tag, under which it is listed.
    engine_->retag(*this, std::move(t));
}

void GameObject::attach(Component* c) {
    // Set before registering, since engine(), transform() and tag() all go through owner_.
    c->owner_ = this;
    engine_->registerComponent(c);
}

const std::string& Component::tag() const {
    return owner_->tag();
}

void Component::invoke(const std::string& name, float delaySeconds, std::function<void()> fn) {
    engine().invoke(this, name, delaySeconds, std::move(fn));
}
void Component::cancelInvoke(const std::string& name) {
    engine().cancelInvoke(this, name);
}
void Component::cancelInvoke() {
    engine().cancelInvoke(this);
}
bool Component::isInvoking(const std::string& name) const {
    return engine().isInvoking(this, name);
}

}  // namespace engine
