// What the flight step asks of the satellite that presents it: the run manager's HUD, effects, sounds
// and the mode's own scans. Every hook does nothing by default.
#pragma once

namespace game::flight {

class FlightHooks {
public:
    virtual ~FlightHooks() = default;
    // A power-up ran out: called before its flag and time are cleared (the HUD closes its slot).
    virtual void tuningEnded(int /*kind*/) {}
    // The battery ran out: the satellite is out of play and the step ends here.
    virtual void batteryEmpty() {}
    // Thrust factor from outside the satellite (other satellites' push online); 1 leaves it alone.
    virtual float thrustFactor() { return 1.0f; }
    // The mode's proximity scans (rockets, stations, pick-ups; the race's city pointer).
    virtual void scan() {}
    // Each step the damage stands at 0 (the smoke goes).
    virtual void undamaged() {}
};

}  // namespace game::flight
