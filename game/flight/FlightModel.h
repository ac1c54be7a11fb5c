// The parameters a satellite flies with: its model number and the model's turn rate, speed, damage
// recovery and battery at the garage levels the player bought. The same for the solo, race and online
// satellites; set when a model is armed.
#pragma once

#include <functional>
#include <string>

#include "game/core/SputnikModels.h"

namespace platform {
class SettingsStore;
}

namespace game::flight {

struct FlightModel {
    static constexpr int kModelCount = SputnikModels::kModelCount;
    // The garage's curves, shared rather than copied.
    static constexpr const auto& RSC = SputnikModels::RSC;
    static constexpr const auto& SC = SputnikModels::SC;
    static constexpr const auto& SHC = SputnikModels::SHC;
    static constexpr const auto& BC = SputnikModels::BC;

    int tipeApparat = 0;
    float rotateSpeed = 1.0f;  // degrees per second
    float speed = 5.0f;        // units per second
    float sheet = 2.0f;        // damage points removed per second
    float bataryTime = 20.0f;  // seconds on a full battery
    float audioMnoj = 0.02f;   // station signal loudness factor

    bool validModel() const { return tipeApparat >= 0 && tipeApparat < kModelCount; }

    using LogFn = std::function<void(const std::string&)>;
    // The stored model ("tipeSputnik") and the battery at its stored level (model 0 and level 0 without
    // a store): the satellite's set-up when its scene starts.
    void readModelAndBattery(const platform::SettingsStore* store, const LogFn& log);
    // Turn rate, speed and damage recovery of the current model at their stored levels (0 where absent).
    void readUpgrades(const platform::SettingsStore* store, const LogFn& log);
};

}  // namespace game::flight
