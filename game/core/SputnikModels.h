// The three satellite models: names, station-signal loudness and the four upgrade curves
// (turn rate, speed, damage recovery, battery) of twenty levels each.
#pragma once

namespace game {

class SputnikModels {
public:
    static constexpr int kModelCount = 3;
    static constexpr int kLevelCount = 20;
    static constexpr int kMaxLevel = kLevelCount - 1;

    // The four upgrade respects, in the garage's order; also the index of their key prefixes.
    static constexpr int kRotateSpeed = 0;
    static constexpr int kSpeed = 1;
    static constexpr int kSheet = 2;
    static constexpr int kTimeBattary = 3;
    static constexpr int kRespectCount = 4;

    // Curve tables [model][level], exactly as the garage sells them.
    static const float RSC[kModelCount][kLevelCount];  // turn rate, degrees per second
    static const float SC[kModelCount][kLevelCount];   // speed, units per second
    static const float SHC[kModelCount][kLevelCount];  // damage recovery, points per second
    static const float BC[kModelCount][kLevelCount];   // battery, seconds on a full charge

    // "Sputnik 1", "Sputnik 2", "Sputnik 3".
    static const char* name(int model);
    // Station signal loudness factor of the model.
    static float loudness(int model);

    // Level -> flight value, no interpolation. Model, level and respect come from the store and may
    // have been tampered with, so they are clamped into range rather than trusted.
    static float value(int respect, int model, int level);
    static float rotateSpeed(int model, int level) { return value(kRotateSpeed, model, level); }
    static float speed(int model, int level) { return value(kSpeed, model, level); }
    static float sheet(int model, int level) { return value(kSheet, model, level); }
    static float bataryTime(int model, int level) { return value(kTimeBattary, model, level); }

    static constexpr int clampModel(int model) {
        return model < 0 ? 0 : (model >= kModelCount ? kModelCount - 1 : model);
    }
    static constexpr int clampLevel(int level) {
        return level < 0 ? 0 : (level > kMaxLevel ? kMaxLevel : level);
    }
    static constexpr int clampRespect(int respect) {
        return respect < 0 ? 0 : (respect >= kRespectCount ? kRespectCount - 1 : respect);
    }
};

}  // namespace game
