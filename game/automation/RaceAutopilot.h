// RaceAutopilot: the autopilot's pilot for the space race. It reads the race as the player sees it
// (the satellite, the route's next city, the towers, the battery) and says what the finger does: a
// tap while the race waits for one, then a turn toward the next city's aiming point, by way of a
// recharge tower when the battery wants one and it lies near the course. `skill` and `seed` make it
// fly worse in a repeatable way, and `giveUpAfter` leaves a run unfinished, for recorded runs that
// spread from fast to slow.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/MathUtil.h"
#include "engine/Random.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

class BallControllerGonki;
class dopRaceScript;

class RaceAutopilot {
public:
    // What the finger does this frame.
    struct Action {
        enum class Kind { Idle, Tap, Hold };
        Kind kind = Kind::Idle;
        int side = 0;  // for Hold: +1 left half, -1 right half, 0 lifted
    };

    // 1 flies the course as well as it can; toward 0 the aim wanders, the dead band widens and the
    // finger reacts late, so the course gets longer. Clamped into 0..1.
    float skill = 1.0f;
    // Seeds the wander; the same seed and skill fly the same race.
    std::uint32_t seed = 1;
    // After passing this many cities the pilot turns away from the next one and lets the battery run
    // out; negative: never.
    int giveUpAfter = -1;

    // Within this bearing of the nose at full skill the finger is lifted.
    static constexpr float kDeadBand = 4.0f;
    // Added to the dead band at skill 0.
    static constexpr float kSloppyDeadBand = 20.0f;
    // The largest aim error at skill 0, degrees either side of the target.
    static constexpr float kMaxWander = 75.0f;
    // The aim error fades out within this distance of the target (units).
    static constexpr float kWanderFade = 8.0f;
    // A target this far inside the turn circle (share of its radius from the centre) starts a run-out.
    static constexpr float kRunOutShare = 0.8f;
    // The finger's delay at skill 0, seconds: a turn is decided this long at a time.
    static constexpr float kMaxReaction = 0.5f;
    // A tower this far (units along the sphere) off the course is taken whatever the battery says.
    static constexpr float kOnCourse = 0.8f;
    // Under this share of a full battery a tower is worth a detour of kDetour units.
    static constexpr float kWantShare = 0.6f;
    static constexpr float kDetour = 6.0f;
    // The battery's reach is counted short by this share: turns make the path longer than the arc.
    static constexpr float kReachMargin = 0.85f;

    // The race in the active scene, if there is one, decides the action; no race: Idle.
    Action decide(engine::Engine& e);

    // The point the pilot flies to on this frame (the city, the finish gate or a tower), for tests.
    const std::optional<engine::Vec3>& aim() const { return aim_; }

private:
    void reset();
    int steer(engine::Engine& e, BallControllerGonki& ball, dopRaceScript& route);
    // The tower worth taking on the way to `goal`, if any.
    std::optional<engine::Vec3> towerFor(engine::Engine& e, const BallControllerGonki& ball,
                                         engine::Vec3 goal);
    int turnFor(const BallControllerGonki& ball, engine::Vec3 target, bool flee);

    engine::Random random_{1};
    std::optional<engine::Vec3> aim_;
    std::uint64_t tower_ = 0;  // instance id of the tower being flown to, 0 none
    float wander_ = 0;         // current aim error, degrees
    float wanderLeft_ = 0;     // seconds until the next aim error
    float reactionLeft_ = 0;   // seconds until the finger may change
    int side_ = 0;
    bool runOut_ = false;  // flying straight until the target leaves the turn circle
};

}  // namespace game
