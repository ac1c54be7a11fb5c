#include "engine/GameObject.h"

#include "engine/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::uint64_t id, std::string n, std::string t)
    : name(std::move(n)), tag(std::move(t)), engine_(&engine), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void GameObject::attach(Component* c) {
    c->owner_ = this;
    engine_->registerComponent(c);
}

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}
const std::string& Component::tag() const {
    return owner_->tag;
}
bool Component::isActiveAndEnabled() const {
    return enabled && !destroyed_ && owner_->activeInHierarchy();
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
