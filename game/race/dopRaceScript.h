// dopRaceScript: one race route in the scene. Holds the city markers, their name labels and aiming
// points in route order, the start and finish gates and flags, and `pos`, the next city to pass; shows
// the current target and the one after it (or the finish flag) as the cities are passed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"
#include "game/race/RouteTable.h"

namespace game {

class startFinishDetector;

class dopRaceScript : public engine::Component {
public:
    std::vector<engine::GameObject*> sityObject;  // city markers, route order
    std::vector<engine::GameObject*> nazv;        // name labels, same order
    std::vector<engine::Transform*> tchk;         // aiming points, same order
    std::vector<std::string> nazvGor;             // this route's names, set at scene start
    // The same names as the player reads them (English labels for English players); empty: nazvGor.
    std::vector<std::string> nazvShown;
    int tipeTrassa = 0;
    int pos = 0;  // next city to pass; the number of cities once all are passed
    startFinishDetector* startDetector = nullptr;
    startFinishDetector* stopDetector = nullptr;
    engine::GameObject* startFlag = nullptr;
    engine::GameObject* stopFlag = nullptr;
    // The city lists of routes 0..10 (the game's nazvTrassa1 .. nazvTrassa11), from the route table.
    std::array<std::vector<std::string>, RouteTable::kRoutes> nazvTrassa;

    void awake() override;
    void start() override;
    void dumpState(engine::StateDump& out) const override;

    // The current target city has been passed.
    void next();

    // City i's name as shown: nazvShown's, else nazvGor's; "" past the list.
    const std::string& shownName(int i) const;

    int cityCount() const { return static_cast<int>(sityObject.size()); }
    bool allPassed() const { return pos >= cityCount(); }
};

}  // namespace game
