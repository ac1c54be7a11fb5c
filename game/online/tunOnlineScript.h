// tunOnlineScript: the room's two power-up pick-ups. Pick-up 0 always carries a kind 0..4 and pick-up 1
// a kind 5..8. The master client puts a free one out at the next tick of the shared clock and tells the
// others (a room event); every client takes its own copy in when a satellite there has taken it or when
// it has been out `lifeTime` seconds.
#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Random.h"
#include "game/core/EngineFwd.h"
#include "platform/RoomService.h"

namespace game {

class tuningOnlineScript;

class tunOnlineScript : public engine::Component, public platform::RoomListener {
public:
    static constexpr int kCount = 2;
    // The kinds each pick-up draws from, both ends included.
    static constexpr std::array<int, kCount> kKindMin{0, 5};
    static constexpr std::array<int, kCount> kKindMax{4, 8};

    // --- the pick-ups (the scene fills g; the displays and transforms are taken from g when left empty)
    std::array<engine::GameObject*, kCount> g{};
    std::array<engine::Transform*, kCount> t{};
    std::array<tuningOnlineScript*, kCount> gTuningScript{};
    std::array<float, kCount> timeStart{};  // run time it was put out
    std::array<int, kCount> sost{};         // 1 while out
    std::array<int, kCount> position{};     // its table row
    float timer = 0.0f;                     // local run time
    float lifeTime = 30.0f;                 // seconds a pick-up stays out untouched
    engine::Random rnd;                     // rows and kinds drawn by the master client
    double lastTickTime = 0.0;              // shared clock at the last pick-up placed, sent or received

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // One physics step of the run: the master's tick, then the expiry on this client.
    void step(float dt);
    // Puts pick-up indVishka (0 or 1) at table row indPos with kind `tipe` and shows it.
    void setPosVishka(int indVishka, int indPos, int tipe);

    void onEvent(std::uint8_t code, const platform::NetValues& payload, std::int32_t sender) override;

private:
    void place(int slot, int indPos, int tipe);

    platform::RoomService* service_ = nullptr;
};

}  // namespace game
