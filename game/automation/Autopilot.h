// Autopilot: flies the solo run, the room's run and the race by itself (`--bot`, script `bot on`) through the
// engine's input, as a player's finger would: a tap to start, then holding the left or right half of the
// screen. In the solo run it turns toward the nearest lit station or power-up pick-up it can take, breaking
// away from rockets that close in; in a race its RaceAutopilot flies the route.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "game/automation/PilotStyle.h"
#include "game/automation/RaceAutopilot.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class RocketController;
class tuningOnlineScript;

class Autopilot : public engine::Component {
public:
    // Within this bearing (degrees either side of the nose) the finger is lifted and the satellite flies on.
    float deadBand = 4.0f;
    // A rocket nearer than this (units) takes over from the target: the autopilot turns away from it.
    float dodgeRange = 4.5f;
    // The race pilot and its knobs (skill, seed, giving up), used when the scene holds a race.
    RaceAutopilot racing;
    // A room pilot of its own (a bot pilot); left as it is, the room is flown as above.
    PilotStyle style;

    void update() override;
    // Lifts the finger if the autopilot is holding it (call before switching it off).
    void release();

    // Switches the autopilot of an engine on or off: one object, "autopilot", that survives scene
    // loads. A replay keeps the object where the recording had it but lets the recorded input steer
    // (`drives` false), so the world is the same object for object.
    static void setBot(engine::Engine& e, bool on, bool drives = true);

    // -1 right half, +1 left half, 0 none: the turn the autopilot wants toward a target's bearing.
    static int turnToward(float localX, float localY, float deadBandDeg);
    // The turn that breaks away from a rocket at a local bearing: away from its side, and a hard
    // turn one way when it sits right behind or dead ahead (a homing rocket overshoots a tight turn).
    static int turnAway(float localX, float localY);

private:
    void hold(int side);
    // A tap in the middle: down for one frame, then up, again and again until the game starts.
    void tapToStart();
    // No solo run in the scene: a race, or nothing to fly.
    void flyRace();
    // The nearest lit station or pick-up; a pick-up the satellite would refuse (three power-ups
    // running and not a repair) is left alone, or the autopilot would circle it for ever.
    engine::GameObject* nearestTarget(const engine::GameObject& ball, int running) const;
    // The nearest rocket still hunting within `range`, or null.
    engine::GameObject* closingRocket(const engine::GameObject& ball, float range) const;
    // Away from a closing rocket, else toward the nearest target; `running` power-ups are on.
    void steer(const engine::GameObject& ball, int running);
    // The same as `style` flies it: an opening turn, a late finger, a wandering aim and its own choice
    // of target.
    void steerStyled(const engine::GameObject& ball, int running, float dt);
    engine::GameObject* chosenTarget(const engine::GameObject& ball, int running) const;
    bool holding_ = false;
    bool tapped_ = false;
    // The styled pilot's state, set again for every run.
    std::uint64_t styledRun_ = 0;  // the run manager's object, by instance id
    engine::Random styleRandom_{1};
    float openingLeft_ = 0;
    float decideLeft_ = 0;
    float wander_ = 0;
    float wanderLeft_ = 0;
    int styledSide_ = 0;

    // The component of type T on each object of a tag, by its place in the engine's tag list; looked
    // up again when the hierarchy changes (a component added or removed, an object gone), as the
    // autopilot looks at the same rockets and pick-ups every frame.
    template <class T>
    struct TagComponents {
        std::uint64_t version = ~std::uint64_t{0};
        std::vector<std::pair<const engine::GameObject*, const T*>> at;
        const T* of(std::size_t i, const engine::GameObject& g, std::uint64_t hierarchy);
    };
    mutable TagComponents<RocketController> rockets_;
    mutable TagComponents<tuningOnlineScript> pickUps_;
    // The engine's lists of those tags, which last as long as it does.
    const std::vector<engine::GameObject*>& tagged(const std::vector<engine::GameObject*>*& list,
                                                   const std::string& tag) const;
    mutable const std::vector<engine::GameObject*>* racketList_ = nullptr;
    mutable const std::vector<engine::GameObject*>* vishkaList_ = nullptr;
    mutable const std::vector<engine::GameObject*>* tuningList_ = nullptr;
};

}  // namespace game
