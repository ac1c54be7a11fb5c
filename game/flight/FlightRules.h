// How the flight of the three modes differs, as data: the solo run has everything, the race has no
// power-ups and a soft start, the online owner copy runs its scans after the damage state and banks
// its model in the part every copy runs.
#pragma once

namespace game::flight {

struct FlightRules {
    // Manoeuvre, acceleration, double battery and the power-up countdowns.
    bool powerUps = true;
    // The thrust grows from nothing to full over the first second of flight.
    bool softStart = false;
    // The mode's scans run before the generator is reseeded and the damage state updated (solo, race),
    // or after (online).
    bool scansFirst = true;
    // The step banks the visible model; online every copy banks it outside the owner's step.
    bool banksInStep = true;

    static constexpr FlightRules solo() { return {}; }
    static constexpr FlightRules gonki() { return {false, true, true, true}; }
    static constexpr FlightRules online() { return {true, false, false, false}; }
};

}  // namespace game::flight
