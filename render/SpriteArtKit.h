// The small colour helpers the procedural sprites are painted with (SpriteArt, PointerArt).
#pragma once

#include <algorithm>
#include <glm/glm.hpp>

namespace render::artkit {

inline glm::vec4 rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}
inline glm::vec4 mixc(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
// A vertical gradient from `top` to `bottom` across [-1, 1].
inline auto vgrad(glm::vec4 top, glm::vec4 bottom) {
    return [top, bottom](glm::vec2 p) { return mixc(bottom, top, p.y * 0.5f + 0.5f); };
}

}  // namespace render::artkit
