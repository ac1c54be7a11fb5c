// constants: the race's start placement tables, one row per route number (world positions about the
// globe's centre, Euler angles in degrees). The rows live in data/routes/starts.txt (RouteTable).
#pragma once

#include "game/race/RouteTable.h"

namespace game {

class constants {
public:
    using Rows = RouteTable::Rows;

    static const Rows& posStartSp() { return rows(RouteTable::kPosStartSp); }
    // Also the three ghosts' start orientation.
    static const Rows& anglStartSp() { return rows(RouteTable::kAnglStartSp); }
    static const Rows& posStartCam() { return rows(RouteTable::kPosStartCam); }
    static const Rows& anglStarCam() { return rows(RouteTable::kAnglStarCam); }
    static const Rows& posStartLight() { return rows(RouteTable::kPosStartLight); }
    static const Rows& anglStartLight() { return rows(RouteTable::kAnglStartLight); }
    static const Rows& posStartSpPrizr1() { return rows(RouteTable::kPosStartSpPrizr1); }
    static const Rows& posStartSpPrizr2() { return rows(RouteTable::kPosStartSpPrizr2); }
    static const Rows& posStartSpPrizr3() { return rows(RouteTable::kPosStartSpPrizr3); }

private:
    static const Rows& rows(RouteTable::StartTable t) { return RouteTable::instance().start(t); }
};

}  // namespace game
