// BallControllerOnline: a satellite in the room. Every player's satellite exists on every client: the
// owner copy, flown by its player on the shared flight core with the online rules, and a proxy on each
// other client, moved by the owner's replicated pose. A proxy joins the run manager's satellite list
// when it arrives and leaves it when it is removed; every copy takes the saucer's launcher once the
// saucer is known.
#pragma once

#include <array>

#include "engine/Component.h"
#include "game/flight/SputnikFlight.h"

namespace engine {
class Collider;
class FloatingText;
class GameObject;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

class GameOnlineManager;
class NetView;
class dopOnlineScriptRacket;

class BallControllerOnline : public engine::Component,
                             public flight::SputnikFlight,
                             private flight::FlightHooks {
public:
    static constexpr int kModelCount = SputnikModels::kModelCount;

    BallControllerOnline() : SputnikFlight(flight::FlightRules::online()) {}

    // --- scene references (the template's)
    NetView* netView = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::GameObject* air = nullptr;  // the model in play
    engine::Transform* trAir = nullptr;
    std::array<engine::GameObject*, kModelCount> apparat{};
    std::array<engine::Collider*, kModelCount> apparatCollider{};
    engine::TrailRenderer* trail = nullptr;  // Sputnik 1's trail
    engine::GameObject* damagePS = nullptr;
    engine::GameObject* damageFire = nullptr;
    engine::GameObject* nameObgect = nullptr;  // the floating name label
    engine::FloatingText* Name = nullptr;

    // --- shared world
    dopOnlineScriptRacket* dopScriptRackets = nullptr;  // empty until the saucer is known
    bool remooveFromGOM = false;
    int countCoins = 0;

    bool isMine() const;
    // The engine's id of this satellite's object: local to this client, never sent.
    std::uint64_t getId() const;

    // --- engine callbacks
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // Out of the run manager's satellite list (and, with the board, off the ranking) once.
    void removeFromManager();
    void enaibleSputnik();
    void damageBattary();
    void disableSputnik();
    void disableSputnikUkazat();

private:
    void batteryEmpty() override;
    void undamaged() override;
    GameOnlineManager* manager() const;
    void takeLauncher();
};

}  // namespace game
