// PilotStyle: how one pilot of the room flies when it is not the plain autopilot: its skill, the seed of its
// mistakes, how late its finger reacts, how it picks the next station or pick-up, and the opening turn it
// makes off the spawn point (every satellite of a room spawns at the same place). Two bot pilots with
// styles of their own part within seconds instead of flying one path.
#pragma once

#include <cstdint>

namespace game {

struct PilotStyle {
    // False: the autopilot flies as it always has (the pinned runs and `--bot` rely on it).
    bool own = false;
    // 1 aims true; toward 0 the aim wanders up to kMaxWander degrees off the target.
    float skill = 1.0f;
    std::uint32_t seed = 1;
    // Seconds the finger keeps a decision before it looks again.
    float reaction = 0.0f;
    float deadBand = 4.0f;
    float dodgeRange = 4.5f;
    // Route choice: a target's distance counts (1 + aheadBias * bearing / 180) times, so a pilot with a
    // high bias keeps to what lies ahead of its nose; pick-ups count pickUpBias times their distance.
    float aheadBias = 0.0f;
    float pickUpBias = 1.0f;
    // The first turn off the spawn point: seconds held, to the left (+1) or the right (-1).
    float opening = 0.0f;
    int openingSide = 1;

    static constexpr float kMaxWander = 40.0f;

    // A pilot of its own drawn from `seed`: every field spread over the range a fair player covers. Pilots
    // numbered one after the other open to opposite sides, so they leave the spawn apart whatever was drawn.
    static PilotStyle draw(std::uint64_t seed, int pilot);
};

}  // namespace game
