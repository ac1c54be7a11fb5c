/*
 * Advances a satellite by one physics step on plain state that its adapters can read, and reports
 * events through the hooks. The damage bands run near the end of the step, so the thrust and
 * steering they choose take effect in the next one. Power-ups are a flag with a time: granting
 * sets both, the step counts the time down, and ending clears both. The order of the steps
 * matters, because later ones use multipliers, pauses and states set by earlier ones.
 */
#include "game/flight/SputnikFlight.h"

#include <cstdint>

#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Transform.h"

namespace game::flight {

void SputnikFlight::flightStep(TurnCommand command, Body b, Clock c, engine::Random& random,
                               FlightHooks& hooks) {
    const float dt = c.dt;

    // 1. The turn command; a finger on a UI control freezes the current one.
    if (!command.frozen) {
        screnSize = command.screnSize;
        naprP = command.turn;
        // This state was set by the damage bands of an earlier step, at damage of 80 or more.
        if (sostUpr == 2) naprP = 0;
    }

    // 2. Damage decays; at 100 or more it stays.
    if (damage > 0 && damage < 100) {
        // Damage of 100 or more is left out of the decay so that destroyIfDue still finds it after
        // the step.
        damage -= sheet * dt;
        if (damage <= 0) damage = 0;
    }

    // 3. Battery: frozen by the double battery, recharged by intact solar panels.
    if (rules_.powerUps && tunDBatt) {
        // The drain sits in the other branch, so even the step in which the double battery runs
        // out costs no battery time.
        countDown(tunDBatt, doubleBattary, 2, dt, hooks);
    } else if (!zaryadBattaru) {
        timerBatary -= dt;
    }

    // 4. An empty battery ends the flight at once.
    if (timerBatary <= 0) {
        // Returning here skips thrust, scans and damage bands, so the body keeps the velocity it
        // had.
        stop = true;
        hooks.batteryEmpty();
        return;
    }

    // 5. Pauses of the erratic draws.
    if (pausDvig > 0) pausDvig -= dt;
    // The pause is clamped to exactly 0 because the damage bands compare it with 0 before drawing
    // again.
    if (pausDvig <= 0) pausDvig = 0;
    if (pausUpr > 0) pausUpr -= dt;
    if (pausUpr <= 0) pausUpr = 0;

    // 6. Manoeuvre.
    poprUpr = 1;
    // The factor is set before the countdown, so the step that ends the manoeuvre still turns at
    // double rate.
    if (rules_.powerUps && tunManevr) {
        poprUpr = 2;
        countDown(tunManevr, manevr, 3, dt, hooks);
    }

    // 7. Steering about the local z axis.
    if (naprP != 0) {
        // Any state but 0 uses the rate drawn for damaged steering. At 100 degrees per second, a
        // right turn with the manoeuvre running and a step of 0.02 s gives 100 * -2 * 0.02 = -4
        // degrees.
        const float rate = sostUpr == 0 ? rotateSpeed : damageRotateSpeed;
        if (b.transform)
            b.transform->rotateLocal(engine::Vec3(0, 0, 1), rate * static_cast<float>(naprP * poprUpr) * dt);
    } else if (b.body) {
        // Without a turn command, spin picked up by the body is cancelled, so the satellite holds
        // its heading.
        b.body->angularVelocity = engine::Vec3(0);
    }

    // 8. Acceleration, or the race's soft start: the thrust ramps up over the first second.
    if (rules_.softStart) {
        // The timer can pass 1 for a single step, for example 0.99 + 0.02 = 1.01, and is set back
        // to exactly 1 in the next.
        if (startTimer < 1)
            startTimer += dt;
        else
            startTimer = 1;
        poprUsk = startTimer;
    } else {
        poprUsk = 1;
        if (rules_.powerUps && tunUskorenie) {
            poprUsk = 2;
            countDown(tunUskorenie, uskorenie, 1, dt, hooks);
        }
    }

    // 9. Thrust along the up axis; with the engine off the body coasts.
    const float push = hooks.thrustFactor();
    // Velocity is overwritten, not accumulated, so a new thrust applies at once. In state 2
    // nothing is written and the body keeps its last velocity.
    if (b.body && b.transform && (sostDvig == 0 || sostDvig == 1))
        b.body->velocity = b.transform->up() * (sostDvig == 1 ? damageSpeed : speed) * poprUsk * push;

    // 10. The other power-up timers.
    if (rules_.powerUps) {
        countDown(tunBronya, bronya, 0, dt, hooks);
        countDown(tunDMnoj, doubleMnoj, 7, dt, hooks);
        countDown(tunMagnit, magnit, 5, dt, hooks);
        countDown(tunTolchok, tolchok, 6, dt, hooks);
        countDown(tunUdavka, udavka, 8, dt, hooks);
    }

    // 11. Banking and spin of the visible model.
    if (rules_.banksInStep) bank(b.model, dt);

    // 12. The mode's scans; online they come after the damage state.
    if (rules_.scansFirst) hooks.scan();

    // 13. Every draw within this second starts from the same seed.
    random.initState(static_cast<std::int32_t>(c.time));

    // 14. The damaged-flight bands.
    updateDamageState(random, hooks);

    if (!rules_.scansFirst) hooks.scan();
}

void SputnikFlight::bank(engine::Transform* model, float dt) {
    if (!model) return;
    switch (tipeApparat) {
        case 0:
            // The last turn direction is remembered, so the model goes on spinning that way when
            // the player flies straight.
            if (naprP != 0) napr = naprP;
            model->rotateLocal(engine::Vec3(0, 0, 1), 50.0f * static_cast<float>(napr) * dt);
            break;
        case 1:
        case 2: {
            const engine::Vec3 axis = tipeApparat == 1 ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 0, 1);
            // Model 1 banks 15° about x against the turn, model 2 10° about z with it.
            const float tilt = tipeApparat == 1 ? -15.0f : 10.0f;
            // Here napr records the lean already applied, and each change rotates by the
            // difference, in one jump. For model 1, a left turn gives -15 degrees, reversing to
            // the right adds 30 to reach +15, and straightening adds -15 to return to 0. Changing
            // napr elsewhere would leave the model tilted.
            if (napr == 0 && naprP != 0) {
                model->rotateLocal(axis, tilt * static_cast<float>(naprP));
                napr = naprP;
            } else if (napr != 0 && naprP == -napr) {
                model->rotateLocal(axis, -2.0f * tilt * static_cast<float>(napr));
                napr = naprP;
            } else if (napr != 0 && naprP == 0) {
                model->rotateLocal(axis, -tilt * static_cast<float>(napr));
                napr = 0;
            }
            break;
        }
        default:
            break;
    }
}

