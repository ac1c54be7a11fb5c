#include "engine/Engine.h"

#include <algorithm>

namespace engine {

namespace {
thread_local Engine* tCurrent = nullptr;
// Real time that one frame may feed to the physics at most, so a stall does not snowball.
constexpr double kMaxFrameTime = 1.0 / 3.0;
}  // namespace

Engine::CurrentGuard::CurrentGuard(Engine* e) : prev(tCurrent) {
    tCurrent = e;
}
Engine::CurrentGuard::~CurrentGuard() {
    tCurrent = prev;
}

Engine* Engine::current() {
    return tCurrent;
}

Engine::Engine() : ui_(*this), physics_(*this) {}

Engine::~Engine() {
    CurrentGuard guard(this);
    // Tell every component once, then free children before parents are irrelevant: all go at once.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->onDestroy();
            }
    invokes_.clear();
    components_.clear();
    objects_.clear();
}

GameObject& Engine::createObject(const std::string& name, const std::string& tag, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, nextId_++, name, tag));
    GameObject& g = *objects_.back();
    if (parent) g.transform().setParent(&parent->transform(), false);
    return g;
}

void Engine::registerComponent(Component* c) {
    components_.push_back(c);
    physics_.track(c);
    pendingAwake_.push_back(c);
}

void Engine::destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &obj) == pendingDestroy_.end())
        pendingDestroy_.push_back(&obj);
}

void Engine::destroy(Component& c) {
    if (!c.destroyed_) pendingComponentDestroy_.push_back(&c);
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
    Transform* t = &obj.transform();
    while (t->parent()) t = t->parent();
    t->gameObject().surviveLoads_ = true;
}

GameObject* Engine::find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Engine::findIncludingInactive(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, b] : scenes_) out.push_back(n);
    return out;
}

void Engine::loadScene(const std::string& name) {
    pendingScene_ = name;
    loadPending_ = true;
}

void Engine::loadSceneNow(const std::string& name) {
    CurrentGuard guard(this);
    performLoad(name);
}

void Engine::performLoad(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log_.error("no scene named \"" + name + "\"");
        return;
    }
    // Everything that does not survive goes, with its delayed calls.
    std::vector<GameObject*> doomed;
    for (auto& o : objects_) {
        if (o->destroyed_ || o->transform().parent()) continue;
        if (!o->surviveLoads_) collectDestroy(o.get(), doomed);
    }
    for (GameObject* g : doomed) destroyNow(g);
    pendingDestroy_.clear();
    purgeDead();
    physics_.forgetAll();
    activeScene_ = name;
    it->second(*this);
    flushAwake();
}

void Engine::collectDestroy(GameObject* obj, std::vector<GameObject*>& out) {
    if (obj->destroyed_) return;
    out.push_back(obj);
    for (Transform* c : obj->transform().children()) collectDestroy(&c->gameObject(), out);
}

void Engine::destroyNow(GameObject* obj) {
    if (obj->destroyed_) return;
    obj->destroyed_ = true;
    for (auto& c : obj->components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        c->onDestroy();
        cancelInvoke(c.get());
        for (auto it = singletons_.begin(); it != singletons_.end();)
            it = it->second == c.get() ? singletons_.erase(it) : std::next(it);
    }
    ui_.forget(obj);
}

void Engine::singletonClaim(std::type_index t, Component* c, bool& ok) {
    auto it = singletons_.find(t);
    if (it != singletons_.end() && it->second != c && !it->second->destroyed_) {
        ok = false;
        destroy(c->gameObject());
        return;
    }
    singletons_[t] = c;
    ok = true;
}

bool Engine::isSingleton(const Component* c) const {
    for (auto& [t, comp] : singletons_)
        if (comp == c) return true;
    return false;
}

void Engine::flushAwake() {
    // Awake may create more objects; take them in rounds.
    while (!pendingAwake_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingAwake_);
        for (Component* c : batch) {
            if (c->destroyed_ || c->awoken_) continue;
            c->awoken_ = true;
            c->awake();
        }
    }
}

void Engine::runStarts() {
    flushAwake();
    // Index loop: start() may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
    flushAwake();
}

