// dopScript: the pool of ground stations of a run. Lights a station at a random row of the station
// table a little over a second after the last one, keeps it lit for `onDeltaTime` seconds, and frees
// its slot when it goes out or when the satellite has taken it (hidden its object).
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Random.h"
#include "game/core/EngineFwd.h"

namespace game {

class dopScript : public engine::Component {
public:
    // The satellite has one pointer per slot.
    static constexpr int kSlots = 20;
    // Slots in use by default. A station lights every second or so and stays lit 5 s; a slot then
    // rests a second. Six slots are the fewest that never hold that cadence back (about five lit),
    // fewer leave the satellite waiting for stations, more would stay empty.
    static constexpr int kDefaultTotalCount = 6;
    // Both the cadence of lighting and a freed slot's rest: strictly more than this, in seconds.
    static constexpr float kPause = 1.0f;

    // Which run manager gates the pool (`tipeManager`); any other value always runs.
    static constexpr int kManagerSolo = 0;
    static constexpr int kManagerGonki = 1;

    // --- the pool (the scene fills g and t; t may be left empty, it is taken from g)
    std::array<engine::GameObject*, kSlots> g{};
    std::array<engine::Transform*, kSlots> t{};
    int totalCount = kDefaultTotalCount;    // slots in use, at most kSlots
    std::array<int, kSlots> sost{};         // 1 while lit
    std::array<int, kSlots> position{};     // station table row of the slot
    std::array<float, kSlots> timeStart{};  // run time the slot was last lit or freed
    int count = 0;                          // lit now
    float timer = 0.0f;                     // run time seen by the pool
    float lastTime = 0.0f;                  // run time of the last lighting
    float onDeltaTime = 5.0f;               // seconds a station stays lit
    int tipeManager = kManagerSolo;
    engine::Random rnd;  // station places; seeded from the local clock at scene start

    void start() override;
    void fixedUpdate() override;
    void dumpState(engine::StateDump& out) const override;
    // Scripts and tests stage situations through these (see ScriptRunner's `set`).
    bool setState(const std::string& field, double value) override;

    // Lights a station at table row indPos in the first free slot that has rested; nothing when
    // there is none. A row outside the table is clamped into it.
    void setPosVishka(int indPos);

    // The schedule of one physics step (lighting, expiry, taken stations).
    void step(float dt);
    // Whether the gating run manager has the run under way.
    bool isRunning() const;

    // minute * 60000 + second * 1000 + millisecond of the local clock (the clock service, else the
    // system clock).
    static int clockSeed(const engine::Engine& e);

private:
    // totalCount clamped to the pool and to the slots the scene really gave.
    int usable() const;
    // The lowest slot that is free and has rested, or -1.
    int freeSlot() const;
};

}  // namespace game
