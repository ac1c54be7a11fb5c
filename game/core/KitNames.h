// The names the scene builders write their objects with, in one place: a builder says
// `using namespace kit;` inside its own namespace.
#pragma once

#include "engine/GameObject.h"
#include "engine/MathUtil.h"
#include "engine/Ui.h"

namespace game::kit {

using engine::GameObject;
using engine::Quat;
using engine::UIImage;
using engine::UIText;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using Align = UIText::Align;

}  // namespace game::kit
