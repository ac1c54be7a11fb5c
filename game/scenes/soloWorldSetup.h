// The solo run's world around the satellite: the station pool with its twenty towers, the saucer,
// and the six debris groups. Each setup wires itself to the satellite and the run manager when
// they are given.
#pragma once

#include <array>

#include "game/core/EngineFwd.h"

namespace game {

class BallController;
class GameManager;
class TarelkaController;
class dopScript;
class dopScriptMusor;

inline constexpr int kMusorGroupCount = 6;

// The pool object "vishkaManager" and the station objects "vishka0".."vishka19" (tag "vishka",
// hidden until lit). The satellite, when given, gets the pool for its pointers and magnet.
dopScript& setupStations(engine::Engine& e, BallController* ball);

// One station object "vishka<i>" (tag "vishka", hidden) with its trigger and beacon; the online room
// builds its stations so too.
engine::GameObject& buildStation(engine::Engine& e, int i);

// The saucer "tarelka" on the flight sphere, some way behind the satellite and heading for it, with
// its spinning model and its hum. The run manager, when given, gets the hum to start and stop.
TarelkaController& setupSaucer(engine::Engine& e, engine::GameObject* sputnik, GameManager* gm);

// Six hidden debris groups "musor0".."musor5" of four to six pieces each (tag "musor"), handed to
// the run manager's timetable when it is given.
std::array<dopScriptMusor*, kMusorGroupCount> setupDebris(engine::Engine& e, GameManager* gm);

}  // namespace game
