// The simulation is deterministic: the same seed, clock and input give the same run, to the last
// field of every component and every stored key.
#include <gtest/gtest.h>

#include "game/automation/Autopilot.h"
#include "game/automation/ScriptRunner.h"
#include "tests/game/solo/SoloWorld.h"

namespace game {
namespace {

std::string flyAndDump(int seed) {
    test::SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 2); });
    w.e.random().initState(seed);
    w.e.createObject("autopilot").addComponent<Autopilot>();
    w.fly(45);
    return ScriptRunner::dumpJson(w.e, &w.store);
}

TEST(Replay, SameSeedAndInputReplayToTheSameState) {
    const std::string a = flyAndDump(11);
    EXPECT_EQ(a, flyAndDump(11));
    EXPECT_NE(a.find("\"SAmpleScene\""), std::string::npos);
}

}  // namespace
}  // namespace game
