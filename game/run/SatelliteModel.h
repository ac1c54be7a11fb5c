// How a satellite in play takes up its model, the same for the solo satellite, the room's copies and the
// race's satellite: the player's stored model and battery, then the model shown with its collider and
// trail, its wings armed, its signal sound and (for the player's own copy) its upgrades; and the step of
// the player's own flight.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/flight/SputnikApparat.h"
#include "game/flight/TurnCommand.h"
#include "game/run/RunHost.h"
#include "platform/SettingsStore.h"

namespace game::satelliteModel {

// The stored model and battery of the player; a full battery for a model that exists.
template <class Sat>
void readOwn(Sat& s) {
    engine::Engine& e = s.engine();
    const auto log = [&e](const std::string& line) { e.log().warning(line); };
    s.readModelAndBattery(e.service<platform::SettingsStore>(), log);
    if (s.validModel()) s.timerBatary = s.bataryTime;
}

// Model `tipeApparat` in play (`air`, its transform in `airTr`); nothing for a model outside 0..2.
template <class Sat>
void enable(Sat& s, engine::GameObject*& air, engine::Transform*& airTr, bool ownUpgrades) {
    if (!s.validModel()) return;
    const int m = s.tipeApparat;
    engine::Engine& e = s.engine();
    air = flight::SputnikApparat::enable(e, s.apparat, &s.apparatCollider, s.trail, m);
    if (air) airTr = &air->transform();
    s.armModel();
    if (s.audioSignal) s.audioSignal->clip = s.audioClip[static_cast<std::size_t>(m)];
    if (!ownUpgrades) return;
    const auto log = [&e](const std::string& line) { e.log().warning(line); };
    s.readUpgrades(e.service<platform::SettingsStore>(), log);
}

// One step of the player's own flight while `run` is under way and the satellite still flies; `hooks`
// are the satellite's answers to the flight.
template <class Sat>
void flyStep(Sat& s, const RunHost* run, engine::Rigidbody* body, engine::Transform* airTr,
             flight::FlightHooks& hooks) {
    if (!run || !run->isStartGame || run->isEndGame || s.stop) return;
    engine::Engine& e = s.engine();
    s.flightStep(flight::TurnCommand::read(e.input(), run->cursorFocus), {&s.transform(), body, airTr},
                 {e.time().deltaTime, e.time().time}, e.random(), hooks);
}

}  // namespace game::satelliteModel
