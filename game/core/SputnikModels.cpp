// The upgrade curves as the garage sells them; the literals are the stored single-precision values.
#include "game/core/SputnikModels.h"

namespace game {

namespace {

// Both arrays are indexed by model, so a new model needs an entry in each, besides a row in every
// curve table.
constexpr const char* kNames[SputnikModels::kModelCount] = {"Sputnik 1", "Sputnik 2", "Sputnik 3"};
constexpr float kLoudness[SputnikModels::kModelCount] = {0.005f, 0.017f, 0.02f};

}  // namespace

// Rows are models and columns are levels 0 to 19, so level 3 of model 0 is 119.5. The steps shrink
// towards the end: in that row the first upgrade adds 7 and the last 0.5.
const float SputnikModels::RSC[kModelCount][kLevelCount] = {
    {100.0f, 107.0f, 113.5f, 119.5f, 125.0f, 130.0f, 134.7f, 139.1f, 143.2f, 147.0f,
     150.5f, 153.7f, 156.7f, 159.5f, 162.1f, 164.5f, 166.7f, 168.7f, 169.5f, 170.0f},
    {120.0f,  126.0f,  131.57f, 136.71f, 141.43f, 145.71f, 149.74f, 153.51f, 157.03f, 160.29f,
     163.29f, 166.03f, 168.6f,  171.0f,  173.23f, 175.29f, 177.17f, 178.89f, 179.57f, 180.0f},
    {120.0f,  123.0f,  125.79f, 128.36f, 130.71f, 132.86f, 134.87f, 136.76f, 138.51f, 140.14f,
     141.64f, 143.01f, 144.3f,  145.5f,  146.61f, 147.64f, 148.59f, 149.44f, 149.79f, 150.0f},
};

// The models' ranges overlap little: model 2 starts at 4.5, already above the 3.8 and 4.2 that
// models 0 and 1 reach at level 19.
const float SputnikModels::SC[kModelCount][kLevelCount] = {
    {3.0f,   3.08f,  3.154f, 3.223f, 3.286f, 3.343f, 3.397f, 3.446f, 3.494f, 3.537f,
     3.577f, 3.614f, 3.648f, 3.68f,  3.71f,  3.74f,  3.762f, 3.785f, 3.794f, 3.8f},
    {3.5f,   3.57f,  3.635f, 3.695f, 3.75f,  3.8f,   3.847f, 3.891f, 3.932f, 3.97f,
     4.005f, 4.037f, 4.067f, 4.095f, 4.121f, 4.145f, 4.167f, 4.187f, 4.195f, 4.2f},
    {4.5f,   4.6f,   4.693f, 4.779f, 4.857f, 4.923f, 4.996f, 5.057f, 5.117f, 5.171f,
     5.221f, 5.267f, 5.31f,  5.35f,  5.387f, 5.421f, 5.453f, 5.481f, 5.493f, 5.5f},
};

// Every model starts at 2.0, but the ends run against the speed table: 10, 8 and 6 for models 0, 1
// and 2.
const float SputnikModels::SHC[kModelCount][kLevelCount] = {
    {2.0f,   2.8f,   3.543f, 4.229f, 4.857f, 5.423f, 5.966f, 6.469f, 6.937f, 7.371f,
     7.771f, 8.137f, 8.48f,  8.8f,   9.097f, 9.371f, 9.623f, 9.851f, 9.943f, 10.0f},
    {2.0f,   2.6f,   3.157f, 3.671f, 4.143f, 4.571f, 4.974f, 5.351f, 5.703f, 6.023f,
     6.329f, 6.603f, 6.86f,  7.1f,   7.322f, 7.529f, 7.717f, 7.889f, 7.957f, 8.0f},
    {2.0f,   2.4f,   2.773f, 3.114f, 3.429f, 3.714f, 3.983f, 4.234f, 4.469f, 4.686f,
     4.886f, 5.069f, 5.24f,  5.4f,   5.549f, 5.686f, 5.811f, 5.926f, 5.971f, 6.0f},
};

// Models 0 and 1 share one battery curve.
const float SputnikModels::BC[kModelCount][kLevelCount] = {
    {20.0f,  22.0f,  23.86f, 25.57f, 27.14f, 28.57f, 29.91f, 31.17f, 32.34f, 33.43f,
     34.43f, 35.34f, 36.2f,  37.0f,  37.74f, 38.43f, 39.06f, 39.63f, 39.86f, 40.0f},
    {20.0f,  22.0f,  23.86f, 25.57f, 27.14f, 28.57f, 29.91f, 31.17f, 32.34f, 33.43f,
     34.43f, 35.34f, 36.2f,  37.0f,  37.74f, 38.43f, 39.06f, 39.63f, 39.86f, 40.0f},
    {20.0f,  22.5f,  24.82f, 26.96f, 28.93f, 30.71f, 32.39f, 33.96f, 35.43f, 36.79f,
     38.04f, 39.18f, 40.25f, 41.25f, 42.18f, 43.04f, 43.82f, 44.54f, 44.82f, 45.0f},
};

// An out-of-range model gets the nearest name: -1 gives "Sputnik 1" and 3 gives "Sputnik 3".
const char* SputnikModels::name(int model) {
    return kNames[clampModel(model)];
}

// Clamped like the name, so any model above 2 gets 0.02.
float SputnikModels::loudness(int model) {
    return kLoudness[clampModel(model)];
}

float SputnikModels::value(int respect, int model, int level) {
    // The order must match the respect constants kRotateSpeed to kTimeBattary, as a respect is
    // used directly as the index. With another order a level bought for one respect would be read
    // from another's curve. Each entry points at the first row of a table, so no numbers are
    // copied.
    static const float(*const kCurves[kRespectCount])[kLevelCount] = {RSC, SC, SHC, BC};
    // Each index is clamped on its own: value(1, 2, 25) reads the speed table, model 2, level 19,
    // and gives 5.5.
    return kCurves[clampRespect(respect)][clampModel(model)][clampLevel(level)];
}

}  // namespace game
