/*
 * Assembles a station from a parent object holding the mast mesh and the trigger, and a child
 * holding the lamp, so placing the parent places the whole station.
 */
#include "game/core/StationLook.h"

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"

namespace game::stationLook {

engine::GameObject& build(engine::Engine& e, const std::string& name, float radius, float height,
                          engine::Vec3 glow, engine::MeshRenderer** lampOut) {
    engine::GameObject& g = e.createObject(name, "vishka");
    auto& mesh = g.addComponent<engine::MeshRenderer>();
    mesh.mesh = assets::kMeshStation;
    mesh.color = engine::Vec4(0.75f, 0.78f, 0.82f, 1);

    auto& trigger = g.addComponent<engine::Collider>();
    trigger.shape = engine::Collider::Shape::Capsule;
    trigger.direction = 1;
    trigger.radius = radius;
    trigger.height = height;
    // The centre sits half the height up, so the capsule starts at the mast's foot: a height of 10
    // puts it at y = 5.
    trigger.center = engine::Vec3(0, height / 2, 0);
    trigger.isTrigger = true;

    engine::GameObject& beacon = e.createObject("beacon", "", &g);
    beacon.transform().setLocalPosition(engine::Vec3(0, assets::kStationBeaconHeight, 0));
    auto& lamp = beacon.addComponent<engine::MeshRenderer>();
    lamp.mesh = assets::kMeshBeacon;
    lamp.color = engine::Vec4(glow, 1);
    lamp.emission = glow;
    lamp.unlit = true;
    // The component stays with the beacon, so the caller's pointer is good only while that object
    // lives.
    if (lampOut) *lampOut = &lamp;
    return g;
}

}  // namespace game::stationLook
