// The race run as its satellite and ghosts see it: the run host's flags and calls, and the race clock.
// The race manager is one; tests stand in with their own.
#pragma once

#include "game/run/RunHost.h"

namespace game {

class GonkiRace : public RunHost {
public:
    // Countdown seconds, then the race clock in seconds once the race has started. Summed step by step
    // for minutes: a float would drift by more than a step's share of the 0.1 s samples.
    double timer = 0;
};

}  // namespace game