void Engine::fixedStep() {
    runStarts();
    time_.inFixedStep = true;
    time_.fixedTime += time_.fixedDeltaTime;
    const double frameTime = time_.time;
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
    flushAwake();
    physics_.step(time_.fixedDeltaTime);
    ++time_.stepCount;
    time_.inFixedStep = false;
    time_.time = std::max(frameTime, time_.fixedTime);
}

void Engine::steps(int n) {
    CurrentGuard guard(this);
    for (int i = 0; i < n; ++i) fixedStep();
}

void Engine::frame(float realDt) {
    CurrentGuard guard(this);
    if (realDt < 0) realDt = 0;
    time_.unscaledDeltaTime = realDt;
    time_.realtimeSinceStartup += realDt;
    ++time_.frameCount;

    flushAwake();
    ui_.processInput();

    const double scaled = std::min<double>(realDt, kMaxFrameTime) * time_.timeScale;
    const double frameStartTime = time_.time;
    if (time_.timeScale > 0 && time_.fixedDeltaTime > 0) {
        accumulator_ += scaled;
        // A small tolerance keeps 0.02 s steps from slipping a frame through rounding.
        while (accumulator_ + 1e-9 >= time_.fixedDeltaTime) {
            accumulator_ -= time_.fixedDeltaTime;
            fixedStep();
        }
    }
    time_.time = std::max(frameStartTime + scaled, time_.fixedTime);
    time_.deltaTime = static_cast<float>(scaled);

    runStarts();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->update();
    }
    flushAwake();
    runInvokes();
    endOfFrame();
    input_.endFrame();
}

void Engine::invoke(Component* owner, const std::string& name, float delay, std::function<void()> fn) {
    invokes_.push_back({owner, name, time_.time + std::max(0.0f, delay), invokeSeq_++, std::move(fn)});
}

void Engine::cancelInvoke(Component* owner, const std::string& name) {
    for (auto& inv : invokes_)
        if (inv.owner == owner && inv.name == name) inv.fn = nullptr;
}

void Engine::cancelInvoke(Component* owner) {
    for (auto& inv : invokes_)
        if (inv.owner == owner) inv.fn = nullptr;
}

bool Engine::isInvoking(const Component* owner, const std::string& name) const {
    for (auto& inv : invokes_)
        if (inv.owner == owner && inv.name == name && inv.fn) return true;
    return false;
}

void Engine::runInvokes() {
    // Only calls already due when the pass begins; ones they schedule wait for the next frame.
    const double now = time_.time;
    std::vector<Invoke> due;
    for (auto& inv : invokes_)
        if (inv.fn && inv.due <= now) {
            due.push_back(std::move(inv));
            inv.fn = nullptr;
        }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return !i.fn; }),
                   invokes_.end());
    std::sort(due.begin(), due.end(), [](const Invoke& a, const Invoke& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& inv : due) {
        if (inv.owner && inv.owner->destroyed_) continue;
        // A cancel issued by an earlier call in this pass still counts.
        inv.fn();
    }
}

void Engine::endOfFrame() {
    for (Component* c : pendingComponentDestroy_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        c->onDestroy();
        cancelInvoke(c);
    }
    pendingComponentDestroy_.clear();

    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        std::vector<GameObject*> doomed;
        for (GameObject* g : batch) collectDestroy(g, doomed);
        for (GameObject* g : doomed) destroyNow(g);
    }
    purgeDead();

    if (loadPending_) {
        loadPending_ = false;
        std::string name = pendingScene_;
        performLoad(name);
    }
}

void Engine::purgeDead() {
    auto dead = [](Component* c) { return c->destroyed_; };
    bool any = std::any_of(components_.begin(), components_.end(), dead);
    for (auto& o : objects_) any |= o->destroyed_;
    if (!any) return;
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    physics_.purge();
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), dead),
                        pendingAwake_.end());
    // Detach the dead from living parents before freeing them.
    for (auto& o : objects_)
        if (o->destroyed_ && o->transform().parent() && !o->transform().parent()->gameObject().destroyed_)
            o->transform().setParent(nullptr, false);
    for (auto& o : objects_) {
        auto& comps = o->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return c->destroyed_; }),
                    comps.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }),
                   objects_.end());
}

void Engine::setApplicationPause(bool paused) {
    CurrentGuard guard(this);
    appPaused_ = paused;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->onApplicationPause(paused);
}

}  // namespace engine
