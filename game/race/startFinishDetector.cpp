// The gates' finish rule and fireworks.
#include "game/race/startFinishDetector.h"

#include "engine/Engine.h"
#include "engine/Visual.h"
#include "game/race/GonkiRace.h"
#include "game/race/dopRaceScript.h"

namespace game {

void startFinishDetector::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("sputnik") || !drs || !drs->allPassed()) return;
    feerverk();
    GonkiRace* race = RunHost::of<GonkiRace>(engine());
    // Both gates may be flown through after the last city; the race ends once.
    if (!race || race->isEndGame) return;
    race->finishTrassa();
}

void startFinishDetector::feerverk() {
    if (ps1) ps1->play();
    if (ps2) ps2->play();
}

}  // namespace game
