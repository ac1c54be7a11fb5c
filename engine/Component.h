// The base of every behaviour attached to a game object, with the engine's callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Collider;
class Engine;
class StateDump;
class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Once, after the creator has finished setting the object up (end of the scene build, or
    // before the next callback for objects created during play).
    virtual void awake() {}
    // Once, before the first physics step or frame in which the component runs.
    virtual void start() {}
    // The base versions only tell the engine that this component has no use for the call, so it
    // is left out of later passes: an override never calls them.
    virtual void fixedUpdate() { skipsFixedUpdate_ = true; }
    virtual void update() { skipsUpdate_ = true; }
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    // Scene managers report their state fields by their game names (dumps and tests).
    virtual void dumpState(StateDump& /*out*/) const {}
    // A value the scene chooses (a count, a life time, a speed) set from outside, so a script or a test
    // can stage a situation; false when the component has no field of that name.
    virtual bool setState(const std::string& /*field*/, double /*value*/) { return false; }

    GameObject& gameObject() const { return *owner_; }
    // Inline (in GameObject.h): the rules ask for them many times a step.
    inline Transform& transform() const;
    inline Engine& engine() const;
    const std::string& tag() const;

    // Runs when the component's object is active and the component enabled.
    bool enabled = true;
    inline bool isActiveAndEnabled() const;

    // Delayed calls by name, on game time; cancelled with the component.
    void invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

    template <class T>
    T* getComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Physics;
    GameObject* owner_ = nullptr;
    std::uint64_t order_ = 0;  // creation order within the engine
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool awaitsStart_ = false;  // in the engine's list of components to start
    bool skipsFixedUpdate_ = false;
    bool skipsUpdate_ = false;
};

}  // namespace engine

// The inline accessors above are defined with the object they reach through.
#include "engine/GameObject.h"
