// How far each pilot has come along the route, for the live place on the HUD. The player's cities are
// the route's own count; a ghost passes no cities (it has no collider), so its count is followed here
// from where it flies: a city counts once the ghost comes within reach of it, in route order. Between
// cities the share of the leg flown breaks ties. Presentation only.
#pragma once

#include <vector>

#include "engine/MathUtil.h"

namespace game {

class RaceProgress {
public:
    // A ghost flew through the marker when its recorded path comes this near the city's point.
    static constexpr float kReach = 2.0f;

    RaceProgress() = default;
    RaceProgress(std::vector<engine::Vec3> cities, engine::Vec3 start, int ghosts);

    // A ghost's position this frame; a ghost that has ended is not followed any more.
    void followGhost(int k, engine::Vec3 position);
    int ghostPassed(int k) const;
    // Cities passed plus the share of the next leg flown, from `position`.
    double measure(int passed, engine::Vec3 position) const;
    double ghostMeasure(int k) const;
    // A ghost whose recorded run completed the route and whose time has come is past the finish.
    void finishGhost(int k);

    // 1 + the pilots ahead of `player`.
    static int place(double player, const std::vector<double>& others);

private:
    struct Ghost {
        int passed = 0;
        engine::Vec3 at{0};
        bool finished = false;
    };
    std::vector<engine::Vec3> cities_;
    engine::Vec3 start_{0};
    std::vector<Ghost> ghosts_;
};

}  // namespace game
