// Builds the route's scene objects: which exist, where they stand, their triggers, looks and
// components, and which are shown at the start.
#include "game/race/routeSetup.h"

#include <cmath>
#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/KitNames.h"
#include "game/core/StationLook.h"
#include "game/core/UiBuilder.h"
#include "game/race/GonkiRace.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/dopRaceScript.h"
#include "game/race/dopVishkiScript.h"
#include "game/race/raceVishkaScript.h"
#include "game/race/rotateScaleScript.h"
#include "game/race/startFinishDetector.h"

namespace game {

namespace {

using namespace kit;

// The markers turn slowly about the radial axis only, so their labels stay above them, and bob gently
// through the flight sphere.
constexpr float kMarkerSpinDeg = 45.0f;
constexpr float kMarkerBob = 0.25f;
constexpr float kMarkerBobSpeed = 0.5f;
constexpr float kLabelHeight = 1.7f;  // over the marker, away from the globe
constexpr float kLabelSize = 0.45f;

constexpr Vec4 kMarkerColor{1.0f, 0.35f, 0.25f, 1};
constexpr Vec4 kLabelColor{1, 1, 1, 1};
constexpr Vec4 kStartFlagColor{0.3f, 1.0f, 0.4f, 1};
constexpr Vec4 kStopFlagColor{1, 1, 1, 1};

// Tower trigger: as the solo stations', a capsule up the tower that reaches past the flight sphere
// from the lowest, most tilted station place, thick enough that flying over it takes it.
constexpr float kTowerTriggerRadius = 0.7f;
constexpr float kTowerTriggerHeight = 2.6f;
constexpr Vec3 kBeaconGlow{0.35f, 0.9f, 1.0f};

Quat globeRotation() {
    return engine::eulerToQuat(RouteTable::instance().globeEuler());
}

Vec3 cityDirection(int route, int city) {
    const RouteCity& c = RouteTable::instance().cities(route)[static_cast<std::size_t>(city)];
    return assets::latLonToDirection(c.lat, c.lon);
}

engine::ParticleEffect& firework(engine::Engine& e, GameObject& gate, const std::string& name, float side) {
    GameObject& g = e.createObject(name, "", &gate);
    g.transform().setLocalPosition(Vec3(side * 1.2f, 0, -0.6f));
    g.transform().setLocalEulerAngles(assets::kEffectUpOnBody);
    auto& fx = g.addComponent<engine::ParticleEffect>();
    fx.kind = engine::ParticleEffect::Kind::Fireworks;
    fx.duration = 2.5f;
    fx.loop = false;
    fx.playOnAwake = false;
    return fx;
}

GameObject& flag(engine::Engine& e, GameObject& gate, const std::string& name, Vec4 color) {
    GameObject& g = e.createObject(name, "", &gate);
    g.transform().setLocalPosition(Vec3(0, 0, -1.6f));  // over the ring, away from the globe
    auto& sprite = g.addComponent<engine::SpriteRenderer>();
    sprite.sprite = assets::kSpriteFinishFlag;
    sprite.color = color;
    sprite.size = Vec2(0.9f, 0.9f);
    sprite.billboard = true;
    return g;
}

startFinishDetector& gate(engine::Engine& e, GameObject& parent, const std::string& name, const char* mesh,
                          dopRaceScript& drs) {
    GameObject& g = e.createObject(name, "", &parent);
    g.addComponent<engine::MeshRenderer>().mesh = mesh;
    auto& trigger = g.addComponent<engine::Collider>();
    trigger.shape = engine::Collider::Shape::Sphere;
    trigger.radius = kGateTriggerRadius;
    trigger.isTrigger = true;
    auto& d = g.addComponent<startFinishDetector>();
    d.drs = &drs;
    d.ps1 = &firework(e, g, "ps1", -1);
    d.ps2 = &firework(e, g, "ps2", 1);
    return d;
}

// Where the finish gate stands past the last city, and the course's heading there, in the globe's frame.
void finishFrame(int route, Vec3& finishDir, Vec3& heading) {
    const int n = static_cast<int>(RouteTable::instance().cities(route).size());
    const Vec3 last = cityDirection(route, n - 1), before = cityDirection(route, n - 2);
    const Vec3 normal = glm::normalize(glm::cross(before, last));
    const Vec3 along = glm::cross(normal, last);
    const float a = glm::radians(kFinishArcDeg);
    finishDir = glm::normalize(last * std::cos(a) + along * std::sin(a));
    heading = glm::normalize(along * std::cos(a) - last * std::sin(a));
}

}  // namespace

GameObject& buildRaceGlobe(engine::Engine& e) {
    GameObject& globe = e.createObject("globe");
    globe.addComponent<engine::MeshRenderer>().mesh = assets::kMeshGlobe;
    globe.transform().setLocalRotation(globeRotation());
    return globe;
}

Vec3 cityPosition(int tipeTrassa, int city, float radius) {
    return globeRotation() * (cityDirection(RouteTable::clampRoute(tipeTrassa), city) * radius);
}

Vec3 finishPosition(int tipeTrassa, float radius) {
    Vec3 finishDir, heading;
    finishFrame(RouteTable::clampRoute(tipeTrassa), finishDir, heading);
    return globeRotation() * (finishDir * radius);
}

dopRaceScript& buildRoute(engine::Engine& e, int tipeTrassa) {
    const int route = RouteTable::clampRoute(tipeTrassa);
    if (route != tipeTrassa)
        e.log().warning(
            engine::cat("buildRoute: route ", tipeTrassa, " is outside 0..10, clamped to ", route));
    const std::vector<RouteCity>& cities = RouteTable::instance().cities(route);
    const int n = static_cast<int>(cities.size());

    // The route's frame is the turned globe's, so each city stands at its latitude and longitude.
    GameObject& root = e.createObject("trassa");
    root.transform().setLocalRotation(globeRotation());
    auto& drs = root.addComponent<dopRaceScript>();
    drs.tipeTrassa = route;

    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        GameObject& pivot = e.createObject("sity" + k, "", &root);
        pivot.transform().setLocalRotation(engine::rotationBetween(Vec3(0, 1, 0), cityDirection(route, i)));

        GameObject& marker = e.createObject("sityObject" + k, "", &pivot);
        marker.transform().setLocalPosition(Vec3(0, assets::kFlightRadius, 0));
        auto& mesh = marker.addComponent<engine::MeshRenderer>();
        mesh.mesh = assets::kMeshCity;
        mesh.color = kMarkerColor;
        auto& trigger = marker.addComponent<engine::Collider>();
        trigger.shape = engine::Collider::Shape::Sphere;
        trigger.radius = kCityTriggerRadius;
        trigger.isTrigger = true;
        auto& spin = marker.addComponent<rotateScaleScript>();
        spin.rotateSpeedX = 0;
        spin.rotateSpeedY = kMarkerSpinDeg;
        spin.rotateSpeedZ = 0;
        spin.razbeg = kMarkerBob;
        spin.speed = kMarkerBobSpeed;
        spin.posOrig = assets::kFlightRadius;
        spin.drs = &drs;
        spin.ind = i;

        GameObject& label = e.createObject("nazv" + k, "", &marker);
        label.transform().setLocalPosition(Vec3(0, kLabelHeight, 0));
        auto& text = label.addComponent<engine::FloatingText>();
        text.text = cities[static_cast<std::size_t>(i)].name;
        text.color = kLabelColor;
        text.size = kLabelSize;

        GameObject& aim = e.createObject("tchk" + k, "", &pivot);
        aim.transform().setLocalPosition(Vec3(0, assets::kFlightRadius, 0));

        drs.sityObject.push_back(&marker);
        drs.nazv.push_back(&label);
        drs.tchk.push_back(&aim.transform());
        // The target and the one after it are shown; a label shows once its city is the target.
        label.setActive(i == 0);
        marker.setActive(i < 2);
    }

