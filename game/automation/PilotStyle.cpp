#include "game/automation/PilotStyle.h"

#include "engine/Random.h"

namespace game {

PilotStyle PilotStyle::draw(std::uint64_t seed, int pilot) {
    // A generator of the style's own: the engine's shared one belongs to the run.
    engine::Random r(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    PilotStyle s;
    s.own = true;
    s.skill = r.rangeFloat(0.45f, 0.95f);
    s.seed = static_cast<std::uint32_t>(r.rangeInt(1, 0x7fffffff));
    s.reaction = r.rangeFloat(0.06f, 0.3f);
    s.deadBand = r.rangeFloat(3.0f, 9.0f);
    s.dodgeRange = r.rangeFloat(3.5f, 5.5f);
    s.aheadBias = r.rangeFloat(0.0f, 2.5f);
    s.pickUpBias = r.rangeFloat(0.6f, 1.4f);
    s.opening = r.rangeFloat(0.4f, 1.6f);
    s.openingSide = pilot % 2 == 0 ? 1 : -1;
    return s;
}

}  // namespace game
