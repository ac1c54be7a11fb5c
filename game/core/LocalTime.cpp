/*
 * Takes the local time from the engine's clock service or, without one, the system clock, and
 * derives a seed from it.
 */
#include "game/core/LocalTime.h"

#include "engine/Engine.h"

namespace game {

platform::DateTime LocalTime::now(const engine::Engine& e) {
    if (const platform::Clock* clock = e.service<platform::Clock>()) return clock->localNow();
    return platform::SystemClock().localNow();
}

int LocalTime::clockSeed(const engine::Engine& e) {
    const platform::DateTime t = now(e);
    // The hour is left out, so seeds run from 0 to 3599999 and repeat hourly.
    return t.minute * 60000 + t.second * 1000 + t.millisecond;
}

}  // namespace game