    // The start gate around the satellite's start, facing its course.
    startFinishDetector& start = gate(e, root, "startDetector", assets::kMeshGateStart, drs);
    start.transform().setPosition(constants::posStartSp()[static_cast<std::size_t>(route)]);
    start.transform().setEulerAngles(constants::anglStartSp()[static_cast<std::size_t>(route)]);
    drs.startDetector = &start;
    drs.startFlag = &flag(e, start.gameObject(), "startFlag", kStartFlagColor);

    // The finish gate past the last city, on the course from the city before it.
    Vec3 finishDir, heading;
    finishFrame(route, finishDir, heading);
    startFinishDetector& stop = gate(e, root, "stopDetector", assets::kMeshGateFinish, drs);
    stop.transform().setLocalPosition(finishDir * assets::kFlightRadius);
    stop.transform().setLocalRotation(engine::sphereFrame(finishDir, heading));
    drs.stopDetector = &stop;
    drs.stopFlag = &flag(e, stop.gameObject(), "stopFlag", kStopFlagColor);
    drs.stopFlag->setActive(false);
    return drs;
}

dopVishkiScript& buildRaceTowers(engine::Engine& e) {
    GameObject& manager = e.createObject("vishki");
    auto& towers = manager.addComponent<dopVishkiScript>();
    for (int i = 0; i < RouteTable::kTowers; ++i) {
        GameObject& g = stationLook::build(e, "vishka" + std::to_string(i), kTowerTriggerRadius,
                                           kTowerTriggerHeight, kBeaconGlow);
        towers.massV.push_back(&g.addComponent<raceVishkaScript>());
    }
    return towers;
}

void buildRouteMap(UiBuilder& b, GameObject& parent, GonkiRace* race) {
    // Top centre of the HUD: the marker's pin, and the next city's name beside it.
    // Upright, both go under the coins, which fill the narrow top edge.
    GameObject& icon = b.anchored("MapIcon", parent, Vec2(0.5f, 0), Vec2(-190, 46), Vec2(40, 40));
    UiBuilder::portraitAt(icon, Vec2(0.5f, 0), Vec2(-190, 130), Vec2(40, 40));
    UiBuilder::image(icon, assets::kSpriteRing, kMarkerColor);
    GameObject& mapText = b.anchored("MapText", parent, Vec2(0.5f, 0), Vec2(20, 46), Vec2(360, 48));
    UiBuilder::portraitAt(mapText, Vec2(0.5f, 0), Vec2(20, 130), Vec2(360, 48));
    engine::UIText& text = b.label(mapText, "", 30, Vec4(1), true, UiBuilder::Align::Left);
    icon.setActive(false);
    mapText.setActive(false);
    if (race) {
        race->MapIcon = &icon;
        race->MapText = &mapText;
        race->TextMap = &text;
    }
}

}  // namespace game
