// LaunchPace: when a saucer's launcher tries its next rocket, in the solo run and in the room alike.
// One attempt a second at most: red when its interval has passed, else yellow, else white, each
// interval times the mode's pacing factor. The colour tried restarts its interval whether or not a
// rocket was free for it.
#pragma once

#include "engine/StateDump.h"

namespace game::flight {

struct LaunchPace {
    // Launch attempts are at least this far apart (seconds).
    static constexpr float kCheckInterval = 1.0f;
    // Base intervals per colour, multiplied by the pacing factor.
    static constexpr float kIntervalW = 2.0f;
    static constexpr float kIntervalY = 3.0f;
    static constexpr float kIntervalR = 5.0f;
    // Rockets leave the saucer in one of twelve headings this far apart (degrees).
    static constexpr int kHeadings = 12;
    static constexpr float kHeadingStep = 30.0f;

    float lastTime = 0.0f;  // the last attempt
    float lastTimeW = 0.0f, lastTimeY = 0.0f, lastTimeR = 0.0f;

    // The colour to try at launcher time `timer` (1 white, 2 yellow, 3 red; 0 none now); the clocks of
    // the attempt and of that colour restart.
    int dueColour(float timer, float factor) {
        if (timer - lastTime < kCheckInterval) return 0;
        lastTime = timer;
        if (timer - lastTimeR >= kIntervalR * factor) {
            lastTimeR = timer;
            return 3;
        }
        if (timer - lastTimeY >= kIntervalY * factor) {
            lastTimeY = timer;
            return 2;
        }
        if (timer - lastTimeW >= kIntervalW * factor) {
            lastTimeW = timer;
            return 1;
        }
        return 0;
    }

    // The attempt's and the colours' clocks, in the launchers' dump order.
    void dumpPace(engine::StateDump& out) const {
        out.add("lastTime", lastTime);
        out.add("lastTimeW", lastTimeW);
        out.add("lastTimeY", lastTimeY);
        out.add("lastTimeR", lastTimeR);
    }
};

}  // namespace game::flight
