// The solo run's rockets: the launcher on the saucer with its three pools of six rockets (each with its
// projectile, trail and explosion), and the satellite's hit markers with their explosion rings.
#pragma once

#include "game/core/EngineFwd.h"

namespace game {

namespace flight {
class RocketFlight;
}  // namespace flight

class BallController;
class dopScriptRacket;

// One rocket's object "racketW0".. (tag "racket", at the saucer's pose) with its body, collider,
// projectile, trail and explosion; the caller adds its controller (solo or online) and hides it.
struct RocketParts {
    engine::GameObject* go;
    engine::Rigidbody* body;
    engine::Collider* collider;
    engine::GameObject* snaryad;
    engine::TrailRenderer* trail;
    engine::GameObject* vzriv;
};
RocketParts buildRocketBody(engine::Engine& e, const engine::Transform& saucer, int tipe, int slot);
// A rocket controller on its parts: colour, slot, collider, projectile, trail and explosion (the
// controller's body is its own).
void wireRocket(flight::RocketFlight& rc, const RocketParts& parts, int tipe, int slot);

// The launcher goes on the saucer (`tarelka`, or the object named "tarelka"; a scene without one is a
// setup error). The rockets "racketW0".."racketW5", "racketY0".., "racketR0".. (tag "racket") start
// hidden on the flight sphere. The satellite, when given, is their target and gets the launcher.
// Build the satellite first: in a strike the satellite's contact rule then runs before the rocket's,
// and it must see the rocket still in flight.
dopScriptRacket& setupRockets(engine::Engine& e, engine::GameObject* tarelka, BallController* ball);

// The satellite's hit markers, three per colour, each with its ring (dopCircleVzriv) that hides the
// marker two seconds after a hit. Markers the satellite lacks are built under it, hidden; those it has
// get the ring added.
void setupHitMarkers(engine::Engine& e, BallController& ball);

}  // namespace game
