// Ghost playback: the path at the race clock, and the end of a run that did not finish.
#include "game/race/BallControllerPrizrak.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/Visual.h"
#include "game/flight/SputnikApparat.h"
#include "game/race/GonkiRace.h"

namespace game {

void BallControllerPrizrak::setTrassa(trassaClass record) {
    trassa = std::move(record);
    tipeApparat = trassa->tipeApparat;
    if (tName) tName->text = trassa->name;
    enaibleSputnik();
}

void BallControllerPrizrak::enaibleSputnik() {
    // A model number from the store outside 0..2 shows no model.
    flight::SputnikApparat::enable(engine(), apparat, nullptr, trail, tipeApparat);
}

void BallControllerPrizrak::fixedUpdate() {
    const GonkiRace* run = race();
    if (!run || !run->isStartGame || run->isEndGame || stop || !trassa) return;
    const double t = run->timer;

    // 1. A run that did not finish ends at its time, whatever its path holds.
    if (trassa->dead != 2 && t >= trassa->time / 1000.0) {
        if (trassa->dead != 0) {
            stop = true;
            show(damagePS, false);
            disableSputnik();
        } else {
            damageSnaryad();
        }
        return;
    }

    // 2-4. Element pos stands for race time pos × 0.1 s; past the path's end it holds the last element.
    static const trassaClass::Path kNone;
    const trassaClass::Path& p = trassa->position ? *trassa->position : kNone;
    if (pos < 0 || static_cast<std::size_t>(pos) >= p.size()) return;
    const auto k = static_cast<std::size_t>(pos);
    // A stored record may carry fewer angles than positions: the ghost then keeps its turn.
    const trassaClass::Path* a = trassa->angle ? &*trassa->angle : nullptr;
    if (k + 1 >= p.size()) {
        placeAt(p, a, k, 0);
        return;
    }
    const double otn = (t - pos * kSampleTime) / kSampleTime;
    engine().log().info(engine::cat("otn = ", otn));
    placeAt(p, a, k, static_cast<float>(std::clamp(otn, 0.0, 1.0)));
}

void BallControllerPrizrak::placeAt(const trassaClass::Path& p, const trassaClass::Path* a, std::size_t k,
                                    float u) {
    const bool between = u > 0 && k + 1 < p.size();
    transform().setPosition(between ? p[k] + (p[k + 1] - p[k]) * u : p[k]);
    if (!a || k >= a->size()) return;
    // Each angle on its own, with no wrap: from 350° to 10° the ghost turns the long way for 0.1 s.
    const bool turns = between && k + 1 < a->size();
    transform().setEulerAngles(turns ? (*a)[k] + ((*a)[k + 1] - (*a)[k]) * u : (*a)[k]);
}

void BallControllerPrizrak::damageSnaryad() {
    stop = true;
    wreck();
}

void BallControllerPrizrak::damageBattary() {
    stop = true;
    outOfPlay();
}

void BallControllerPrizrak::disableSputnik() {
    flight::SputnikApparat::disable(apparat, nullptr, trail, tipeApparat);
}

void BallControllerPrizrak::disableSputnikUkazat() {
    show(damagePS, false);
}

void BallControllerPrizrak::nextPos(int p, float /*time*/) {
    pos = p;
}

GonkiRace* BallControllerPrizrak::race() const {
    return RunHost::of<GonkiRace>(engine());
}

}  // namespace game