void SputnikFlight::updateDamageState(engine::Random& rnd, FlightHooks& hooks) {
    // Thrust is drawn before steering.
    auto wobble = [&](float lo, float hi) {
        // A drawn value holds until its pause of 0.1 to 0.8 s has run out, even if the damage
        // moves between the two wobbling bands meanwhile.
        if (pausDvig == 0) {
            sostDvig = 1;
            // The generator is reseeded before these draws, so their order is part of the result:
            // swapping them changes the flight.
            damageSpeed = rnd.rangeFloat(lo * speed, hi * speed);
            pausDvig = rnd.rangeFloat(0.1f, 0.8f);
        }
    };
    auto swerve = [&](float lo, float hi) {
        if (pausUpr == 0) {
            sostUpr = 1;
            damageRotateSpeed = rnd.rangeFloat(lo * rotateSpeed, hi * rotateSpeed);
            pausUpr = rnd.rangeFloat(0.1f, 0.8f);
        }
    };
    if (damage >= 80) {
        sostDvig = 2;
        // With the pauses at 0, falling back below 80 draws new values immediately.
        pausDvig = 0;
        sostUpr = 2;
        pausUpr = 0;
    } else if (damage >= 50) {
        wobble(0.3f, 2.0f);
        swerve(0.3f, 2.0f);
    } else if (damage >= 30) {
        wobble(0.5f, 1.5f);
        swerve(0.5f, 1.5f);
    } else if (damage > 0) {
        // Light damage leaves the thrust normal and makes only the steering uneven.
        sostDvig = 0;
        pausDvig = 0;
        swerve(0.8f, 1.2f);
    } else {
        sostDvig = 0;
        pausDvig = 0;
        sostUpr = 0;
        pausUpr = 0;
        // Called on every step without damage, not just on the change to it.
        hooks.undamaged();
    }
}

