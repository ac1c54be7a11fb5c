// The race run as its satellite, ghosts, city markers and gates see it: the run host's flags and calls,
// the race clock, the finish, and the map marker with the next city's name. The race manager is one;
// tests stand in with their own.
#pragma once

#include "game/core/EngineFwd.h"
#include "game/run/RunHost.h"

namespace game {

class GonkiRace : public RunHost {
public:
    // Countdown seconds, then the race clock in seconds once the race has started. Summed step by step
    // for minutes: a float would drift by more than a step's share of the 0.1 s samples.
    double timer = 0;

    static constexpr Mode kMode = Mode::Race;
    Mode mode() const final { return kMode; }

    // The map marker and the name of the next city (set by the route's map builder).
    engine::GameObject* MapIcon = nullptr;
    engine::GameObject* MapText = nullptr;
    engine::UIText* TextMap = nullptr;

    // Cities the player's satellite touched out of order so far: the HUD's cue counts them. Presentation
    // only, never read by the race.
    int wrongOrderTouches = 0;

    // The route is completed (a gate after the last city).
    virtual void finishTrassa() {}
};

}  // namespace game
