// BallControllerPrizrak: an opponent's recorded run replayed as a ghost beside the player. It flies the
// record's path at the race clock, between the samples either side of it, with the pilot's name over
// it; where the recorded run ended without completing the route it vanishes (battery empty) or
// explodes (wrecked). Ghosts carry no colliders: they pass no cities and take no towers.
//
// The race manager hands it a record (setTrassa), the run (race) and, at every sample it takes of the
// player's path, the sample number (pos). Turning the name label to the camera is the label's own
// caption component.
#pragma once

#include <array>
#include <optional>

#include "game/core/EngineFwd.h"
#include "game/core/SputnikModels.h"
#include "game/race/trassaClass.h"
#include "game/run/SatelliteWreck.h"

namespace game {

class GonkiRace;

class BallControllerPrizrak : public SatelliteWreck {
public:
    static constexpr int kModelCount = SputnikModels::kModelCount;
    static constexpr double kSampleTime = 0.1;

    // --- scene references
    std::array<engine::GameObject*, kModelCount> apparat{};
    engine::TrailRenderer* trail = nullptr;  // Sputnik 1's trail
    engine::FloatingText* tName = nullptr;   // the pilot's name over the ghost

    // --- set by the race manager
    // The race this satellite flies in: the engine's run host.
    GonkiRace* race() const;
    int pos = 0;  // the sample number the race has reached

    int tipeApparat = 0;
    bool stop = false;                  // vanished or exploded
    std::optional<trassaClass> trassa;  // the record replayed; none: the ghost stays where it is

    void fixedUpdate() override;

    void setTrassa(trassaClass record);
    void enaibleSputnik();
    // The explosion where a wrecked run ended.
    void damageSnaryad();
    void damageBattary();
    void disableSputnik() override;
    void disableSputnikUkazat() override;
    void nextPos(int p, float time);

private:
    // Stands at element k, or between k and k + 1 at share u.
    void placeAt(const trassaClass::Path& p, const trassaClass::Path* a, std::size_t k, float u);
};

}  // namespace game