void SputnikFlight::armModel() {
    if (!validModel()) return;
    // Gives bank a direction to spin in before the first turn.
    if (tipeApparat == 0) napr = 1;
    // Stops the battery drain in the step until damagePanelState has counted a second panel.
    if (tipeApparat == 1) zaryadBattaru = true;
    audioMnoj = SputnikModels::loudness(tipeApparat);
}

bool SputnikFlight::countDown(bool& flag, float& time, int tipe, float dt, FlightHooks& hooks) {
    if (!flag) return false;
    time -= dt;
    if (time > 0) return false;
    endTuning(tipe, hooks);
    return true;
}

void SputnikFlight::endTuning(int tipe, FlightHooks& hooks) {
    // The hook runs before the state is cleared, so the adapter can still see the flag set.
    hooks.tuningEnded(tipe);
    switch (tipe) {
        case 0:
            tunBronya = false;
            bronya = 0;
            break;
        case 1:
            tunUskorenie = false;
            uskorenie = 0;
            break;
        case 2:
            tunDBatt = false;
            doubleBattary = 0;
            break;
        case 3:
            tunManevr = false;
            manevr = 0;
            break;
        case 5:
            tunMagnit = false;
            magnit = 0;
            break;
        case 6:
            tunTolchok = false;
            tolchok = 0;
            break;
        case 7:
            tunDMnoj = false;
            doubleMnoj = 0;
            break;
        case 8:
            tunUdavka = false;
            udavka = 0;
            break;
        default:
            // Returns before the count is lowered, so a kind without a timer does not disturb it.
            return;
    }
    --countTuning;
}

// A true result means the kind was not running before. The count of running kinds is not raised
// here, although endTuning lowers it.
bool SputnikFlight::grantTuning(int tipe) {
    const float life = tuningLifeTime;
    auto grant = [](bool& flag, float& time, float t) {
        const bool fresh = !flag;
        flag = true;
        time = t;  // a second pick-up of a running kind refreshes it
        return fresh;
    };
    switch (tipe) {
        case 0:
            return grant(tunBronya, bronya, life);
        case 1:
            return grant(tunUskorenie, uskorenie, life);
        case 2:
            // Each pick-up also refills the battery, and the effect lasts a full battery time
            // instead of the usual power-up life.
            timerBatary = bataryTime;
            return grant(tunDBatt, doubleBattary, bataryTime);
        case 3:
            return grant(tunManevr, manevr, life);
        case 4:
            // Repair acts at once and has no time to run, so it never reports a newly running
            // kind.
            damage = 0;
            return false;
        case 5:
            return grant(tunMagnit, magnit, life);
        case 6:
            return grant(tunTolchok, tolchok, life);
        case 7:
            return grant(tunDMnoj, doubleMnoj, life);
        case 8:
            return grant(tunUdavka, udavka, life);
        default:
            return false;
    }
}

float SputnikFlight::tuningTime(int tipe) const {
    switch (tipe) {
        case 0:
            return bronya;
        case 1:
            return uskorenie;
        case 2:
            return doubleBattary;
        case 3:
            return manevr;
        case 5:
            return magnit;
        case 6:
            return tolchok;
        case 7:
            return doubleMnoj;
        case 8:
            return udavka;
        default:
            return 0;
    }
}

bool SputnikFlight::destroyIfDue() {
    // A flight already ended by an empty battery has stop set, so it is not reported as destroyed
    // as well.
    if (stop || damage < 100) return false;
    stop = true;
    return true;
}

void SputnikFlight::damagePanelState() {
    ++countPanelDamage;
    // The first broken panel leaves the recharge on; the second brings the count to 2 and ends it.
    if (countPanelDamage > 1) zaryadBattaru = false;
}

}  // namespace game::flight
