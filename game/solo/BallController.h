// BallController: the player's satellite in the solo run. It flies on the shared flight core
// (SputnikFlight: the turn command, thrust, battery, damage and power-up timers) and presents it: the
// chosen model and its effects, the contacts by tag, the proximity scans with their markers, pointers
// and sounds, and the run manager's HUD and panels.
#pragma once

#include <array>
#include <string>

#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"
#include "game/run/SatellitePresenter.h"

namespace game {

class GameManager;
class dopScript;
class dopScriptRacket;
class tunScript;
class udavkaScript;

class BallController : public SatellitePresenter {
public:
    static constexpr int kRocketSlots = 6;     // per colour
    static constexpr int kRocketMarkers = 18;  // white 0..5, yellow 6..11, red 12..17

    // --- the rockets' scan
    std::array<bool, kRocketSlots> uslZWite{}, usltZYel{}, usltZRed{};
    std::array<float, kRocketSlots> lastZWite{}, lastZYel{}, lastZRed{};

    // --- scene references (set by the scene builder)
    engine::GameObject* air = nullptr;  // the model in play
    engine::Transform* airTr = nullptr;
    std::array<std::string, kModelCount> audioClip{};
    engine::Rigidbody* body = nullptr;
    dopScriptRacket* scriptRackets = nullptr;  // the rocket launcher
    dopScript* scriptVishka = nullptr;         // the station pool
    tunScript* scriptTuning = nullptr;         // the pick-up pool
    // The rocket markers of the scan.
    std::array<engine::GameObject*, kRocketMarkers> cube{};
    std::array<engine::SpriteRenderer*, kRocketMarkers> cubeSprite{};

    // --- engine callbacks
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void dumpState(engine::StateDump& out) const override;

    // --- called by the run, the dangers and the scene
    void enaibleSputnik();
    void continueGame();
    // procent damage points; uslObl true for debris, false for a rocket; tipe the colour 1..3, 0 debris.
    // `from`: where the blow came from, for the front end's hit effects.
    void damageSnaryad(float procent, bool uslObl, int tipe, engine::Vec3 from = engine::Vec3(0));
    void disableSputnik() override;
    void disableSputnikUkazat() override;

    // Step 14 of the flight on the scene's shared generator.
    void updateDamageState();
    // Step 12: rocket markers and alarm, station pointers, station signal and magnet, pick-up pointers.
    void scanProximity();
    void detectRacets(int i, int p, int sost, engine::Transform& gTr, std::array<bool, kRocketSlots>& uslZ,
                      std::array<float, kRocketSlots>& lastZ, int tipe, float volum);

private:
    // What the flight step asks of the solo scene.
    void batteryEmpty() override;
    void scan() override { scanProximity(); }

    // The scans of step 12, in their order, and the alarm after the rockets.
    void scanRackets();
    void collectVishka(engine::GameObject& station) override;
    // A hit marker's explosion ring, which hides the marker again when it has burnt out.
    void startMarker(engine::GameObject& marker) override;

    // Links to the dangers of the scene; each does nothing while its part is absent.
    void stopRacketLauncher();
    void resumeRacketLauncher();
    // The rocket behind a contact: false when the object is no rocket component.
    bool racketOf(engine::GameObject& g, bool& rocketStop, int& rocketTipe) const;
};

}  // namespace game
