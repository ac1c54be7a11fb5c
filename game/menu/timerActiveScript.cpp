// The part effect: show, sound, and out after kDuration.
#include "game/menu/timerActiveScript.h"

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/StateDump.h"

namespace game {

void timerActiveScript::startAct() {
    if (ps) ps->setActive(true);
    if (audio) audio->play();
    // A second upgrade within the three seconds keeps the effect for three more.
    cancelInvoke("stopAct");
    invoke("stopAct", kDuration, [this] { stopAct(); });
}

void timerActiveScript::stopAct() {
    if (ps) ps->setActive(false);
}

void timerActiveScript::dumpState(engine::StateDump& out) const {
    out.add(gameObject().name + ".active", ps != nullptr && ps->activeSelf());
}

}  // namespace game
