// A game object: name, tag, active flag, transform and components. Whether it is active in the
// hierarchy is kept up to date as it or a parent is shown, hidden or moved, so asking costs nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Engine;

class GameObject {
public:
    GameObject(Engine& engine, std::uint64_t id, std::string name, std::string tag);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    const std::string& tag() const { return tag_; }
    // Through the object, so the engine's tag index stays right.
    void setTag(std::string t);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    std::uint64_t instanceId() const { return id_; }

    bool activeSelf() const { return active_; }
    // Active itself and all its parents: only such objects run and take part in contacts.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    bool compareTag(const std::string& t) const { return tag_ == t; }
    bool isDestroyed() const { return destroyed_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Physics;
    friend class Transform;
    void attach(Component* c);
    // Recomputes activeInHierarchy_ from the parent's, down the subtree where it changes.
    void refreshActiveInHierarchy();
    std::string tag_;
    Engine* engine_;
    std::uint64_t id_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool surviveLoads_ = false;
    // Bodies, colliders and joints on this object, which the physics must hear of when it is shown
    // or hidden.
    std::uint32_t physicsParts_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Null-safe forms for the scene references a component may be built without (a part a scene leaves out).
inline void show(GameObject* g, bool on) {
    if (g) g->setActive(on);
}
inline bool shown(const GameObject* g) {
    return g && g->activeSelf();
}

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    components_.push_back(std::move(c));
    attach(&ref);
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* c = getComponent<T>()) return c;
    for (Transform* ch : transform_.children())
        if (auto* c = ch->gameObject().getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : transform_.children()) {
        auto sub = ch->gameObject().getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

bool Component::isActiveAndEnabled() const {
    return enabled && !destroyed_ && owner_->activeInHierarchy();
}

Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->engine();
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace engine
