// The names of everything the front end knows how to draw or play (mesh, sprite, texture and clip ids),
// the rocket material colours, the model frames, and how latitude and longitude map onto the globe.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/MathUtil.h"

namespace assets {

// ---------------------------------------------------------------------------------------------
// The globe and its Earth picture.
//
// The globe has radius 20 at the origin; flying bodies keep to radius 21.
// Latitude φ (degrees, + north) and longitude λ (degrees, + east) map to the direction
//     d = (cos φ · sin λ,  sin φ,  −cos φ · cos λ)
// so y is the polar axis (north pole at +y), Greenwich (λ = 0) on the equator faces −z and 90° E
// faces +x. Seen from outside with north up, east lies to the right, as on a map.
// The Earth texture is equirectangular: u = (λ + 180) / 360 (0 at the date line, 0.5 at Greenwich),
// v = (90 − φ) / 180 (0 at the top row, the north pole).
inline constexpr float kGlobeRadius = 20.0f;
inline constexpr float kFlightRadius = 21.0f;

inline engine::Vec3 latLonToDirection(float latDeg, float lonDeg) {
    const float la = glm::radians(latDeg), lo = glm::radians(lonDeg);
    return {std::cos(la) * std::sin(lo), std::sin(la), -std::cos(la) * std::cos(lo)};
}

inline engine::Vec3 latLonToPosition(float latDeg, float lonDeg, float radius = kGlobeRadius) {
    return latLonToDirection(latDeg, lonDeg) * radius;
}

// (latitude, longitude) in degrees of a direction from the centre; longitude in (−180, 180].
inline engine::Vec2 directionToLatLon(engine::Vec3 d) {
    const float len = glm::length(d);
    if (len <= 0) return {0, 0};
    d /= len;
    const float lat = glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    const float lon = glm::degrees(std::atan2(d.x, -d.z));
    return {lat, lon};
}

inline engine::Vec2 latLonToUv(float latDeg, float lonDeg) {
    return {(lonDeg + 180.0f) / 360.0f, (90.0f - latDeg) / 180.0f};
}

// ---------------------------------------------------------------------------------------------
// Meshes (MeshRenderer::mesh).
//
// Flying models (satellites, saucer, rockets, debris, loops) are built in the body's own frame:
// nose and flight direction along +y, top along −z (away from the globe, since a body's z points
// to the centre), right along +x. Surface models (station, beacon, pick-up, city marker) stand up
// along +y, as the station table's upright orientations do. Sizes are in world units: a satellite
// is about one unit across.
inline constexpr char kMeshGlobe[] = "globe";        // radius 20, textured with the Earth
inline constexpr char kMeshSputnik0[] = "sputnik0";  // Sputnik 1: polished sphere, four swept antennas
inline constexpr char kMeshSputnik1[] = "sputnik1";  // Sputnik 2: the body without its wings
inline constexpr char kMeshSputnik1Panel[] = "sputnik1_panel";  // one of the 4 pieces of a solar wing
inline constexpr char kMeshSputnik2[] = "sputnik2";             // Sputnik 3: instrumented cone
inline constexpr char kMeshSaucer[] = "saucer";           // disc with dome, 2 units across; spin about z
inline constexpr char kMeshRocket[] = "rocket";           // 1 unit long; the body takes the material colour
inline constexpr char kMeshDebris0[] = "debris0";         // a rock
inline constexpr char kMeshDebris1[] = "debris1";         // a torn panel
inline constexpr char kMeshDebris2[] = "debris2";         // a burst tank
inline constexpr char kMeshStation[] = "station";         // lattice tower, 1 unit tall, base at the origin
inline constexpr char kMeshBeacon[] = "beacon";           // the lamp; place it at kStationBeaconHeight
inline constexpr char kMeshPickup[] = "pickup";           // a crystal cage; hang the kind icon over it
inline constexpr char kMeshPetlya[] = "petlya";           // a noose loop: torus in the xy plane, radius 0.5
inline constexpr char kMeshCity[] = "city";               // map pin, 0.8 tall, tip at the origin
inline constexpr char kMeshGateStart[] = "gate_start";    // ring in the xz plane, radius 0.9: fly along y;
                                                          // lights and banner on −z (the top)
inline constexpr char kMeshGateFinish[] = "gate_finish";  // the same ring with a chequered banner
inline constexpr char kMeshCube[] = "cube";               // 1 × 1 × 1, centred
inline constexpr char kMeshSphere[] = "sphere";           // radius 0.5
inline constexpr char kMeshQuad[] = "quad";               // 1 × 1 in the xy plane, both sides
inline constexpr char kMeshRing[] = "ring";               // flat annulus in the xy plane, radii 0.4..0.5

// Where the beacon sits on a station (local y).
inline constexpr float kStationBeaconHeight = 1.0f;

// Sputnik 2's solar wings: wing 0 on −x, wing 1 on +x, pieces 0..3 from the body outward.
// The offset is the piece's position in the satellite model's frame.
inline constexpr int kSputnik1Wings = 2;
inline constexpr int kSputnik1PiecesPerWing = 4;
inline engine::Vec3 sputnik1PanelOffset(int wing, int piece) {
    const float side = wing == 0 ? -1.0f : 1.0f;
    return {side * (0.32f + 0.2f * static_cast<float>(std::clamp(piece, 0, 3))), 0.0f, 0.0f};
}

// Rocket materials by colour number (1 white, 2 yellow, 3 red): MeshRenderer::color of a rocket.
inline constexpr engine::Vec4 kRocketWhite{0.92f, 0.94f, 0.97f, 1.0f};
inline constexpr engine::Vec4 kRocketYellow{1.0f, 0.8f, 0.08f, 1.0f};
inline constexpr engine::Vec4 kRocketRed{0.92f, 0.12f, 0.1f, 1.0f};
inline engine::Vec4 rocketColor(int tipe) {
    return tipe >= 3 ? kRocketRed : (tipe == 2 ? kRocketYellow : kRocketWhite);
}
// Matching trail colours (the exhaust a rocket leaves).
inline engine::Vec4 rocketTrailColor(int tipe) {
    return tipe >= 3
               ? engine::Vec4(1.0f, 0.35f, 0.2f, 0.8f)
               : (tipe == 2 ? engine::Vec4(1.0f, 0.85f, 0.3f, 0.8f) : engine::Vec4(0.85f, 0.9f, 1.0f, 0.7f));
}

// ---------------------------------------------------------------------------------------------
// Particle effects (ParticleEffect): smoke and fire rise, and sparks fly, along the effect object's +y.
// On a flying body (top −z) give the effect object the local Euler angles kEffectUpOnBody so they
// rise away from the globe. Particles are drawn in world space: smoke stays where it was emitted.
inline constexpr engine::Vec3 kEffectUpOnBody{-90.0f, 0.0f, 0.0f};

// ---------------------------------------------------------------------------------------------
// Textures (MeshRenderer::texture). The globe uses the Earth when its texture is left empty.
inline constexpr char kTextureEarth[] = "earth";

// ---------------------------------------------------------------------------------------------
// Sprites (UIImage::sprite, SpriteRenderer::sprite). All are white-or-coloured art that the element's
// colour multiplies; the top of a picture is the sprite's +y.
inline constexpr char kSpritePlain[] = "";  // plain rectangle (rounded when cornerRadius > 0)
inline constexpr char kSpriteRounded[] =
    "rounded";  // rounded panel, corners keep their size (radius 16 by default)
inline constexpr char kSpriteCircle[] = "circle";
inline constexpr char kSpriteRing[] = "ring";
inline constexpr char kSpriteCoin[] = "coin";
inline constexpr char kSpriteBattery[] = "battery";  // the gauge frame (five segments stack inside)
inline constexpr char kSpritePointer[] = "pointer";  // edge arrow pointing to +y; tint red, yellow or green
// The two families of edge pointers, told apart by shape alone: a goal (a station, a pick-up) is a
// round-headed pin with a hollow eye; a threat (a rocket) a sharp double chevron with barbs. Both
// point to +y and take their tint on a white body.
inline constexpr char kSpritePointerGoal[] = "pointer_goal";
inline constexpr char kSpritePointerThreat[] = "pointer_threat";
// The damage gauge's mark: a hull plate split by a crack (damage taken, not health).
inline constexpr char kSpriteDamage[] = "damage";
inline constexpr char kSpriteMarkerHit[] = "marker_hit";  // hit marker: a burst arc opening toward +y
inline constexpr char kSpriteHeart[] = "heart";
inline constexpr char kSpriteStar[] = "star";
inline constexpr char kSpriteGlow[] = "glow";    // soft round light (particles, halos)
inline constexpr char kSpriteSpark[] = "spark";  // a streak along x
inline constexpr char kSpriteSmoke[] = "smoke";  // a soft puff
inline constexpr char kSpritePause[] = "pause";
inline constexpr char kSpritePlay[] = "play";
inline constexpr char kSpriteClose[] = "close";
inline constexpr char kSpriteBack[] = "back";
inline constexpr char kSpriteArrowLeft[] = "arrow_left";
inline constexpr char kSpriteArrowRight[] = "arrow_right";
inline constexpr char kSpriteSoundOn[] = "sound_on";
inline constexpr char kSpriteSoundOff[] = "sound_off";
inline constexpr char kSpriteGift[] = "gift";
inline constexpr char kSpriteLock[] = "lock";
inline constexpr char kSpriteShield[] = "shield";  // privacy: a shield with a tick
inline constexpr char kSpriteExit[] = "exit";      // leave: an arrow out of a door frame
inline constexpr char kSpriteTicket[] = "ticket";
inline constexpr char kSpriteTrophy[] = "trophy";
inline constexpr char kSpriteVideo[] = "video";
inline constexpr char kSpriteCheck[] = "check";
inline constexpr char kSpriteSettings[] = "settings";
inline constexpr char kSpriteFlagEn[] = "flag_en";
inline constexpr char kSpriteFlagRu[] = "flag_ru";
inline constexpr char kSpriteFinishFlag[] = "finish_flag";
inline constexpr char kSpriteRocketIcon[] = "rocket_icon";
inline constexpr char kSpriteSatelliteIcon[] = "satellite_icon";

// The nine power-up icons by kind: 0 armour, 1 acceleration, 2 double battery, 3 manoeuvre, 4 repair,
// 5 magnet, 6 push, 7 double multiplier, 8 noose.
inline constexpr int kTuningKinds = 9;
inline std::string tuningSprite(int kind) {
    return "tuning" + std::to_string(std::clamp(kind, 0, kTuningKinds - 1));
}

// ---------------------------------------------------------------------------------------------
// Sound clips (AudioSource::clip, playOneShot). All are made at start-up; their lengths are registered
// with the engine's audio model.
inline constexpr char kClipCollect[] = "collect";
inline constexpr char kClipSignal0[] = "signal0";                 // station signal of Sputnik 1 (loop)
inline constexpr char kClipSignal1[] = "signal1";                 // of Sputnik 2 (loop)
inline constexpr char kClipSignal2[] = "signal2";                 // of Sputnik 3 (loop)
inline constexpr char kClipRocketAlarm[] = "rocket_alarm";        // loop
inline constexpr char kClipSaucerHum[] = "saucer_hum";            // loop
inline constexpr char kClipBatteryWarning[] = "battery_warning";  // loop
inline constexpr char kClipBatteryEmpty[] = "battery_empty";
inline constexpr char kClipClick[] = "click";
inline constexpr char kClipCancel[] = "cancel";
inline constexpr char kClipReward[] = "reward";
inline constexpr char kClipSpaceAmbience[] = "space_ambience";  // loop
inline constexpr char kClipUpgrade[] = "upgrade";
inline constexpr char kClipPanelBreak[] = "panel_break";
inline constexpr char kClipPanelHit[] = "panel_hit";
inline constexpr char kClipCountdownTick[] = "countdown_tick";
inline constexpr char kClipCountdownGo[] = "countdown_go";
inline constexpr char kClipExplosion[] = "explosion";
inline constexpr char kClipWrongCity[] = "wrong_city";  // a race city touched out of order
inline std::string signalClip(int model) {
    return "signal" + std::to_string(std::clamp(model, 0, 2));
}

}  // namespace assets
