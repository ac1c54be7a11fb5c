// SatellitePresenter: what the solo satellite and the room's satellites show of their flight, and the
// rules they share around it. The proximity scans of lit stations and pick-ups with their edge pointers,
// the magnet that draws them in, the stations' signal and the rockets' alarm; the power-ups' effects as
// they start and end; the hit markers; taking a pick-up; the hull test of a contact; and the wreck. The
// flight itself is the flight core's (SputnikFlight); each mode's satellite adds its own contacts,
// rockets and run.
#pragma once

#include <array>
#include <initializer_list>
#include <span>

#include "engine/MathUtil.h"
#include "game/flight/FlightHooks.h"
#include "game/flight/PanelOwner.h"
#include "game/flight/SputnikFlight.h"
#include "game/run/SatelliteWreck.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace game {

class udavkaScript;

class SatellitePresenter : public SatelliteWreck,
                           public flight::SputnikFlight,
                           public flight::PanelOwner,
                           protected flight::FlightHooks {
public:
    static constexpr int kModelCount = SputnikModels::kModelCount;
    static constexpr int kStationPointers = 20;  // one per station slot
    static constexpr int kTuningPointers = 2;
    static constexpr int kHitMarkers = 3;  // per colour
    static constexpr int kCoinEffects = 3;

    // Damage per rocket colour (1 white, 2 yellow, 3 red); debris always destroys.
    static constexpr float kDamageWhite = 33.3f;
    static constexpr float kDamageYellow = 50.0f;
    static constexpr float kDamageRed = 100.0f;
    static float rocketDamage(int tipe) {
        return tipe == 1 ? kDamageWhite : (tipe == 2 ? kDamageYellow : kDamageRed);
    }
    // The magnet takes lit stations and pick-ups nearer than this (units, straight line); stations and
    // pick-ups are scanned within this depth.
    static constexpr float kMagnitRange = 2.0f;
    static constexpr float kScanDepth = 11.0f;

    explicit SatellitePresenter(flight::FlightRules rules = flight::FlightRules::solo())
        : SputnikFlight(rules) {}

    // --- proximity sensing
    float opasnZ = 0.03f;       // depth under which a rocket has reached the satellite
    float opasnZotpusk = 0.5f;  // depth beyond which an armed rocket counts as dodged
    float volumR = 6.0f;        // rocket alarm distance
    float r = 12.0f;            // nearest lit station's depth this step

    // --- scene references
    std::array<engine::GameObject*, kModelCount> apparat{};
    std::array<engine::Collider*, kModelCount> apparatCollider{};
    engine::TrailRenderer* trail = nullptr;  // Sputnik 1's trail
    std::array<engine::GameObject*, kModelCount> bronyaEffect{};
    engine::GameObject* magnitEffect = nullptr;
    engine::GameObject* tolchokEffect = nullptr;
    udavkaScript* udavkaEffect = nullptr;
    engine::AudioSource* audioCoins = nullptr;
    engine::AudioSource* audioSignal = nullptr;
    engine::AudioSource* audioRacket = nullptr;
    // Hit markers by colour, the station and pick-up pointers, and the collect effects.
    std::array<engine::GameObject*, kHitMarkers> cvw{}, cvY{}, cvR{};
    std::array<engine::GameObject*, kStationPointers> v{};
    std::array<engine::SpriteRenderer*, kStationPointers> vSprite{};
    std::array<engine::GameObject*, kTuningPointers> tunUkazat{};
    std::array<engine::SpriteRenderer*, kTuningPointers> tunUkazatSpr{};
    std::array<engine::GameObject*, kTuningPointers> forTun{};
    std::array<engine::GameObject*, kCoinEffects> forCoins{};

    // Grants a power-up and shows its effect; true when the kind counts as a new running power-up.
    bool addTuning(int tipe);

    // A wing of Sputnik 2 broke off; a contact's rocket is the scene's (the mode's rockets).
    void damagePanel() override;
    engine::GameObject* racketFor(engine::GameObject& g, bool& stopped) const override;
    // The battery taken away (the player left): out of play at once.
    void damageBattary();

protected:
    // A power-up ran out: the run's HUD closes its slot, its effect goes.
    void tuningEnded(int kind) override;
    // Each step the damage stands at 0: the smoke goes.
    void undamaged() override;

    // The alarm follows the nearest hunting rocket (`volumR`).
    void soundAlarm();
    // Lit stations: pointers, the nearest one's depth (`r`) and signal, the magnet.
    void scanStations(std::span<engine::GameObject* const> g, std::span<const int> sost, int totalCount);
    // Pick-ups out: pointers and the magnet.
    void scanPickUps(std::span<engine::GameObject* const> g, std::span<const int> sost);
    // Both scans over the mode's station and pick-up pools (either may be absent).
    template <class Stations, class PickUps>
    void scanPools(const Stations* stations, const PickUps* pickUps) {
        if (stations)
            scanStations(stations->g, stations->sost, stations->totalCount);
        else
            scanStations({}, {}, 0);
        if (pickUps) scanPickUps(pickUps->g, pickUps->sost);
    }
    // A pick-up touched: granted unless the HUD is full (the repair always is), with its collect effect.
    void takeTuning(engine::GameObject& pickUp, std::span<engine::GameObject* const> pool);
    // `procent` damage taken: the smoke shows and the run counts the hit of colour `tipe` (0: not a
    // rocket); true when it destroyed the satellite.
    bool hitTaken(float procent, int tipe);
    // addTuning, and when the kind is new, one more running and its HUD slot.
    void runTuning(int kind);
    // The station is this satellite's: coins, battery, the station goes.
    virtual void collectVishka(engine::GameObject& station) = 0;

    // An edge pointer turned to `angle`, hidden at depth 1.2 or less, else shown in `colour` with the
    // alpha of its depth.
    void pointAt(engine::GameObject* pointer, engine::SpriteRenderer* sprite, float angle, float z,
                 engine::Vec4 colour);
    // A rocket at `local` (the satellite's frame) this step: counted as dodged when it passed (the run
    // pays its bonus), and its edge marker, hidden at depth 0.5 or less and beyond the scan, else
    // turned to its bearing with the alpha of its depth.
    void rocketNear(engine::Vec3 local, bool& uslZ, float& lastZ, int tipe, engine::GameObject* marker,
                    engine::SpriteRenderer* sprite);
    // A collect effect turned to `angle` and shown.
    static void showEffect(engine::GameObject* fx, float angle);
    // Places a free hit marker of the colour at the bearing of `from`, and starts it.
    void placeHitMarker(engine::Vec3 from, int tipe);
    virtual void startMarker(engine::GameObject& marker);
    // The kind a pick-up shows, -1 when it shows none.
    static int tuningKindOf(engine::GameObject& g);
    // Whether a contact reaches the current model's hull (and not only a wing).
    bool touchesHull(const engine::Collider& other) const;
    // The model's sounds stop and the model goes.
    void hideModel();
    // The smoke, the magnet and push effects, the noose, the station pointers and the mode's rocket
    // markers go.
    void hidePointers(std::span<engine::GameObject* const> rocketMarkers);
    void startUdavka();
    void stopUdavka();
    // The rocket scan starts over: no rocket armed, none seen (depth -1).
    static void resetScan(std::initializer_list<std::span<bool>> armed,
                          std::initializer_list<std::span<float>> lastZ);
    // The bearing of a world point, as the pointers turn.
    float bearing(engine::Vec3 world) const;
};

}  // namespace game
