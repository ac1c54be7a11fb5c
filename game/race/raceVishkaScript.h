// raceVishkaScript: one recharge tower of the race. It stands at station `pos` of the station table
// and moves there whenever `pos` changes (the race manager sets it once per race).
#pragma once

#include "engine/Component.h"

namespace game {

class StationTable;

class raceVishkaScript : public engine::Component {
public:
    int position = 0;  // the station last applied
    int pos = 0;       // the station to stand at

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // The station tables it reads (the shared ones).
    const StationTable* table = nullptr;

private:
    void standAt(int station);
};

}  // namespace game
