// The race's route pieces as scene objects: the turned globe, a route with its city markers, labels,
// aiming points, gates and flags, the 24 recharge towers, and the map icon with the next city's name.
// The race scene calls these; the route's pieces reach the race through the run host.
#pragma once

#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"

namespace game {

class UiBuilder;
class dopRaceScript;
class dopVishkiScript;
class GonkiRace;

// Sizes of the route's triggers. A satellite flies at radius 21 and its hull is 0.625 in radius.
// A marker bobs a quarter unit about the flight sphere; a sphere of 1 touches the hull within 1.6
// units, so flying over the pin counts and passing a wing-span beside it does not.
inline constexpr float kCityTriggerRadius = 1.0f;
// The gate's ring is 0.9 in radius: flying through it touches.
inline constexpr float kGateTriggerRadius = 1.0f;
// The finish gate stands this far past the last city along the course from the city before it.
inline constexpr float kFinishArcDeg = 6.0f;

// "globe": the Earth, turned by the route table's globe rotation so the cities lie where the routes
// put them.
engine::GameObject& buildRaceGlobe(engine::Engine& e);

// The route object "trassa" of route `tipeTrassa` (clamped into 0..10), carrying its dopRaceScript:
// markers "sityObject<i>" with their labels "nazv<i>" and aiming points "tchk<i>", the start gate at
// the route's start row and the finish gate past its last city. The first city's marker and label and
// the second city's marker are shown; the finish flag is hidden.
dopRaceScript& buildRoute(engine::Engine& e, int tipeTrassa);

// "vishki" with dopVishkiScript and the towers "vishka0".."vishka23" (tag "vishka") at station 0, to be
// set to a route's stations with setPosV.
dopVishkiScript& buildRaceTowers(engine::Engine& e);

// The map icon "MapIcon" and the next city's name "MapText" (its text TextMap) under `parent`, both
// hidden until the race starts; the hooks, when given, get them.
void buildRouteMap(UiBuilder& b, engine::GameObject& parent, GonkiRace* race);

// Where a city of the route stands in the world (on the turned globe), at `radius` from the centre.
engine::Vec3 cityPosition(int tipeTrassa, int city, float radius);
// Where the route's finish gate stands in the world, at `radius` from the centre.
engine::Vec3 finishPosition(int tipeTrassa, float radius);

}  // namespace game
