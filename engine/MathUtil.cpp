/*
 * Converts between Euler angles, quaternions and local frames, and computes the rounded angles of
 * the game's rules. Euler input goes through one composition, with a table in front of it for
 * whole-degree turns about z. Degenerate input, such as a zero axis or a vanishing cross product,
 * gets a fixed answer instead of a NaN.
 */
#include "engine/MathUtil.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

Quat angleAxisDeg(float angleDeg, Vec3 axis) {
    float len = glm::length(axis);
    // A zero axis has no direction and would divide by zero, so it means no rotation.
    if (len <= 0.0f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(angleDeg), axis / len);
}

namespace {

Quat composeEuler(Vec3 e) {
    Quat qx = angleAxisDeg(e.x, Vec3(1, 0, 0));
    Quat qy = angleAxisDeg(e.y, Vec3(0, 1, 0));
    Quat qz = angleAxisDeg(e.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

// Pointers, markers and effects turn about z by whole degrees: those rotations are made once.
constexpr int kTurnTable = 360;
const std::array<Quat, 2 * kTurnTable + 1>& zTurns() {
    // Built by the first caller and kept; the language makes this initialisation happen once even
    // with several threads. Entry k + 360 holds the turn by k degrees.
    static const auto table = [] {
        std::array<Quat, 2 * kTurnTable + 1> t{};
        for (int k = -kTurnTable; k <= kTurnTable; ++k)
            t[static_cast<std::size_t>(k + kTurnTable)] = composeEuler(Vec3(0, 0, static_cast<float>(k)));
        return t;
    }();
    return table;
}

}  // namespace

Quat eulerToQuat(Vec3 e) {
    // Bit for bit: a -0 angle is not 0 here.
    if (std::bit_cast<std::uint32_t>(e.x) == 0 && std::bit_cast<std::uint32_t>(e.y) == 0 &&
        e.z >= -kTurnTable && e.z <= kTurnTable) {
        // The range test above comes first because converting a NaN or a huge float to int is
        // undefined; NaN fails both comparisons.
        const int k = static_cast<int>(e.z);
        // Only exact whole degrees may use the table: 2.5 becomes 2 and fails here, and so does
        // -0, whose sign bit is lost in the int.
        if (std::bit_cast<std::uint32_t>(static_cast<float>(k)) == std::bit_cast<std::uint32_t>(e.z))
            return zTurns()[static_cast<std::size_t>(k + kTurnTable)];
    }
    return composeEuler(e);
}

float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 quatToEuler(Quat q) {
    // With R = Ry * Rx * Rz the matrix entries give: m[2][1] (row 1, col 2) = -sin(x),
    // and the rest follow. GLM matrices are column-major: m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    // Rounding can push the entry slightly past 1, where asin returns NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

double roundHalfEven(double v) {
    return std::nearbyint(v);
}  // default FE_TONEAREST is half-even

float roundHalfEven(float v) {
    return std::nearbyint(v);
}

float pointerAngle(float x, float y) {
    float g = std::sqrt(x * x + y * y);
    if (!(g > 0.0f)) return 0.0f;
    float c = glm::clamp(x / g, -1.0f, 1.0f);
    // For (1, 1) this is 0.7854 * 180 / 3.14 = 45.02, rounded to 45.
    float a = roundHalfEven(std::acos(c) * 180.0f / kGamePi);
    return y < 0 ? -a : a;
}

float pursuitAngle(Vec3 ownPos, Vec3 ownUp, Vec3 targetPos) {
    Vec3 n = glm::cross(ownPos, targetPos);
    float denom = glm::length(ownUp) * glm::length(n);
    if (!(denom > 0.0f)) return 90.0f;
    // The dot product is rounded before the division, so 0.4 counts as 0 and gives 90 whatever the
    // lengths are.
    float p = roundHalfEven(glm::dot(ownUp, n));
    float c = glm::clamp(p / denom, -1.0f, 1.0f);
    return roundHalfEven(std::acos(c) * 180.0f / kGamePi);
}

Quat sphereFrame(Vec3 pos, Vec3 heading) {
    const Vec3 z = -glm::normalize(pos);
    Vec3 y = heading - z * glm::dot(heading, z);
    // A heading along z leaves no tangent part. The x axis is tried first, then y, since z cannot
    // be parallel to both.
    if (glm::dot(y, y) < 1e-8f) y = glm::cross(z, Vec3(1, 0, 0));
    if (glm::dot(y, y) < 1e-8f) y = glm::cross(z, Vec3(0, 1, 0));
    y = glm::normalize(y);
    // With x = y cross z the three columns form a right-handed rotation matrix, which quat_cast
    // needs.
    return glm::normalize(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z)));
}

Quat rotationBetween(Vec3 a, Vec3 b) {
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-7f) return Quat(1, 0, 0, 0);
    if (d <= -1.0f + 1e-7f) {
        // Opposite: any axis perpendicular to a.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    Vec3 axis = glm::cross(a, b);
    // Half-angle form: s is twice the cosine of half the angle, so no trigonometry is needed. For
    // perpendicular vectors d = 0, s = 1.414, and w and the axis part are both 0.707 long: a 90
    // degree turn. The opposite case is handled above because s would be near 0 here.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return glm::normalize(Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

}  // namespace engine
