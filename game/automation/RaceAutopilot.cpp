// The race pilot's choices, made once per frame from what the player would see.
#include "game/automation/RaceAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/GonkiRace.h"
#include "game/race/dopRaceScript.h"
#include "game/race/startFinishDetector.h"

namespace game {

namespace {

using engine::Vec3;

// Distance along the flight sphere: what the satellite really has to fly.
float arc(Vec3 a, Vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la == 0 || lb == 0) return 0;
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return assets::kFlightRadius * std::acos(c);
}

}  // namespace

void RaceAutopilot::reset() {
    random_ = engine::Random(seed);
    aim_.reset();
    tower_ = 0;
    wander_ = 0;
    wanderLeft_ = 0;
    reactionLeft_ = 0;
    side_ = 0;
    runOut_ = false;
}

RaceAutopilot::Action RaceAutopilot::decide(engine::Engine& e) {
    BallControllerGonki* ball = e.findObjectOfType<BallControllerGonki>();
    const GonkiRace* run = ball ? ball->race() : nullptr;
    dopRaceScript* route = run ? e.findObjectOfType<dopRaceScript>() : nullptr;
    if (!route) return {};
    const GonkiRace& race = *run;
    // Paused, over, or the satellite out of play: the finger stays off the screen.
    if (race.isEndGame || ball->stop || e.time().timeScale == 0) {
        aim_.reset();
        return {};
    }
    if (!race.isStartGame) {
        // Every race starts from the seed, however long the wait for the tap.
        reset();
        return {Action::Kind::Tap, 0};
    }
    return {Action::Kind::Hold, steer(e, *ball, *route)};
}

int RaceAutopilot::steer(engine::Engine& e, BallControllerGonki& ball, dopRaceScript& route) {
    const float dt = e.time().deltaTime;
    const float sloppiness = 1.0f - std::clamp(skill, 0.0f, 1.0f);
    wanderLeft_ -= dt;
    if (wanderLeft_ <= 0) {
        wander_ = random_.rangeFloat(-1, 1) * sloppiness * kMaxWander;
        wanderLeft_ = random_.rangeFloat(0.5f, 2.0f);
    }
    reactionLeft_ -= dt;
    if (reactionLeft_ > 0) return side_;
    reactionLeft_ = sloppiness * kMaxReaction;

    // The next city, or the finish gate once every city is passed.
    std::optional<Vec3> goal;
    const auto next = static_cast<std::size_t>(route.pos);
    if (!route.allPassed()) {
        if (next < route.tchk.size() && route.tchk[next]) goal = route.tchk[next]->position();
    } else if (route.stopDetector) {
        goal = route.stopDetector->transform().position();
    }
    if (!goal) {
        aim_.reset();
        return side_ = 0;
    }
    const bool givenUp = giveUpAfter >= 0 && route.pos >= giveUpAfter;
    aim_ = givenUp ? std::nullopt : towerFor(e, ball, *goal);
    if (!aim_) aim_ = goal;
    return side_ = turnFor(ball, *aim_, givenUp);
}

std::optional<Vec3> RaceAutopilot::towerFor(engine::Engine& e, const BallControllerGonki& ball, Vec3 goal) {
    // Sputnik 2's panels keep its battery full: a tower is never worth a turn.
    if (ball.zaryadBattaru) return std::nullopt;
    const Vec3 p = ball.transform().position();
    const std::vector<engine::GameObject*> towers = e.findGameObjectsWithTag("vishka");
    if (towers.empty()) return std::nullopt;
    const float reach = ball.timerBatary * ball.speed * kReachMargin;
    const float toGoal = arc(p, goal);
    // After the goal a tower must still be within reach, or the run ends on the way to the one after.
    float reserve = std::numeric_limits<float>::max();
    for (const engine::GameObject* t : towers)
        reserve = std::min(reserve, arc(goal, t->transform().position()));
    float allowed = kOnCourse;
    if (reach < toGoal + reserve)
        allowed = std::numeric_limits<float>::max();
    else if (ball.timerBatary < kWantShare * ball.bataryTime)
        allowed = kDetour;

    const engine::GameObject* best = nullptr;
    float bestDetour = std::numeric_limits<float>::max();
    for (const engine::GameObject* t : towers) {
        const Vec3 q = t->transform().position();
        const float there = arc(p, q);
        if (there > reach) continue;
        float detour = there + arc(q, goal) - toGoal;
        // The tower already flown to keeps its claim unless it has fallen well off the course.
        if (t->instanceId() == tower_) detour *= 0.5f;
        if (detour <= allowed && detour < bestDetour) {
            bestDetour = detour;
            best = t;
        }
    }
    tower_ = best ? best->instanceId() : 0;
    if (!best) return std::nullopt;
    return best->transform().position();
}

int RaceAutopilot::turnFor(const BallControllerGonki& ball, Vec3 target, bool flee) {
    Vec3 local = ball.transform().inverseTransformPoint(target);
    if (flee) local = -local;
    // The aim error turns the target's bearing about the satellite; close in, the city is plain to see
    // and the error fades.
    const float near = std::clamp(glm::length(glm::vec2(local)) / kWanderFade, 0.0f, 1.0f);
    const float w = glm::radians(wander_ * near), cw = std::cos(w), sw = std::sin(w);
    const float x = local.x * cw - local.y * sw, y = local.x * sw + local.y * cw;
    // A target inside the circle the satellite turns on cannot be reached by turning: fly straight
    // until it lies on or outside the circle, then the turn meets it. Going by one edge alone, the
    // turn and the straight line would take turns holding the target on that edge, circling it for
    // ever; so the run-out starts well inside and ends only at the edge.
    const float rate = glm::radians(ball.rotateSpeed);
    if (!flee && rate > 0) {
        const float radius = ball.speed / rate;
        const float cx = x < 0 ? -radius : radius;
        const float fromCentre = std::sqrt((x - cx) * (x - cx) + y * y);
        if (fromCentre < kRunOutShare * radius) runOut_ = true;
        if (fromCentre >= radius) runOut_ = false;
        if (runOut_) return 0;
    } else {
        runOut_ = false;
    }
    const float sloppiness = 1.0f - std::clamp(skill, 0.0f, 1.0f);
    return Autopilot::turnToward(x, y, kDeadBand + sloppiness * kSloppyDeadBand);
}

}  // namespace game
