// dopScriptRacket: the rocket launcher on the saucer. Three pools of six rockets (white, yellow, red),
// one launch attempt a second at most, red before yellow before white, with intervals that shrink as
// the run goes on; it also ends rockets whose life is over and stops everything when the satellite is
// destroyed.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"
#include "game/flight/LaunchPace.h"

namespace game {

class RocketController;

class dopScriptRacket : public engine::Component, public flight::LaunchPace {
public:
    static constexpr int kSlots = 6;    // per colour
    static constexpr int kColours = 3;  // 1 white, 2 yellow, 3 red
    static constexpr int kRockets = kSlots * kColours;
    // The attempts' pace and the twelve headings are the launch pace's.

    // The rockets, their controllers and transforms: white 0..5, yellow 6..11, red 12..17.
    std::array<engine::GameObject*, kRockets> g{};
    std::array<RocketController*, kRockets> gRC{};
    std::array<engine::Transform*, kRockets> gTr{};
    // 1 while the slot's rocket is in flight.
    std::array<int, kSlots> sostW{}, sostY{}, sostR{};
    // Launcher time at which the slot's rocket was launched.
    std::array<float, kSlots> timeStartW{}, timeStartY{}, timeStartR{};
    float liveTimeW = 15.0f;
    float liveTimeY = 12.0f;
    float liveTimeR = 10.0f;
    float timer = 0.0f;
    bool stopRacket = false;
    // The saucer; the launcher's own object when left empty.
    engine::GameObject* tarelka = nullptr;
    engine::Transform* tarelkaTr = nullptr;

    void start() override;
    void fixedUpdate() override;
    void dumpState(engine::StateDump& out) const override;
    // Scripts and tests stage situations through these (see ScriptRunner's `set`).
    bool setState(const std::string& field, double value) override;

    // One step of the timetable and the life check (the run manager's gate is in fixedUpdate).
    void schedule(float dt);
    // The interval factor at launcher time `t`: 5 in the first 30 s, down to 1 from 300 s.
    static float intervalFactor(float t);

    // The satellite is destroyed: every rocket in flight explodes and launches stop.
    void stopRackets();
    // A continue: launches resume, the clock where it stood.
    void continueRackets();
    // Launches one rocket of colour `tipe` from the saucer if that colour has a free slot.
    void setPosRacket(int tipe);

    // Slot states and start times by colour (1..3); null for any other colour.
    std::array<int, kSlots>* sost(int tipe);
    std::array<float, kSlots>* timeStart(int tipe);
    float liveTime(int tipe) const;
    // Frees a slot (its rocket has left flight); out-of-range values are ignored.
    void freeSlot(int tipe, int index);
    // The rocket of colour `tipe` in slot `index`, null when out of range or absent.
    RocketController* rocket(int tipe, int index) const;
    static int rocketNumber(int tipe, int index) { return (tipe - 1) * kSlots + index; }
    int inFlight() const;

private:
    void lifeCheck();
};

}  // namespace game
