// The hunters' rules shared by the solo and the online rockets and saucers: the turn command toward a
// target's great circle, the rocket's braking by a pushing satellite, the saucer's speed by depth and
// its hum.
#pragma once

namespace game::flight {

// Rocket and saucer alike: the push works inside this depth of the satellite, braking down to a halt
// at kPushHaltDepth and driving the hunter backwards below it.
inline constexpr float kPushDepth = 0.2f;
inline constexpr float kPushHaltDepth = 0.1f;

// The turn command from the pursuit angle y: toward the target's great circle, none on it.
constexpr int pursuitTurn(float y) {
    return y > 90 ? -1 : (y < 90 ? 1 : 0);
}

// The push's speed factor at the satellite's depth z (below kPushDepth): 1 down to 0 between depths
// 0.2 and 0.1 (it brakes); at 0.1 and below z / -0.1, full speed backwards at 0.1 easing off toward
// depth 0 (it is thrown back, so it hardly gets nearer than 0.1).
constexpr float pushFactor(float z) {
    return z > kPushHaltDepth ? (z - kPushHaltDepth) / (kPushDepth - kPushHaltDepth) : z / -kPushHaltDepth;
}

// The saucer's speed factor by the target's depth g: full speed far off, slower closing in from 10 to
// 5, backing away below 5 (2.5 times its speed at 0).
constexpr float saucerSpeedFactor(float g) {
    if (g >= 10) return 1.0f;
    if (g > 5) return (g - 5) / 5;
    if (g < 5) return (5 - g) * -0.5f;
    return 1.0f;  // exactly 5
}

// The saucer's hum: silent beyond depth 7, up to 0.35 at depth 0.
constexpr float saucerHum(float g) {
    return g > 7 ? 0.0f : (7 - g) / 20;
}

}  // namespace game::flight
