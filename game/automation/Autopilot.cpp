// The autopilot's choices, made once per frame from what the player would see.
#include "game/automation/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "game/flight/tuningOnlineScript.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/RocketController.h"

namespace game {

// Returns 1 for left, -1 for right and 0 for no turn, from a point in the satellite's own frame;
// its depth is not looked at. With a dead band of 5 degrees, (1, 1) bears 45 and gives -1, while
// (0.05, 1) bears about 3 and gives 0, so the satellite does not swing back and forth about its
// aim.
int Autopilot::turnToward(float localX, float localY, float deadBandDeg) {
    if (localX == 0 && localY == 0) return 0;
    // Bearing from the nose (local +y), positive toward the satellite's right (+x).
    const float bearing = glm::degrees(std::atan2(localX, localY));
    if (std::fabs(bearing) <= deadBandDeg) return 0;
    // A left turn (+1) swings the nose toward -x.
    return bearing < 0 ? 1 : -1;
}

// Has no dead band: unlike turnToward, it answers 0 only for a point with no sideways or forward
// offset. (1, 1) bears 45 and gives 1, (-1, 1) gives -1, and (0.1, 1) bears about 6 and falls
// under the in-line rule.
int Autopilot::turnAway(float localX, float localY) {
    if (localX == 0 && localY == 0) return 0;
    const float bearing = glm::degrees(std::atan2(localX, localY));
    // Nearly in line, ahead or behind: any hard turn will do; pick left.
    if (std::fabs(bearing) < 10.0f || std::fabs(bearing) > 170.0f) return 1;
    // On the right (+x): turn left, and the other way round.
    return bearing > 0 ? 1 : -1;
}

namespace {

const std::string kTagRacket = "racket";
const std::string kTagVishka = "vishka";
const std::string kTagTuning = "tuning";

// What findGameObjectsWithTag would list.
bool listed(const engine::GameObject& g) {
    // Needed because the loops over tagged() walk the engine's list as it is.
    return !g.isDestroyed() && g.activeInHierarchy();
}

}  // namespace

// Finds the T of the object at place i of a tag list without asking the object each frame. An
// entry holds for one object and one hierarchy version, so a reordered list or a changed hierarchy
// leads to a fresh lookup. A missing component is remembered too, as null.
template <class T>
const T* Autopilot::TagComponents<T>::of(std::size_t i, const engine::GameObject& g,
                                         std::uint64_t hierarchy) {
    if (version != hierarchy) {
        at.clear();
        version = hierarchy;
    }
    // New slots hold a null object, which never equals &g, so their first use does the lookup.
    if (i >= at.size()) at.resize(i + 1, {nullptr, nullptr});
    auto& [obj, c] = at[i];
    if (obj != &g) {
        obj = &g;
        c = g.getComponent<T>();
    }
    return c;
}

// The list pointer is fetched on first use and kept, so each pointer member must go with one tag
// only: a later call with another tag would still get the first list. It also relies on the engine
// keeping that list at the same address.
const std::vector<engine::GameObject*>& Autopilot::tagged(const std::vector<engine::GameObject*>*& list,
                                                          const std::string& tag) const {
    if (!list) list = &engine().taggedObjects(tag);
    return *list;
}

// Distance alone decides, not the rocket's heading. The best distance starts at the range and must
// be beaten: with range 5 and rockets at 5, 4 and 3, the first is passed over and the last is
// returned. Null when none is nearer than the range.
engine::GameObject* Autopilot::closingRocket(const engine::GameObject& ball, float range) const {
    const engine::Vec3 p = ball.transform().position();
    engine::GameObject* best = nullptr;
    float bestD = range;
    const std::vector<engine::GameObject*>& rockets = tagged(racketList_, kTagRacket);
    const std::uint64_t hierarchy = engine().hierarchyVersion();
    for (std::size_t i = 0; i < rockets.size(); ++i) {
        engine::GameObject* g = rockets[i];
        if (!listed(*g)) continue;
        // A solo rocket says whether it still hunts; in a room every rocket in sight is one.
        const RocketController* rocket = rockets_.of(i, *g, hierarchy);
        if (rocket && rocket->stop) continue;
        const float d = glm::distance(p, g->transform().position());
        if (d < bestD) {
            bestD = d;
            best = g;
        }
    }
    return best;
}

// Steers through the same pointer a player uses: on an 800 x 600 screen, side 1 presses at (200,
// 360) and side -1 at (600, 360). Side 0 lifts the pointer.
void Autopilot::hold(int side) {
    engine::Input& in = engine().input();
    const bool held = side != 0;
    // The lift is sent once; after that the pointer is left alone while there is nothing to hold.
    if (!held && !holding_) return;
    const float w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
    // The middle of a half, low enough on the screen to miss the HUD.
    const float x = side > 0 ? 0.25f * w : (side < 0 ? 0.75f * w : 0.5f * w);
    in.setPointer(engine::Vec2(x, 0.6f * h), held);
    holding_ = held;
}

void Autopilot::release() {
    hold(0);
}

void Autopilot::setBot(engine::Engine& e, bool on, bool drives) {
    // Switching off only deactivates the object, so the search must include inactive ones, or the
    // next switch-on would create a second pilot.
    engine::GameObject* g = e.findIncludingInactive("autopilot");
    if (!g) {
        g = &e.createObject("autopilot");
        g->addComponent<Autopilot>();
        e.dontDestroyOnLoad(*g);
    }
    Autopilot* pilot = g->getComponent<Autopilot>();
    if (pilot) pilot->enabled = drives;
    // Lifts a held pointer before the object goes inactive, as update() will not be there to do
    // it.
    if (!on && pilot && drives) pilot->release();
    g->setActive(on);
}

// Towers and pick-ups compete on plain distance, and on a tie the tower stays, being considered
// first. From three running tunings on, pick-ups other than tipe 4 are left out: then a tipe 2 at
// distance 1 loses to a tower at 10.
engine::GameObject* Autopilot::nearestTarget(const engine::GameObject& ball, int running) const {
    const engine::Vec3 p = ball.transform().position();
    engine::GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    auto consider = [&](engine::GameObject* g) {
        const float d = glm::distance(p, g->transform().position());
        if (d < bestD) {
            bestD = d;
            best = g;
        }
    };
    for (engine::GameObject* g : tagged(vishkaList_, kTagVishka))
        if (listed(*g)) consider(g);
    const std::vector<engine::GameObject*>& pickUps = tagged(tuningList_, kTagTuning);
    const std::uint64_t hierarchy = engine().hierarchyVersion();
    for (std::size_t i = 0; i < pickUps.size(); ++i) {
        engine::GameObject* g = pickUps[i];
        if (!listed(*g)) continue;
        const tuningOnlineScript* kind = pickUps_.of(i, *g, hierarchy);
        if (!kind) continue;
        if (kind->tipe != 4 && running >= 3) continue;
        consider(g);
    }
    return best;
}

// One tap takes two calls, a press and then a lift. Further calls go on alternating, so a tap that
// did not start the run is repeated. Callers clear tapped_ on leaving this state, so that the next
// tap begins with a press.
void Autopilot::tapToStart() {
    // The middle steers neither way.
    if (!tapped_) {
        engine::Input& in = engine().input();
        in.setPointer(
            engine::Vec2(static_cast<float>(in.screenWidth / 2), 0.6f * static_cast<float>(in.screenHeight)),
            true);
        holding_ = true;
        tapped_ = true;
    } else {
        release();
        tapped_ = false;
    }
}

void Autopilot::flyRace() {
    const RaceAutopilot::Action a = racing.decide(engine());
    switch (a.kind) {
        case RaceAutopilot::Action::Kind::Tap:
            tapToStart();
            return;
        case RaceAutopilot::Action::Kind::Hold:
            tapped_ = false;
            hold(a.side);
            return;
        case RaceAutopilot::Action::Kind::Idle:
            release();
            tapped_ = false;
            return;
    }
}

// A rocket in range takes precedence over any target. With neither, side stays 0 and the pointer
// is lifted.
void Autopilot::steer(const engine::GameObject& ball, int running) {
    int side = 0;
    if (engine::GameObject* rocket = closingRocket(ball, dodgeRange)) {
        const engine::Vec3 local = ball.transform().inverseTransformPoint(rocket->transform().position());
        side = turnAway(local.x, local.y);
    } else if (engine::GameObject* target = nearestTarget(ball, running)) {
        const engine::Vec3 local = ball.transform().inverseTransformPoint(target->transform().position());
        side = turnToward(local.x, local.y, deadBand);
    }
    hold(side);
}

// The lowest score wins: distance, times the factor, times a penalty that grows with the angle off
// the nose. With aheadBias 1, a tower 10 ahead scores 10 and one 6 straight behind scores 6 * 2 =
// 12, so the farther one is chosen. A pickUpBias below 1 makes pick-ups count as nearer.
engine::GameObject* Autopilot::chosenTarget(const engine::GameObject& ball, int running) const {
    const engine::Transform& tr = ball.transform();
    const engine::Vec3 p = tr.position();
    engine::GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    auto consider = [&](engine::GameObject* g, float factor) {
        const engine::Vec3 local = tr.inverseTransformPoint(g->transform().position());
        const float off = std::fabs(glm::degrees(std::atan2(local.x, local.y)));
        const float score =
            glm::distance(p, g->transform().position()) * factor * (1.0f + style.aheadBias * off / 180.0f);
        if (score < bestScore) {
            bestScore = score;
            best = g;
        }
    };
    for (engine::GameObject* g : engine().findGameObjectsWithTag("vishka")) consider(g, 1.0f);
    for (engine::GameObject* g : engine().findGameObjectsWithTag("tuning")) {
        const tuningOnlineScript* kind = g->getComponent<tuningOnlineScript>();
        if (!kind || (kind->tipe != 4 && running >= 3)) continue;
        consider(g, style.pickUpBias);
    }
    return best;
}

void Autopilot::steerStyled(const engine::GameObject& ball, int running, float dt) {
    // While the opening turn lasts, rockets and targets are ignored and the other timers stand
    // still.
    if (openingLeft_ > 0) {
        openingLeft_ -= dt;
        hold(style.openingSide);
        return;
    }
    // The finger keeps its decision for the pilot's reaction time.
    decideLeft_ -= dt;
    wanderLeft_ -= dt;
    if (decideLeft_ > 0) {
        hold(styledSide_);
        return;
    }
    // With a reaction of 0.25 s and frames of 0.1 s, the side is held for two more frames (0.15
    // and 0.05 left) and chosen anew on the third.
    decideLeft_ = style.reaction;
    if (wanderLeft_ <= 0) {
        // Skill 1 gives no wander, 0.25 three quarters of the maximum; the clamp keeps the reach
        // from turning negative.
        const float reach = PilotStyle::kMaxWander * (1.0f - std::clamp(style.skill, 0.0f, 1.0f));
        wander_ = styleRandom_.rangeFloat(-reach, reach);
        wanderLeft_ = styleRandom_.rangeFloat(0.8f, 2.2f);
    }
    int side = 0;
    if (engine::GameObject* rocket = closingRocket(ball, style.dodgeRange)) {
        const engine::Vec3 local = ball.transform().inverseTransformPoint(rocket->transform().position());
        side = turnAway(local.x, local.y);
    } else if (engine::GameObject* target = chosenTarget(ball, running)) {
        engine::Vec3 local = ball.transform().inverseTransformPoint(target->transform().position());
        // The aim off by the wander, turned about the satellite's depth axis.
        const float a = glm::radians(wander_), c = std::cos(a), s = std::sin(a);
        // A positive wander moves the aim to the left: at 10 degrees, a target dead ahead bears
        // -10, and a dead band of 5 then gives a left turn. Dodging is not disturbed this way.
        local = engine::Vec3(c * local.x - s * local.y, s * local.x + c * local.y, local.z);
        side = turnToward(local.x, local.y, style.deadBand);
    }
    styledSide_ = side;
    hold(side);
}

// Looks for a room's manager first, then a solo one, and otherwise flies the race. Where there is
// nothing to steer, the branches lift the pointer, so no press outlasts the flight.
void Autopilot::update() {
    // A room's run starts by itself and has no pause: fly until it ends.
    if (GameOnlineManager* om = RunHost::of<GameOnlineManager>(engine())) {
        tapped_ = false;
        if (om->tipePanel != GameOnlineManager::kPanelNone || om->isEndGame || !om->ball) {
            release();
            return;
        }
        const int running = om->ballController ? om->ballController->countTuning : 0;
        if (!style.own) {
            steer(*om->ball, running);
            return;
        }
        if (styledRun_ != om->gameObject().instanceId()) {
            // A new run: the pilot starts over from its seed, with its opening turn.
            styledRun_ = om->gameObject().instanceId();
            styleRandom_ = engine::Random(style.seed);
            openingLeft_ = style.opening;
            // Zero timers make the first frame after the opening both choose a side and draw a
            // wander.
            decideLeft_ = 0;
            wander_ = 0;
            wanderLeft_ = 0;
            styledSide_ = 0;
        }
        steerStyled(*om->ball, running, engine().time().deltaTime);
        return;
    }
    GameManager* gm = RunHost::of<GameManager>(engine());
    if (!gm) {
        flyRace();
        return;
    }
    if (gm->tipePanel != GameManager::kPanelNone || gm->isEndGame) {
        release();
        tapped_ = false;
        return;
    }
    if (!gm->isStartGame) {
        tapToStart();
        return;
    }
    // A press left from the start tap is still marked as held, so steer() or release() moves or
    // lifts it.
    tapped_ = false;
    if (gm->ball)
        steer(*gm->ball, gm->ballController ? gm->ballController->countTuning : 0);
    else
        release();
}

}  // namespace game
