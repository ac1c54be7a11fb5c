// BallController: the player's satellite in the solo run. It flies on the shared flight core
// (SputnikFlight: the turn command, thrust, battery, damage and power-up timers) and presents it: the
// chosen model and its effects, the contacts by tag, the proximity scans with their markers, pointers
// and sounds, and the run manager's HUD and panels.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/MathUtil.h"
#include "game/flight/PanelOwner.h"
#include "game/flight/SputnikFlight.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class ParticleEffect;
class Rigidbody;
class SpriteRenderer;
class StateDump;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

class GameManager;
class dopScript;
class dopScriptRacket;
class tunScript;
class udavkaScript;

class BallController : public engine::Component,
                       public flight::SputnikFlight,
                       public flight::PanelOwner,
                       private flight::FlightHooks {
public:
    static constexpr int kModelCount = SputnikModels::kModelCount;
    static constexpr int kRocketSlots = 6;       // per colour
    static constexpr int kRocketMarkers = 18;    // white 0..5, yellow 6..11, red 12..17
    static constexpr int kStationPointers = 20;  // one per station slot
    static constexpr int kTuningPointers = 2;
    static constexpr int kHitMarkers = 3;  // per colour
    static constexpr int kCoinEffects = 3;

    // Damage per rocket colour (1 white, 2 yellow, 3 red); debris always destroys.
    static constexpr float kDamageWhite = 33.3f;
    static constexpr float kDamageYellow = 50.0f;
    static constexpr float kDamageRed = 100.0f;

    // --- proximity sensing
    float opasnZ = 0.03f;       // depth under which a rocket has reached the satellite
    float opasnZotpusk = 0.5f;  // depth beyond which an armed rocket counts as dodged
    float volumR = 6.0f;        // rocket alarm distance
    float r = 12.0f;            // nearest lit station's depth this step
    // The magnet takes lit stations and pick-ups nearer than this (units, straight line).
    static constexpr float kMagnitRange = 2.0f;
    std::array<bool, kRocketSlots> uslZWite{}, usltZYel{}, usltZRed{};
    std::array<float, kRocketSlots> lastZWite{}, lastZYel{}, lastZRed{};

    // --- scene references (set by the scene builder)
    std::array<engine::GameObject*, kModelCount> apparat{};
    std::array<engine::Collider*, kModelCount> apparatCollider{};
    engine::GameObject* air = nullptr;  // the model in play
    engine::Transform* airTr = nullptr;
    engine::TrailRenderer* trail = nullptr;    // Sputnik 1's trail
    engine::GameObject* damagePS = nullptr;    // smoke while damaged
    engine::GameObject* damageFire = nullptr;  // fire when destroyed
    std::array<engine::GameObject*, kModelCount> bronyaEffect{};
    engine::GameObject* magnitEffect = nullptr;
    engine::GameObject* tolchokEffect = nullptr;
    udavkaScript* udavkaEffect = nullptr;
    engine::AudioSource* audioCoins = nullptr;
    engine::AudioSource* audioSignal = nullptr;
    engine::AudioSource* audioRacket = nullptr;
    std::array<std::string, kModelCount> audioClip{};
    engine::Rigidbody* body = nullptr;
    dopScriptRacket* scriptRackets = nullptr;  // the rocket launcher
    dopScript* scriptVishka = nullptr;         // the station pool
    tunScript* scriptTuning = nullptr;         // the pick-up pool
    // Hit markers by colour, and the rocket markers and pointers of the scans.
    std::array<engine::GameObject*, kHitMarkers> cvw{}, cvY{}, cvR{};
    std::array<engine::GameObject*, kRocketMarkers> cube{};
    std::array<engine::SpriteRenderer*, kRocketMarkers> cubeSprite{};
    std::array<engine::GameObject*, kStationPointers> v{};
    std::array<engine::SpriteRenderer*, kStationPointers> vSprite{};
    std::array<engine::GameObject*, kTuningPointers> tunUkazat{};
    std::array<engine::SpriteRenderer*, kTuningPointers> tunUkazatSpr{};
    std::array<engine::GameObject*, kTuningPointers> forTun{};
    std::array<engine::GameObject*, kCoinEffects> forCoins{};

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
    void damagePanel() override;
    engine::GameObject* racketFor(engine::GameObject& g, bool& stopped) const override;
    void damageBattary();
    void disableSputnik();
    void disableSputnikUkazat();
    void disableGO();
    // Grants a power-up and shows its effect; true when the kind counts as a new running power-up.
    bool addTuning(int tipe);

    // Step 14 of the flight on the scene's shared generator.
    void updateDamageState();
    // Step 12: rocket markers and alarm, station pointers, station signal and magnet, pick-up pointers.
    void scanProximity();
    void detectRacets(int i, int p, int sost, engine::Transform& gTr, std::array<bool, kRocketSlots>& uslZ,
                      std::array<float, kRocketSlots>& lastZ, int tipe, float volum);

private:
    // What the flight step asks of the solo scene.
    void tuningEnded(int kind) override;
    void batteryEmpty() override;
    void scan() override { scanProximity(); }
    void undamaged() override;

    void placeHitMarker(engine::Transform& rocket, int tipe);
    // The scans of step 12, in their order, and the alarm after the rockets.
    void scanRackets();
    void soundAlarm();
    void scanVishki();
    void scanTuning();
    // An edge pointer turned to `angle`, hidden at depth 1.2 or less, else shown in `colour` with the
    // alpha of its depth.
    void pointAt(engine::GameObject* pointer, engine::SpriteRenderer* sprite, float angle, float z,
                 engine::Vec4 colour);
    // A collect effect turned to `angle` and shown.
    void showEffect(engine::GameObject* fx, float angle);
    // addTuning, and when the kind is new, one more running and its HUD slot.
    void runTuning(int kind);
    // Whether a contact reaches the current model's hull (and not only a wing).
    bool touchesHull(const engine::Collider& other) const;
    void collectVishka(engine::GameObject& station);
    void takeTuning(engine::GameObject& pickUp);

    // Links to the dangers and pools of the scene; each does nothing while its part is absent.
    void stopRacketLauncher();
    void resumeRacketLauncher();
    // The rocket behind a contact: false when the object is no rocket component.
    bool racketOf(engine::GameObject& g, bool& rocketStop, int& rocketTipe) const;
    // The kind a pick-up shows, -1 when it shows none.
    int tuningKindOf(engine::GameObject& g) const;
    void startUdavka();
    void stopUdavka();
};

}  // namespace game
