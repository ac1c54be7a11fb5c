// One game world: objects, time, input, randomness, scenes, physics, UI and audio state, and the
// services handed in by the application. No process-wide state: several engines can run side by side.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"
#include "engine/Feedback.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Ui.h"

namespace engine {

// A key for each type that is compared without its name: the address of a variable each type has
// once. Managers and services are looked up many times a step.
using TypeKey = const void*;
template <class T>
struct TypeKeyOf {
    static constexpr char id = 0;
};
template <class T>
TypeKey typeKey() {
    return &TypeKeyOf<T>::id;
}

struct Time {
    double time = 0;       // game time (scaled); inside a physics step, the step's time
    double fixedTime = 0;  // game time of the last physics step
    double realtimeSinceStartup = 0;
    float deltaTime = 0;  // inside a physics step: the step length
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;
    std::uint64_t stepCount = 0;
    bool inFixedStep = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame, build or callback is running on this thread.
    static Engine* current();

    // --- objects
    GameObject& createObject(const std::string& name, const std::string& tag = "",
                             GameObject* parent = nullptr);
    // Takes effect at the end of the frame; children go too, also those it has gained by then.
    void destroy(GameObject& obj);
    // Destroys a single component at the end of the frame.
    void destroy(Component& c);
    // Keeps a root object (and its children) across scene loads.
    void dontDestroyOnLoad(GameObject& obj);

    GameObject* find(const std::string& name) const;  // active objects only
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    // Every object bearing the tag in creation order, inactive ones and those destroyed this frame
    // included: a caller that asks every frame filters it itself rather than have a list built. The
    // list lives as long as the engine, so the caller may keep the reference.
    const std::vector<GameObject*>& taggedObjects(const std::string& tag) const;
    GameObject* findIncludingInactive(const std::string& name) const;
    template <class T>
    T* findObjectOfType() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t objectCount() const { return objects_.size(); }

    // --- scenes
    using SceneBuilder = std::function<void(Engine&)>;
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Takes effect at the end of the frame.
    void loadScene(const std::string& name);
    // Loads at once (start-up and tests).
    void loadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    std::vector<std::string> sceneNames() const;

