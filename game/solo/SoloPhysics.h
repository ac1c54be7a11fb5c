// The physical set-up of the solo run: the sizes of the trigger colliders of the flying bodies and
// of the ground stations, each with the reason for its size.
#pragma once

namespace game::physics {

// --- satellite and rockets
//
// Every flying body keeps to the sphere of radius 21, and the proximity rules speak of depth: the z of
// one body in the other's frame. For two bodies on that sphere with their centres a chord d apart the
// depth is d^2 / (2 * 21), so a depth threshold is a distance: 0.03 is 1.12 units, 0.1 is 2.05,
// 0.2 is 2.90, 0.5 is 4.58.

// The rocket is a unit long (nose to tail along its heading); a sphere of half that holds it whatever
// its heading, so a contact does not depend on the angle at which two bodies meet, just as the depth
// rules do not. Two rockets touch with their centres 1.0 apart.
inline constexpr float kRocketRadius = 0.5f;

// The satellite's hull (the collider of each of the three models). A rocket that has come within depth
// 0.03 of the satellite counts as having reached it (the danger depth of the rocket scan), which is
// 1.1225 units centre to centre; hull + rocket = 1.125 makes a rocket at that depth touch (contact
// from depth 0.0301 in). It also fits the models, about a unit across. With debris (kMusorRadius) it
// touches at 1.075, depth 0.0275: a piece whose centre passes within about the satellite's own width
// of its course is hit.
inline constexpr float kSputnikHullRadius = 0.625f;

// --- ground stations and debris

// A station stands on the surface (radius 19.4..20.3, tilted up to 25 degrees) while the satellite
// flies at radius 21. The trigger is a capsule along the tower's up axis from its base: 2.6 long so
// that even the lowest, most tilted station reaches past the flight sphere (19.4 + 2.6 * cos 25 = 21.8),
// and 0.7 thick so that flying over a lit station, not just through its mast, takes it.
inline constexpr float kStationTriggerRadius = 0.7f;
inline constexpr float kStationTriggerHeight = 2.6f;

// A debris piece is about a unit across (its meshes are scaled to 0.7..1.0); the sphere covers the
// piece itself, so a satellite whose course crosses it is hit, one that passes beside it is not.
inline constexpr float kMusorRadius = 0.45f;

// --- power-ups

// A pick-up stands at a station place and is taken by flying over it, as a station is: the same
// trigger, a capsule up the pick-up's axis from its base that reaches past the flight sphere.
inline constexpr float kTuningTriggerRadius = kStationTriggerRadius;
inline constexpr float kTuningTriggerHeight = kStationTriggerHeight;

// A noose loop: the ring is 0.5 in radius, and so is the sphere that catches. Loops are laid every
// 0.1 s, a few tenths of a unit apart at the satellite's speeds, so they overlap into a solid trail: a
// rocket that follows the satellite's path meets the newest loop before it reaches the hull, and one
// crossing the path is caught when its centre comes within a unit of it.
inline constexpr float kPetlyaRadius = 0.5f;

}  // namespace game::physics
