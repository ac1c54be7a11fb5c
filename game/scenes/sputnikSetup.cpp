// The race's and the room's satellite parts.
#include "game/scenes/sputnikSetup.h"

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/solo/SoloPhysics.h"

namespace game {

namespace as = assets;

namespace {

constexpr const char* kMeshes[3] = {as::kMeshSputnik0, as::kMeshSputnik1, as::kMeshSputnik2};

}  // namespace

// m indexes kMeshes unchecked, so the caller must pass 0, 1 or 2. The model takes its parent's
// tag, while wings and pieces get an empty one. The returned object is the root of the tree that
// presentSputnikModel later walks: model, wing, piece.
engine::GameObject& buildSputnikModel(engine::Engine& e, engine::GameObject& parent, int m,
                                      engine::Vec4 tint) {
    engine::GameObject& a = e.createObject("apparat" + std::to_string(m), parent.tag(), &parent);
    auto& mr = a.addComponent<engine::MeshRenderer>();
    mr.mesh = kMeshes[m];
    mr.color = tint;
    // Models count from zero, so index 1 is Sputnik 2, the one whose wings are separate objects;
    // the others are done with a single mesh.
    if (m != 1) return a;
    for (int w = 0; w < as::kSputnik1Wings; ++w) {
        engine::GameObject& wing = e.createObject("panel" + std::to_string(w), "", &a);
        for (int p = 0; p < as::kSputnik1PiecesPerWing; ++p) {
            engine::GameObject& piece = e.createObject("paneli" + std::to_string(p), "", &wing);
            piece.transform().setLocalPosition(as::sputnik1PanelOffset(w, p));
            auto& pr = piece.addComponent<engine::MeshRenderer>();
            pr.mesh = as::kMeshSputnik1Panel;
            pr.color = tint;
        }
    }
    return a;
}

void presentSputnikModel(engine::GameObject& model, bool edgeLight) {
    auto* mr = model.getComponent<engine::MeshRenderer>();
    if (!mr) return;
    // Only the body's renderer is enlarged here; the panels keep their own draw scale.
    mr->drawScale = kSputnikDrawScale;
    if (!edgeLight) return;
    auto edge = [](engine::MeshRenderer& r) {
        r.rim = kSatelliteRim;
        r.outline = kSatelliteOutline;
    };
    edge(*mr);
    // This relies on the two levels built above, wings directly under the model and pieces
    // directly under each wing. A piece without a renderer is passed over.
    for (engine::Transform* wing : model.transform().children())
        for (engine::Transform* piece : wing->children())
            if (auto* pr = piece->gameObject().getComponent<engine::MeshRenderer>()) edge(*pr);
}

engine::TrailRenderer& buildTrail(engine::Engine& e, engine::GameObject& parent, engine::Vec4 colour) {
    engine::GameObject& g = e.createObject("trail", "", &parent);
    // The satellite's course runs along its local y, so a negative y lies behind it and the trail
    // follows every turn.
    g.transform().setLocalPosition(engine::Vec3(0, -0.35f, 0));
    auto& t = g.addComponent<engine::TrailRenderer>();
    t.time = 1.2f;
    t.width = 0.25f;
    t.color = colour;
    return t;
}

engine::GameObject* buildEffect(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                                engine::ParticleEffect::Kind kind, engine::Vec4 colour, float size) {
    engine::GameObject& g = e.createObject(name, "", &parent);
    auto& pe = g.addComponent<engine::ParticleEffect>();
    pe.kind = kind;
    pe.color = colour;
    pe.size = size;
    // The effect starts inactive, so whoever keeps the returned pointer must activate it to make
    // it visible.
    g.setActive(false);
    return &g;
}

engine::Collider& hullCollider(engine::GameObject& model) {
    auto& col = model.addComponent<engine::Collider>();
    col.shape = engine::Collider::Shape::Sphere;
    col.radius = physics::kSputnikHullRadius;
    return col;
}

}  // namespace game
