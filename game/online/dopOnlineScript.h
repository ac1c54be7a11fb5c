// dopOnlineScript: the room's ground stations. Every client holds the same station objects; the master
// client picks where and when a station lights, lights it and tells the others (a room event), and every
// client puts its own stations out after `onDeltaTime` or once a satellite there has taken them.
#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Random.h"
#include "game/core/EngineFwd.h"
#include "platform/RoomService.h"

namespace game {

class dopOnlineScript : public engine::Component, public platform::RoomListener {
public:
    static constexpr int kSlots = 20;
    // Slots in use by default: a station a second, lit for 5 s, keeps about five lit.
    static constexpr int kDefaultTotalCount = 6;

    // --- the pool (the scene fills g; t is taken from g when left empty)
    std::array<engine::GameObject*, kSlots> g{};
    std::array<engine::Transform*, kSlots> t{};
    std::array<float, kSlots> timeStart{};  // run time the slot was lit or freed
    std::array<int, kSlots> sost{};         // 1 lit, 0 free
    std::array<int, kSlots> position{};     // station table row of the slot
    int totalCount = kDefaultTotalCount;    // slots in use, at most kSlots
    int count = 0;                          // slots lit
    float timer = 0.0f;                     // local run time
    float lastTime = 0.0f;                  // run time of the last station lit
    float onDeltaTime = 5.0f;               // seconds a station stays lit
    engine::Random rnd;                     // rows drawn by the master client
    double lastTickTime = 0.0;              // shared clock at the last station lit, sent or received

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // One physics step of the run: the master's tick, then the expiry on this client.
    void step(float dt);
    // Lights the first free slot at table row indPos (the counting is the caller's).
    void setPosVishka(int indPos);

    void onEvent(std::uint8_t code, const platform::NetValues& payload, std::int32_t sender) override;

private:
    // The slot lit, or -1 when none was free.
    int light(int indPos);

    platform::RoomService* service_ = nullptr;
};

}  // namespace game
