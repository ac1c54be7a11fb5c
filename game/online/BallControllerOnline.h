// BallControllerOnline: a satellite in the room. Every player's satellite exists on every client: the
// owner copy, flown by its player on the shared flight core with the online rules, and a proxy on each
// other client, moved by the owner's replicated pose and showing the owner's state stream (damage, turn,
// battery, four effect flags, coins). Every copy takes part in the shared world: it takes over rockets
// nearer to it than to their target, hides the stations and pick-ups it touches, and collides with the
// other satellites and their noose loops; only the owner copy takes damage, coins and power-ups.
//
// A physics step (nothing before the run starts, after it ends, or once this copy is out):
//   owner: the flight step, the push of other satellites as its thrust factor, then its scans
//   proxy: smoke, armour, magnet, push and noose from the stream; out at damage 100 or battery 0
//   every copy: banking from the turn command, the rocket scan with take-over, the alarm (owner)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"
#include "game/online/SatelliteContacts.h"
#include "game/run/SatellitePresenter.h"
#include "platform/RoomService.h"

namespace game {

class GameOnlineManager;
class NetView;
class RocketOnlineController;
class dopOnlineScript;
class dopOnlineScriptRacket;
class tunOnlineScript;
class udavkaScript;

class BallControllerOnline : public SatellitePresenter, public platform::RoomListener {
public:
    static constexpr int kWhite = 6, kYellow = 4, kRed = 2;
    static constexpr int kRocketMarkers = kWhite + kYellow + kRed;  // one per pool slot
    // Values in the state stream.
    static constexpr std::size_t kStreamSize = 8;

    // The damage of another player's noose loop (the rockets' are every satellite's).
    static constexpr float kDamagePetlya = 33.3f;
    // A pushing satellite acts within this depth in front; the factor crosses 0 at kPushZero.
    static constexpr float kPushReach = 0.2f;
    static constexpr float kPushZero = 0.1f;
    // Every satellite spawns at the same place: contacts between satellites that begin while either
    // copy is younger than this (on this client) are not collisions.
    static constexpr float kSpawnGrace = 1.0f;

    BallControllerOnline() : SatellitePresenter(flight::FlightRules::online()) {}

    // --- the rockets' scan
    std::array<bool, kWhite> uslZWite{};
    std::array<bool, kYellow> usltZYel{};
    std::array<bool, kRed> usltZRed{};
    std::array<float, kWhite> lastZWite{};
    std::array<float, kYellow> lastZYel{};
    std::array<float, kRed> lastZRed{};

    // --- scene references (the template's)
    NetView* netView = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::GameObject* air = nullptr;  // the model in play
    engine::Transform* trAir = nullptr;
    // The noose: built for every copy from the template at start (unless the scene gave one).
    std::function<udavkaScript*(engine::Engine&)> udavkaTemplate;
    engine::GameObject* nameObgect = nullptr;  // the floating name label
    engine::FloatingText* Name = nullptr;
    std::array<std::string, kModelCount> audioClip{};
    std::array<engine::GameObject*, kRocketMarkers> cube{};
    std::array<engine::SpriteRenderer*, kRocketMarkers> cubeSprite{};

    // --- shared world
    dopOnlineScriptRacket* dopScriptRackets = nullptr;  // empty until the saucer is known
    dopOnlineScript* dopScriptVishki = nullptr;
    tunOnlineScript* tunScript = nullptr;
    bool remooveFromGOM = false;
    int countCoins = 0;
    float poprTolch = 1.0f;  // push factor on the owner's thrust
    float damageP = 0.0f;    // the other satellite's damage in a collision

    bool isMine() const;
    // Seconds of game time since this copy started on this client.
    float age() const;
    // The engine's id of this satellite's object: local to this client, never sent.
    std::uint64_t getId() const;

    // --- engine callbacks
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // --- the state stream: written by the owner copy, read by the proxies
    platform::NetValues writeStream() const;
    // A record of the wrong shape is ignored whole; values are clamped to what a satellite can show.
    void readStream(const platform::NetValues& values);
    void onStream(std::uint32_t id, const platform::NetValues& values) override;

    // Out of the run manager's satellite list and off the ranking board, once.
    void removeFromManager();
    void enaibleSputnik();
    // procent damage points; uslObl true for debris, false otherwise; tipe the rocket colour, 0 else.
    void damageSnaryad(float procent, bool uslObl, int tipe);
    void disableSputnik() override;
    void disableSputnikUkazat() override;

    // The push factor of the first pushing satellite in the run manager's list.
    float pushFactor() const;
    // The rocket scan over the launcher's twelve rockets, and one rocket of it.
    void scanRackets();
    template <std::size_t N>
    void detectRacets(int i, int p, int sost, engine::Transform& gTr, RocketOnlineController& gRC,
                      std::array<bool, N>& uslZ, std::array<float, N>& lastZ, int tipe);

private:
    // What the flight step asks of the room.
    void batteryEmpty() override;
    float thrustFactor() override;
    void scan() override;

    GameOnlineManager* manager() const;
    platform::RoomService* service() const;
    void takeLauncher();
    void ownerStep();
    void proxyStep();
    void commonStep();
    void rocketScan(int i, int p, int sost, engine::Transform& gTr, RocketOnlineController& gRC, bool& uslZ,
                    float& lastZ, int tipe);
    // A lit station or a pick-up the proxy's magnet draws in on this client.
    void proxyMagnet();
    void contactSputnik(engine::GameObject& g);
    void contactPetlya(engine::GameObject& g);
    void contactRacket(const engine::Collider& other);
    void collectVishka(engine::GameObject& station) override;
    bool armourAbsorbs();

    platform::RoomService* listening_ = nullptr;
    bool builtNoose_ = false;  // udavkaEffect came from the template: this copy's own, it goes with it
    double startTime_ = 0;
    SatelliteContacts contacts_;
};

template <std::size_t N>
void BallControllerOnline::detectRacets(int i, int p, int sost, engine::Transform& gTr,
                                        RocketOnlineController& gRC, std::array<bool, N>& uslZ,
                                        std::array<float, N>& lastZ, int tipe) {
    if (i < 0 || static_cast<std::size_t>(i) >= N) return;
    const auto s = static_cast<std::size_t>(i);
    rocketScan(i, p, sost, gTr, gRC, uslZ[s], lastZ[s], tipe);
}

}  // namespace game
