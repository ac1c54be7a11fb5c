// A race tower's place on the station grid.
#include "game/race/raceVishkaScript.h"

#include "engine/Engine.h"
#include "game/core/StationTable.h"

namespace game {

void raceVishkaScript::awake() {
    table = &StationTable::instance();
}

void raceVishkaScript::start() {
    // Placed unconditionally: pos and position both begin at 0, so fixedUpdate alone would see no
    // change and never place a tower meant for station 0.
    standAt(pos);
}

void raceVishkaScript::fixedUpdate() {
    if (pos != position) standAt(pos);
}

void raceVishkaScript::standAt(int station) {
    if (station < 0 || station >= StationTable::kCount) {
        engine().log().warning(
            engine::cat("raceVishkaScript: station ", station, " is outside the table, clamped"));
        station = StationTable::clampIndex(station);
        // The clamped number goes back into pos; otherwise it would differ from position for good,
        // and fixedUpdate would repeat the warning and the move on every step.
        pos = station;
    }
    position = station;
    transform().setPosition(table->position(station));
    transform().setEulerAngles(table->rotation(station));
}

}  // namespace game