    // --- the frame
    // One frame of `realDt` real seconds: due physics steps, update, delayed calls, end of frame.
    void frame(float realDt);
    // Exactly n physics steps, with no update (tests).
    void steps(int n);
    void setApplicationPause(bool paused);
    bool applicationPaused() const { return appPaused_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Ui& ui() { return ui_; }
    Audio& audio() { return audio_; }
    Feedback& feedback() { return feedback_; }
    Physics& physics() { return physics_; }

    // --- delayed calls (on game time)
    void invoke(Component* owner, const std::string& name, float delay, std::function<void()> fn);
    void cancelInvoke(Component* owner, const std::string& name);
    void cancelInvoke(Component* owner);
    bool isInvoking(const Component* owner, const std::string& name) const;

    // --- scene singletons: a manager's static instance within this engine
    template <class T>
    T* singleton() const;
    // Registers c as the instance of T; false (and c's object destroyed) when another one exists.
    template <class T>
    bool claimSingleton(T* c);
    template <class T>
    void releaseSingleton(T* c);
    bool isSingleton(const Component* c) const;

    // --- services handed in by the application (store, clock, adverts, ...), not owned
    template <class T>
    void setService(T* s) {
        for (auto& [k, v] : services_)
            if (k == typeKey<T>()) {
                v = s;
                return;
            }
        services_.emplace_back(typeKey<T>(), s);
    }
    template <class T>
    T* service() const;

    // --- the application
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool isAndroid = false;
    std::function<void(const std::string&)> openUrl;

    // Components in creation order (for the callbacks).
    const std::vector<Component*>& liveComponents() const { return components_; }
    void registerComponent(Component* c);

    // Changes whenever a component is added or removed or an object moves to another parent:
    // what is found by looking up the hierarchy may be cached until it changes.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

private:
    friend class Physics;
    friend class GameObject;
    friend class Transform;
    struct Invoke {
        Component* owner;
        std::string name;
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    struct CurrentGuard {
        explicit CurrentGuard(Engine* e);
        ~CurrentGuard();
        Engine* prev;
    };

    void flushAwake();
    void runStarts();
    void fixedStep();
    void runInvokes();
    void endOfFrame();
    void destroyNow(GameObject* obj);
    void collectDestroy(GameObject* obj, std::vector<GameObject*>& out);
    // Destroys living objects whose parent has just been destroyed, with their children.
    void destroyOrphans();
    void performLoad(const std::string& name);
    void purgeDead();
    void singletonClaim(TypeKey t, Component* c, bool& ok);
    // An object has become active in the hierarchy: its components that never started may now.
    void shown(GameObject& obj);
    void queueStart(Component* c);
    void retag(GameObject& obj, std::string tag);
    void hierarchyChanged() { ++hierarchyVersion_; }
    static void insertInOrder(std::vector<Component*>& list, Component* c);
    // Runs one callback over its list and drops the components that turn out not to need it.
    template <void (Component::*Callback)(), bool Component::*Skips>
    void runPass(std::vector<Component*>& list);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // Components that may start: never started, and their object active when they were queued;
    // in creation order. Entries whose component is cleared are done and go at the end of the pass.
    struct StartEntry {
        std::uint64_t order;
        Component* c;
    };
    std::vector<StartEntry> startQueue_;
    std::size_t startCursor_ = 0;
    bool inStartPass_ = false;
    // Started components in creation order that override fixedUpdate() / update(), as far as known.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    // Objects by tag, in creation order (destroyed ones until the end of the frame). A tag's list,
    // once made, stays (empty) when its last object goes, so references to it hold.
    mutable std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    bool anyDead_ = false;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t nextComponentOrder_ = 0;
    std::vector<Component*> pendingAwake_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool loadPending_ = false;
    std::vector<Invoke> invokes_;
    std::uint64_t invokeSeq_ = 0;
    std::uint64_t nextId_ = 1;
    // A handful each: a short list beats a tree.
    std::vector<std::pair<TypeKey, Component*>> singletons_;
    std::vector<std::pair<TypeKey, void*>> services_;
    double accumulator_ = 0;
    bool appPaused_ = false;
    bool quitRequested_ = false;

    Time time_;
    Input input_;
    Random random_;
    Log log_;
    Ui ui_;
    Audio audio_;
    Feedback feedback_;
    Physics physics_;
};

template <class T>
T* Engine::findObjectOfType() const {
    for (auto& o : objects_)
        if (!o->isDestroyed() && o->activeInHierarchy())
            if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Engine::singleton() const {
    for (auto& [k, c] : singletons_)
        if (k == typeKey<T>()) return static_cast<T*>(c);
    return nullptr;
}

template <class T>
bool Engine::claimSingleton(T* c) {
    bool ok = false;
    singletonClaim(typeKey<T>(), c, ok);
    return ok;
}

template <class T>
void Engine::releaseSingleton(T* c) {
    for (auto it = singletons_.begin(); it != singletons_.end(); ++it)
        if (it->first == typeKey<T>()) {
            if (it->second == c) singletons_.erase(it);
            return;
        }
}

template <class T>
T* Engine::service() const {
    for (auto& [k, v] : services_)
        if (k == typeKey<T>()) return static_cast<T*>(v);
    return nullptr;
}

// A manager reachable through its static instance, resolved within the running engine.
// The first one claims the place; a later one removes its own object.
template <class T>
class SceneSingleton : public Component {
public:
    static T* instance() {
        Engine* e = Engine::current();
        return e ? e->singleton<T>() : nullptr;
    }
    static T* instance(const Engine& e) { return e.singleton<T>(); }

protected:
    // Call from awake(); false when this one is a duplicate (its object is being removed).
    bool claimInstance() { return engine().template claimSingleton<T>(static_cast<T*>(this)); }
    void releaseInstance() { engine().template releaseSingleton<T>(static_cast<T*>(this)); }
};

}  // namespace engine
