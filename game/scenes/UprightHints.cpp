#include "game/scenes/UprightHints.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "game/core/UiBuilder.h"

namespace game::upright {

namespace {
// Each hint takes its half of the 800 units an upright canvas is wide, less a margin.
constexpr float kHintWidth = 390, kHintHeight = 170, kHintX = 200;
}  // namespace

void placeMoveHint(engine::GameObject& hint, bool right, float fromBottom) {
    UiBuilder::portrait(hint, engine::Vec2(0.5f, 1), engine::Vec2(0.5f, 1),
                        engine::Vec2(right ? kHintX : -kHintX, -fromBottom),
                        engine::Vec2(kHintWidth, kHintHeight));
}

void placeOverFoot(engine::GameObject& box, engine::Vec2 size, float fromBottom) {
    UiBuilder::portrait(box, engine::Vec2(0.5f, 1), engine::Vec2(0.5f, 1), engine::Vec2(0, -fromBottom),
                        size);
}

}  // namespace game::upright
