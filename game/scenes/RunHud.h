// What the run scenes' HUDs share (the solo run and the race): the dark backing of HUD pieces, a sound
// object, and the battery gauge in the top-right corner.
#pragma once

#include <string>

#include "engine/MathUtil.h"

namespace engine {
class AudioSource;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class BataryScript;
class UiBuilder;

namespace runhud {

inline constexpr engine::Vec4 kHudBack{0.04f, 0.06f, 0.12f, 0.62f};

// An object of its own (under `parent`, or at the root) playing `clip`.
engine::AudioSource& sound(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                           const std::string& clip, bool loop, float volume);

// The battery gauge: its frame and five segments from the bottom up, with its warning and empty sounds.
BataryScript& batteryGauge(UiBuilder& b, engine::Engine& e, engine::GameObject& canvas);

}  // namespace runhud
}  // namespace game
