// What the run scenes' HUDs share (the solo run, the race and the room): the dark backing of HUD pieces,
// a sound object, the satellite's edge pointers and markers, the battery gauge in the top-right corner
// and the power-up slots down the left edge.
#pragma once

#include <string>

#include "engine/MathUtil.h"

namespace engine {
class AudioSource;
class Engine;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BataryScript;
class UiBuilder;

namespace hud {
class TuningHud;
}  // namespace hud

namespace runhud {

inline constexpr engine::Vec4 kHudBack{0.04f, 0.06f, 0.12f, 0.62f};

// An object of its own (under `parent`, or at the root) playing `clip`.
engine::AudioSource& sound(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                           const std::string& clip, bool loop, float volume);

// An edge pointer or marker: a pivot that turns about the satellite's z with its picture on its +y at
// `radius`, so it points along the bearing; hidden. `out` receives the picture's renderer.
engine::GameObject& pivotWithSprite(engine::Engine& e, const std::string& name, engine::GameObject& parent,
                                    const std::string& sprite, engine::Vec4 colour, float radius,
                                    engine::Vec2 size, engine::SpriteRenderer** out = nullptr);

// The battery gauge: its frame and five segments from the bottom up, with its warning and empty sounds.
BataryScript& batteryGauge(UiBuilder& b, engine::Engine& e, engine::GameObject& canvas);

// The power-up slots "tunElement0".."tunElement2" down the left edge, hidden, each a ring that empties
// as its time runs out around the kind's icon; the HUD gets them and the kinds' icons.
void tuningSlots(UiBuilder& b, engine::GameObject& canvas, hud::TuningHud& hud);

}  // namespace runhud
}  // namespace game
