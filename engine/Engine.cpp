/*
 * Runs a world of objects and components through its life cycle: creation, awake, start, fixed
 * steps, updates, delayed calls, destruction and scene changes. A new component is queued for
 * awake and start, and once started it joins the lists that the fixed and per-frame passes walk in
 * creation order. Destroying only marks or queues: memory is released in one sweep at the end of a
 * frame or during a scene load, so raw pointers in the lists stay valid while callbacks run. A
 * scene change asked for with loadScene likewise waits for the frame's end.
 */
#include "engine/Engine.h"

#include <algorithm>

namespace engine {

namespace {
// One per thread, so engines running on different threads do not see each other; null outside a
// guarded call.
thread_local Engine* tCurrent = nullptr;
// Real time that one frame may feed to the physics at most, so a stall does not snowball.
constexpr double kMaxFrameTime = 1.0 / 3.0;
}  // namespace

// Remembers the engine that was current before, so guards nest: if a callback of one engine steps
// a second one, the first is current again when the inner call returns.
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

// Callbacks run while all objects still exist, so an onDestroy can reach others whatever the
// order. The guard keeps current() pointing here meanwhile.
Engine::~Engine() {
    CurrentGuard guard(this);
    // Tell every component once, then free children before parents are irrelevant: all go at once.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (!c->destroyed_) {
                // Marked before the callback, so code reached from onDestroy already sees the
                // component as gone.
                c->destroyed_ = true;
                c->onDestroy();
            }
    // Delayed calls go before the components that own them, since they hold raw owner pointers.
    invokes_.clear();
    components_.clear();
    objects_.clear();
}

// Objects are held by pointer, so the returned reference survives growth of the list. Ids only
// rise, so appending keeps the tag's list in creation order.
GameObject& Engine::createObject(const std::string& name, const std::string& tag, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, nextId_++, name, tag));
    GameObject& g = *objects_.back();
    byTag_[g.tag_].push_back(&g);
    if (parent) g.transform().setParent(&parent->transform(), false);
    return g;
}

// Gives the component its place in creation order, which later decides its turn in the start,
// fixed and update passes. Under a hidden object it is queued for awake but not for start; shown()
// queues that later.
void Engine::registerComponent(Component* c) {
    c->order_ = nextComponentOrder_++;
    components_.push_back(c);
    physics_.track(c);
    pendingAwake_.push_back(c);
    hierarchyChanged();
    if (c->owner_->activeInHierarchy_) queueStart(c);
}

// Adds a component to the start queue, kept sorted by creation order. The awaitsStart_ flag
// prevents a second entry when an object is hidden and shown again before its components started.
void Engine::queueStart(Component* c) {
    if (c->awaitsStart_ || c->started_ || c->destroyed_) return;
    c->awaitsStart_ = true;
    if (startQueue_.empty() || startQueue_.back().order < c->order_) {
        startQueue_.push_back({c->order_, c});
        return;
    }
    // Entries carry their own order because those already handled in the running pass have a null
    // component, yet must still compare correctly.
    auto pos = std::upper_bound(startQueue_.begin(), startQueue_.end(), c->order_,
                                [](std::uint64_t o, const StartEntry& e) { return o < e.order; });
    const auto at = static_cast<std::size_t>(pos - startQueue_.begin());
    // With orders 10, 12, 15 queued and 12 starting (cursor 1), inserting 11 pushes 12 to index 2,
    // so the cursor moves to 2 and 12 is not met twice. Inserting 13 lands after the cursor and is
    // reached in this pass.
    startQueue_.insert(pos, {c->order_, c});
    // One created before the component now starting waits for the next pass, as it always has.
    if (inStartPass_ && at <= startCursor_) ++startCursor_;
}

void Engine::shown(GameObject& obj) {
    for (auto& c : obj.components_) queueStart(c.get());
}

// Moves the object between tag lists, placing it by id rather than at the end, so tag searches
// keep returning objects in creation order: 5 joining 3 and 8 goes between them.
void Engine::retag(GameObject& obj, std::string tag) {
    auto from = byTag_.find(obj.tag_);
    if (from != byTag_.end()) {
        auto& v = from->second;
        v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
    }
    obj.tag_ = std::move(tag);
    auto& to = byTag_[obj.tag_];
    auto pos = std::lower_bound(to.begin(), to.end(), obj.id_,
                                [](const GameObject* g, std::uint64_t id) { return g->id_ < id; });
    to.insert(pos, &obj);
}

// Appending is the common case; a component that starts late, because it was hidden or disabled,
// is placed by order instead: 6 joining 4 and 9 gives 4, 6, 9.
void Engine::insertInOrder(std::vector<Component*>& list, Component* c) {
    const std::uint64_t order = c->order_;
    if (list.empty() || list.back()->order_ < order) {
        list.push_back(c);
        return;
    }
    list.insert(std::upper_bound(list.begin(), list.end(), order,
                                 [](std::uint64_t o, const Component* e) { return o < e->order_; }),
                c);
}

