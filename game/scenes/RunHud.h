// What the run scenes' HUDs share (the solo run, the race and the room): the dark backing of HUD pieces,
// a sound object, the satellite's edge pointers and markers, the battery gauge in the top-right corner
// and the power-up slots down the left edge.
#pragma once

#include <functional>
#include <string>

#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"

namespace game {

class BataryScript;
class SatellitePresenter;
class UiBuilder;
struct UiStyle;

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

// The style of a run's HUD and panels: every control holds the run's focus while pressed (its focus
// detector goes on first), so a press never starts the run or steers. `rounded`: the rounded button
// face with every text on one line (the solo run, the race).
UiStyle runStyle(bool rounded);

// The hit markers, three per colour ("cvw0".., "cvY0".., "cvR0"..) round the satellite `sp`, each with
// its explosion ring; the satellite gets them.
void hitMarkers(engine::Engine& e, engine::GameObject& sp, SatellitePresenter& ball);

// The armour's glassy shells round the satellite's three models ("bronyaEffect0".."2"), hidden.
void armourShells(engine::Engine& e, engine::GameObject& sp, SatellitePresenter& ball);

// A bar `name` on `parent` that fills from the left, rounded by `radius`.
engine::UIImage& fillBar(UiBuilder& b, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 offset, engine::Vec2 size, engine::Vec4 colour, float radius);

// A lobby's way back in its top left corner ("butCancel" with its icon and its "t_cancel" label).
engine::UIText& lobbyBack(UiBuilder& b, engine::GameObject& canvas, std::function<void()> cancel);

}  // namespace runhud
}  // namespace game
