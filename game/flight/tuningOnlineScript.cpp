// The pick-up's kind and its icons.
#include "game/flight/tuningOnlineScript.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Visual.h"

namespace game {

void tuningOnlineScript::setTipe(int t) {
    if (t < 0 || t >= kKinds) {
        engine().log().warning(engine::cat("tuningOnlineScript: kind ", t, " is not a power-up, ignored"));
        return;
    }
    tipe = t;
    // The range check above keeps this index valid. Both renderers get the same string; one the
    // scene left null is skipped, and tipe has changed all the same.
    const std::string& icon = spriteTuning[static_cast<std::size_t>(t)];
    if (sp1) sp1->sprite = icon;
    if (sp2) sp2->sprite = icon;
}

void tuningOnlineScript::dumpState(engine::StateDump& out) const {
    out.add("tipe", tipe);
}

}  // namespace game
