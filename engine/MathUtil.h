// Math helpers the game's rules are written against: the Euler convention, local frames,
// the 3.14 angle formulas with round-half-to-even, and the great-circle pursuit test.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// The game's own value of pi in its angle formulas.
inline constexpr float kGamePi = 3.14f;

// Euler angles (x, y, z) in degrees as q = Ry(y) * Rx(x) * Rz(z): z applied first, then x, then y.
Quat eulerToQuat(Vec3 eulerDeg);
// Back to Euler angles, each in [0, 360).
Vec3 quatToEuler(Quat q);

// Axes of a rotation.
inline Vec3 rightOf(Quat q) {
    return q * Vec3(1, 0, 0);
}
inline Vec3 upOf(Quat q) {
    return q * Vec3(0, 1, 0);
}
inline Vec3 forwardOf(Quat q) {
    return q * Vec3(0, 0, 1);
}

// Rounds to the nearest integer, halves to the even neighbour.
float roundHalfEven(float v);
double roundHalfEven(double v);

// An angle into [0, 360).
float wrap360(float deg);

// Screen bearing of a point from its local x and y:
// round(acos(x / sqrt(x^2 + y^2)) * 180 / 3.14), negated when y < 0. 0 for the origin itself.
float pointerAngle(float x, float y);

// The great-circle pursuit test. n = ownPos x targetPos, c = ownUp, p = round(c . n),
// cos = p / (|c| |n|) clamped to [-1, 1], y = round(acos(cos) * 180 / 3.14).
// Returns y in degrees; 90 when n vanishes (target at or opposite own position).
float pursuitAngle(Vec3 ownPos, Vec3 ownUp, Vec3 targetPos);

// The shortest rotation that takes unit vector a onto unit vector b.
Quat rotationBetween(Vec3 a, Vec3 b);

// The pose of a body on a sphere about the origin, at `pos`: local z toward the centre and local y
// (the nose) along `heading` made tangent; any tangent when the heading points at the centre.
Quat sphereFrame(Vec3 pos, Vec3 heading);

// Rotation of `angleDeg` degrees about `axis` (any length > 0).
Quat angleAxisDeg(float angleDeg, Vec3 axis);

}  // namespace engine