// Queues the object until the end of the frame; it stays findable and keeps running until then.
// Repeated requests are dropped.
void Engine::destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &obj) == pendingDestroy_.end())
        pendingDestroy_.push_back(&obj);
}

void Engine::destroy(Component& c) {
    // May queue the same component twice; endOfFrame skips it the second time by its flag.
    if (!c.destroyed_) pendingComponentDestroy_.push_back(&c);
}

// Marks the topmost ancestor, because a load examines only roots and takes or spares whole trees.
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

// Returns the earliest created active match, as the list is in id order.
GameObject* Engine::findWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->destroyed_ && o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (!o->destroyed_ && o->activeInHierarchy_) out.push_back(o);
    return out;
}

// Gives the live list, without copying or filtering: it can hold hidden objects, and destroyed
// ones until the next purge, and it changes as objects are created or retagged. An unknown tag
// gets an empty list.
const std::vector<GameObject*>& Engine::taggedObjects(const std::string& tag) const {
    return byTag_[tag];
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, b] : scenes_) out.push_back(n);
    return out;
}

// Only records the request; the last name asked for in a frame wins.
void Engine::loadScene(const std::string& name) {
    pendingScene_ = name;
    loadPending_ = true;
}

void Engine::loadSceneNow(const std::string& name) {
    CurrentGuard guard(this);
    performLoad(name);
}

// Replaces the scene: destroys the roots not marked to survive, frees them, then builds the new
// one. An unknown name is logged and leaves the current scene untouched.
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
    destroyOrphans();
    // Emptied before the purge, which frees objects these pointers may name.
    pendingDestroy_.clear();
    purgeDead();
    physics_.forgetAll();
    activeScene_ = name;
    it->second(*this);
    // Awake waits until the builder has returned, so it finds the whole scene in place. Starts
    // come with the next step or frame.
    flushAwake();
}

// Lists a parent before its children, so onDestroy runs from the top of a tree down.
void Engine::collectDestroy(GameObject* obj, std::vector<GameObject*>& out) {
    if (obj->destroyed_) return;
    out.push_back(obj);
    for (Transform* c : obj->transform().children()) collectDestroy(&c->gameObject(), out);
}

void Engine::destroyOrphans() {
    // An onDestroy may have put a living object under one that went after it: children go too.
    while (anyDead_) {
        std::vector<GameObject*> doomed;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject* o = objects_[i].get();
            const Transform* p = o->transform().parent();
            if (!o->destroyed_ && p && p->gameObject().destroyed_) collectDestroy(o, doomed);
        }
        if (doomed.empty()) return;
        for (GameObject* g : doomed) destroyNow(g);
    }
}

// The early return matters: a parent and its child both queued for destruction put the child in
// the doomed list twice.
void Engine::destroyNow(GameObject* obj) {
    if (obj->destroyed_) return;
    obj->destroyed_ = true;
    anyDead_ = true;
    for (auto& c : obj->components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        c->onDestroy();
        // Comes after onDestroy, so calls scheduled by that callback are cancelled too.
        cancelInvoke(c.get());
        std::erase_if(singletons_, [&](const auto& entry) { return entry.second == c.get(); });
    }
    ui_.forget(obj);
}

// The first living claimant keeps the place; a later one gets ok false and its whole object is
// queued for destruction. Claiming again by the holder succeeds.
void Engine::singletonClaim(TypeKey t, Component* c, bool& ok) {
    auto it =
        std::find_if(singletons_.begin(), singletons_.end(), [&](const auto& e) { return e.first == t; });
    if (it != singletons_.end() && it->second != c && !it->second->destroyed_) {
        ok = false;
        destroy(c->gameObject());
        return;
    }
    if (it == singletons_.end())
        singletons_.emplace_back(t, c);
    else
        it->second = c;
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
        // Swapped out because awake may register components, which would grow the vector being
        // walked.
        batch.swap(pendingAwake_);
        for (Component* c : batch) {
            if (c->destroyed_ || c->awoken_) continue;
            c->awoken_ = true;
            c->awake();
        }
    }
}

// Starts waiting components in creation order, before each fixed step and again before the
// updates, so one created in a step is started before the next callback pass.
void Engine::runStarts() {
    flushAwake();
    // Index loop: start() may add components, or show objects whose components then start in this
    // pass if they were created after the one starting.
    inStartPass_ = true;
    bool done = false;
    for (startCursor_ = 0; startCursor_ < startQueue_.size(); ++startCursor_) {
        Component* c = startQueue_[startCursor_].c;
        if (!c) continue;
        // Hidden ones are queued again when they are shown; disabled ones are asked again next pass.
        const bool hidden = c->destroyed_ || !c->owner_->activeInHierarchy_;
        if (!hidden && !c->enabled) continue;
        // Blanked rather than erased, so the cursor and later indices hold until the sweep after
        // the loop.
        startQueue_[startCursor_].c = nullptr;
        c->awaitsStart_ = false;
        done = true;
        if (hidden) continue;
        // A component created by an earlier start() in this pass wakes before anything starts.
        flushAwake();
        c->started_ = true;
        // Joins both lists without asking which callbacks it overrides; runPass drops it from a
        // list once the base version has answered.
        insertInOrder(fixedUpdaters_, c);
        insertInOrder(updaters_, c);
        c->start();
    }
    inStartPass_ = false;
    if (done)
        startQueue_.erase(
            std::remove_if(startQueue_.begin(), startQueue_.end(), [](const StartEntry& e) { return !e.c; }),
            startQueue_.end());
    flushAwake();
}

