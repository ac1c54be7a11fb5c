// BallControllerGonki: the player's satellite in a race. It flies on the shared flight core with the
// race's rules (no power-ups, a soft start over the first second), points one arrow at the route's next
// city with the proximity signal on its depth, collects recharge towers, is wrecked by debris, and
// records its path every 0.1 s of race time for the track record.
//
// What it needs from the race: the run (GonkiRace: flags, calls) and the next city's point. The route
// is the race manager's; the satellite sees only `nextTchk`, the world point of `tchk[pos]` while a
// city is left to pass.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"
#include "game/flight/SputnikFlight.h"
#include "game/race/TrassaRecorder.h"
#include "game/run/SatelliteWreck.h"

namespace game {

class GonkiRace;

class BallControllerGonki : public SatelliteWreck,
                            public flight::SputnikFlight,
                            public TrassaRecorder,
                            private flight::FlightHooks {
public:
    static constexpr int kModelCount = SputnikModels::kModelCount;
    // The target's depth the signal starts under; the depth is capped at 12.
    static constexpr float kSignalDepth = 5.0f;
    static constexpr float kFarDepth = 12.0f;
    // The arrow shows while the city lies this far below the satellite's plane.
    static constexpr float kArrowDepth = 0.15f;

    BallControllerGonki() : SputnikFlight(flight::FlightRules::gonki()) {}

    // --- set by the race manager or the scene
    // The race this satellite flies in: the engine's run host.
    GonkiRace* race() const;
    // The world point of the route's next city, none once every city is passed.
    std::function<std::optional<engine::Vec3>()> nextTchk;

    // --- scene references
    engine::Rigidbody* rb = nullptr;
    engine::GameObject* air = nullptr;  // the model in play
    engine::Transform* trAir = nullptr;
    std::array<engine::GameObject*, kModelCount> apparat{};
    std::array<engine::Collider*, kModelCount> apparatCollider{};
    engine::TrailRenderer* trail = nullptr;  // Sputnik 1's trail
    engine::AudioSource* audioSignal = nullptr;
    std::array<std::string, kModelCount> audioClip{};
    engine::GameObject* tunUkazat = nullptr;  // the arrow to the next city
    engine::Transform* tunUkazatTr = nullptr;

    // --- the pointer of this step
    float r = kFarDepth;  // depth of the next city, capped
    float c = 0;          // arrow angle, degrees

    // --- engine callbacks
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    // --- recording, driven by the race manager
    // The race clock now (call once per physics step while the race runs, also after a stop): when a
    // sample falls due it is taken and true returned; indexPos is then the ghosts' sample number.
    bool raceClock(double timer);
    // Writes sample `ind` from the satellite's world pose; past the buffer nothing is written.
    void getPosToTrassa(int ind);

    // --- called by the race and the scene
    void enaibleSputnik();
    // `uslObl` and `tipe` change nothing in a race.
    void damageSnaryad(float procent, bool uslObl, int tipe);
    void damageBattary();
    void disableSputnik() override;
    void disableSputnikUkazat() override;
    // As in the solo run; a race calls neither.
    void damagePanel();
    void continueGame();

private:
    // What the flight step asks of the race.
    void batteryEmpty() override;
    void scan() override;
    void undamaged() override;

    void pointToTchk();
    void sound();
    void collectVishka(engine::GameObject& tower);
};

}  // namespace game
