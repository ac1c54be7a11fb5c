// Building, removing and handing over the room's networked objects.
#include "game/online/NetRegistry.h"

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/online/NetView.h"

namespace game {

// Keeps build functions by template key and turns the room's object records into scene objects,
// each marked with a NetView that carries the record's id. No table of ids is kept: find() scans
// the engine's objects, and spawning, removal and ownership changes go through it. A template has
// to be added before an object with its key arrives, or that spawn yields null.
void NetRegistry::add(const NetTemplate& t) {
    if (t.name.empty() || !t.build) return;
    templates_[t.name] = t.build;
}

engine::GameObject* NetRegistry::spawn(const platform::NetObject& object) {
    // Id 0 never matches, so each spawn with id 0 builds another object.
    if (NetView* known = find(object.id)) return &known->gameObject();
    auto it = templates_.find(object.templateKey);
    if (it == templates_.end()) {
        engine_.log().warning("room: no template \"" + object.templateKey + "\" for object " +
                              std::to_string(object.id));
        return nullptr;
    }
    engine::GameObject& g = it->second(engine_, object);
    NetView::applyPose(g.transform(), object.pose);
    NetView* view = g.getComponent<NetView>();
    if (!view) view = &g.addComponent<NetView>();
    view->id = object.id;
    view->templateKey = object.templateKey;
    view->owner = object.owner;
    view->isMine = object.isMine;
    view->ownerNickname = object.ownerNickname;
    view->data = object.data;
    if (auto* rb = g.getComponent<engine::Rigidbody>()) rb->isKinematic = !object.isMine;
    return &g;
}

bool NetRegistry::remove(std::uint32_t id) {
    NetView* view = find(id);
    if (!view) return false;
    // Destruction waits for the end of the frame; the flag hides the object from find() at once,
    // so its id can be built again meanwhile.
    view->removed = true;
    engine_.destroy(view->gameObject());
    return true;
}

void NetRegistry::setMine(std::uint32_t id, bool isMine) {
    NetView* view = find(id);
    if (!view) return;
    view->isMine = isMine;
    if (auto* rb = view->getComponent<engine::Rigidbody>()) {
        rb->isKinematic = !isMine;
        // It goes on from where its last owner left it, not with a speed of its own from before.
        rb->velocity = engine::Vec3(0);
    }
}

NetView* NetRegistry::find(std::uint32_t id) const {
    if (id == 0) return nullptr;
    for (const auto& g : engine_.objects()) {
        if (g->isDestroyed()) continue;
        NetView* v = g->getComponent<NetView>();
        if (v && v->id == id && !v->removed) return v;
    }
    return nullptr;
}

void NetRegistry::sync(const platform::RoomService& service, std::int32_t localActor) {
    for (const platform::NetObject& o : service.objects()) {
        // With local actor 3, an object of owner 3 is skipped, while those of owner 0 (the room)
        // and owner 5 are built.
        if (o.owner != 0 && o.owner == localActor) continue;
        spawn(o);
    }
}

}  // namespace game
