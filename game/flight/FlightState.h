// What a satellite's flight is at any moment: the turn command, the damage with its wobbling thrust and
// steering, the battery, and the power-ups with their seconds left. Plain data, the same for the
// solo, race and online satellites; SputnikFlight steps it.
#pragma once

namespace game::flight {

struct FlightState {
    // --- control
    int naprP = 0;             // this step's turn command: +1 left, -1 right
    int napr = 0;              // turn last applied to the visible model (banking, spin)
    float screnSize = 640.0f;  // half the screen width the command was told by
    int poprUpr = 1;           // turn factor: 2 under the manoeuvre
    float poprUsk = 1;         // thrust factor: 2 under the acceleration, the soft start's ramp in a race
    float startTimer = 0;      // seconds of flight, counted up to 1 (the race's soft start)

    // --- damage
    float damage = 0.0f;
    int sostUpr = 0;  // 0 normal, 1 erratic, 2 disabled
    float pausUpr = 0.0f;
    float damageRotateSpeed = 1.0f;
    int sostDvig = 0;  // 0 normal, 1 erratic, 2 off
    float pausDvig = 0.0f;
    float damageSpeed = 5.0f;
    bool stop = false;  // out of play: destroyed or battery empty

    // --- battery
    float timerBatary = 20.0f;   // seconds left
    bool zaryadBattaru = false;  // Sputnik 2's solar panels recharge
    int countPanelDamage = 0;

    // --- power-ups: flags and seconds left, by kind
    bool tunBronya = false;     // 0 armour
    bool tunUskorenie = false;  // 1 acceleration
    bool tunDBatt = false;      // 2 double battery
    bool tunManevr = false;     // 3 manoeuvre
    bool tunMagnit = false;     // 5 magnet
    bool tunTolchok = false;    // 6 push
    bool tunDMnoj = false;      // 7 double multiplier
    bool tunUdavka = false;     // 8 noose
    float bronya = 0.0f;
    float uskorenie = 0.0f;
    float doubleBattary = 0.0f;
    float manevr = 0.0f;
    float magnit = 0.0f;
    float tolchok = 0.0f;
    float doubleMnoj = 0.0f;
    float udavka = 0.0f;
    int countTuning = 0;  // power-ups running at once, at most 3
    float tuningLifeTime = 30.0f;
};

}  // namespace game::flight