// Calls one callback on the active, enabled components of a list, then removes those whose base
// version set the skip flag. A disabled component is passed over but keeps its place.
template <void (Component::*Callback)(), bool Component::*Skips>
void Engine::runPass(std::vector<Component*>& list) {
    bool skipped = false;
    // Index loop as everywhere else, though the list holds still: components a callback adds start
    // before the next pass, and destruction waits for the end of the frame.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->isActiveAndEnabled()) continue;
        (c->*Callback)();
        skipped |= c->*Skips;
    }
    if (skipped)
        list.erase(std::remove_if(list.begin(), list.end(), [](const Component* c) { return c->*Skips; }),
                   list.end());
}

void Engine::fixedStep() {
    runStarts();
    time_.inFixedStep = true;
    time_.fixedTime += time_.fixedDeltaTime;
    const double frameTime = time_.time;
    // During a step the clock reads step time, so fixedUpdate and any delay it schedules count
    // from the step, not from the frame.
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    runPass<&Component::fixedUpdate, &Component::skipsFixedUpdate_>(fixedUpdaters_);
    flushAwake();
    physics_.step(time_.fixedDeltaTime);
    ++time_.stepCount;
    time_.inFixedStep = false;
    // Keeps game time from running backwards after the step.
    time_.time = std::max(frameTime, time_.fixedTime);
}

void Engine::steps(int n) {
    CurrentGuard guard(this);
    for (int i = 0; i < n; ++i) fixedStep();
}

// One frame: input, as many fixed steps as the scaled time allows, updates, delayed calls, then
// destruction and scene change. At time scale 0 no step runs and deltaTime is 0, but updates still
// do.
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
        // The remainder carries over: at 60 frames a second with 0.02 s steps, the first frame
        // runs no step and the next five run one each, the sixth using up exactly what is left.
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
    runPass<&Component::update, &Component::skipsUpdate_>(updaters_);
    flushAwake();
    runInvokes();
    endOfFrame();
    input_.endFrame();
}

// Negative delays count as zero. The sequence number keeps calls due at the same moment in the
// order they were made.
void Engine::invoke(Component* owner, const std::string& name, float delay, std::function<void()> fn) {
    invokes_.push_back({owner, name, time_.time + std::max(0.0f, delay), invokeSeq_++, std::move(fn)});
}

void Engine::cancelInvoke(Component* owner, const std::string& name) {
    // Only blanks the function, leaving the entry for runInvokes to sweep, so cancelling never
    // shifts the list.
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
            // Cleared explicitly because a moved-from std::function is not guaranteed to be empty,
            // and the sweep below relies on that.
            inv.fn = nullptr;
        }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return !i.fn; }),
                   invokes_.end());
    // Earliest due first, then oldest request: due 1.0 as number 5, 1.0 as number 3 and 0.9 as
    // number 7 run as 7, 3, 5.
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
        anyDead_ = true;
        c->onDestroy();
        cancelInvoke(c);
    }
    pendingComponentDestroy_.clear();

    // Repeats because an onDestroy may queue more objects; they go in this same frame.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        std::vector<GameObject*> doomed;
        for (GameObject* g : batch) collectDestroy(g, doomed);
        for (GameObject* g : doomed) destroyNow(g);
        destroyOrphans();
    }
    purgeDead();

    if (loadPending_) {
        // Cleared before the load, so a loadScene made while the new scene is being built is kept
        // for the next frame's end.
        loadPending_ = false;
        // Copied because such a request would overwrite pendingScene_ while performLoad still
        // refers to the name.
        std::string name = pendingScene_;
        performLoad(name);
    }
}

// Takes dead pointers out of the working lists first and frees the components and objects last,
// since the filters read flags inside them.
void Engine::purgeDead() {
    // Only a frame in which something died pays for the sweep.
    if (!anyDead_) return;
    anyDead_ = false;
    hierarchyChanged();
    auto dead = [](const Component* c) { return c->destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    fixedUpdaters_.erase(std::remove_if(fixedUpdaters_.begin(), fixedUpdaters_.end(), dead),
                         fixedUpdaters_.end());
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](const StartEntry& e) { return !e.c || e.c->destroyed_; }),
                      startQueue_.end());
    for (auto& [tag, v] : byTag_)
        v.erase(std::remove_if(v.begin(), v.end(), [](const GameObject* g) { return g->destroyed_; }),
                v.end());
    physics_.purge();
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), dead),
                        pendingAwake_.end());
    // Detach the dead from living parents before freeing them. No living object is left under a dead
    // one: setParent refuses a destroyed parent, and destroyOrphans took the children added before.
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
    // By index, as a callback may add components and reallocate the list; those added are told as
    // well.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->onApplicationPause(paused);
}

}  // namespace engine
