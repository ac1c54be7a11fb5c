// The saucer's hunt step: the great-circle pursuit, the speed factor by depth and the hum.
#include "game/solo/TarelkaController.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "game/flight/Pursuit.h"
#include "game/flight/tarelkaScript.h"
#include "game/solo/GameManager.h"

namespace game {

// References set in the scene are kept and only the empty ones are filled. The satellite's object
// has to be settled before its transform is taken from it; with neither, fixedUpdate holds the
// saucer at zero velocity.
void TarelkaController::start() {
    if (air && !airTr) airTr = &air->transform();
    if (air && !script) script = air->getComponent<tarelkaScript>();
    if (!body) body = getComponent<engine::Rigidbody>();
    if (!sputnik)
        if (const GameManager* gm = RunHost::of<GameManager>(engine())) sputnik = gm->ball;
    if (sputnik && !trSputnik) trSputnik = &sputnik->transform();
    if (!trSputnik) engine().log().warning("TarelkaController: no satellite to hunt");
}

void TarelkaController::fixedUpdate() {
    const GameManager* gm = RunHost::of<GameManager>(engine());
    if (gm && gm->isStartGame && !gm->isEndGame && trSputnik) {
        hunt(engine().time().deltaTime);
    } else if (body) {
        // Before the first tap and after the run it waits where it is.
        body->velocity = engine::Vec3(0);
    }
}

float TarelkaController::speedFactor(float g) {
    return flight::saucerSpeedFactor(g);
}

float TarelkaController::humVolume(float g) {
    return flight::saucerHum(g);
}

void TarelkaController::hunt(float dt) {
    engine::Transform& tr = transform();
    const engine::Vec3 target = trSputnik->position();

    const float y = engine::pursuitAngle(tr.position(), tr.up(), target);
    // A command of -1 or 1 also sets the sign of the model's spin, so it visibly rolls into the
    // turn; 0 leaves the spin as it was.
    naprP = flight::pursuitTurn(y);
    if (script && ((naprP == -1 && script->rotSpeed > 0) || (naprP == 1 && script->rotSpeed < 0)))
        script->rotSpeed = -script->rotSpeed;
    // Turning comes before the velocity below, which follows the new heading. At 150 degrees per
    // second, a 0.02 s step turns 3 degrees.
    if (naprP != 0) tr.rotateLocal(engine::Vec3(0, 0, 1), rotateSpeed * static_cast<float>(naprP) * dt);

    // Depth is measured along the saucer's own z axis, the axis it has just turned about, so the
    // turn does not change it.
    const float g = tr.inverseTransformPoint(target).z;
    popr = speedFactor(g);
    if (audioSource) audioSource->volume = humVolume(g);
    // A negative factor reverses the motion without turning the saucer: speed 5 with factor -2.5
    // gives 12.5 units per second backwards.
    if (body) body->velocity = tr.up() * speed * popr;
}

void TarelkaController::dumpState(engine::StateDump& out) const {
    out.add("speed", speed);
    out.add("rotateSpeed", rotateSpeed);
    out.add("naprP", naprP);
    out.add("popr", popr);
}

// Only the two tunable speeds can be set; naprP and popr are recomputed by each hunt step.
bool TarelkaController::setState(const std::string& field, double value) {
    if (field == "speed")
        speed = static_cast<float>(value);
    else if (field == "rotateSpeed")
        rotateSpeed = static_cast<float>(value);
    else
        return false;
    return true;
}

}  // namespace game
